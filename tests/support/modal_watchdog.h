// SPDX-License-Identifier: GPL-3.0-or-later
// Every window test program carries a watchdog: a modal box or dialog that
// stays up past a grace period is one nobody answers, so the watchdog names
// it, fails the running test and closes it. A wrong expectation then ends
// the test in seconds with the box in its log, instead of leaving it inside
// the box's event loop until ctest's timeout.
#pragma once

#include <functional>
#include <string>

namespace valkalk::test {

// How long a box may stay up before it counts as unanswered
// (VALKALK_BOX_GRACE_MS overrides it).
constexpr int boxGraceMs = 5000;

// How the watchdog fails a test: a Qt Test function by QTest's own
// failure; a program that runs GoogleTest sets its own here.
void onUnansweredBox(std::function<void(const std::string& what)> fail);

// The boxes the watchdog has closed so far, "title|text" each.
int unansweredBoxes();

} // namespace valkalk::test
