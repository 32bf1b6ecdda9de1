// SPDX-License-Identifier: GPL-3.0-or-later
// Waiting for the events already posted, for the window tests' checks that
// something did not happen.
#pragma once

#include <QObject>
#include <QtTest>

namespace valkalk::test {

// Waits until every event posted before the call has been handled: a
// marker posted now comes after them. A check that something did not
// happen (no box, no menu, no choice) runs after this, so that whatever
// the input before it set going has had its turn.
inline bool postedEventsHandled(int timeoutMs = 5000)
{
    bool reached = false;
    QObject marker;
    QMetaObject::invokeMethod(
        &marker, [&reached] { reached = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&reached] { return reached; }, timeoutMs);
}

} // namespace valkalk::test
