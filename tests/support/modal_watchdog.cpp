// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/modal_watchdog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <cstdlib>

namespace valkalk::test {

namespace {

// Closes modal windows that nobody answers, so a blocked test can go on and fail. A start-up hook
// installs a repeating timer, which a box's nested event loop keeps serving. Each tick compares
// the active modal widget with the one last seen, and one that outlasts the grace period is
// counted, reported and closed. The report goes to the installed callback or, without one, to the
// running Qt Test function.
std::function<void(const std::string&)>& failure()
{
    static std::function<void(const std::string&)> fail;
    return fail;
}

int closed = 0;

QString describe(QWidget* w)
{
    QString what = w->windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(w)) what += "|" + box->text();
    return what.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : what;
}

void watch()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    const char* grace = std::getenv("VALKALK_BOX_GRACE_MS");
    // An unset or empty variable gives the default. With 200 and a tick every 100 ms, a box goes
    // about 200 to 300 ms after the tick that first saw it.
    const int graceMs = grace && *grace ? std::atoi(grace) : boxGraceMs;
    auto* timer = new QTimer(QCoreApplication::instance());
    auto* up = new QElapsedTimer;
    // The pointer clears itself when its widget is destroyed, so a new box at the same address
    // still gets a full grace period.
    auto* seen = new QPointer<QWidget>;
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != *seen) {
            *seen = modal;
            up->start();
            return;
        }
        // Progress is no question: it ends by itself, and a save that never
        // ends is the waiting test's timeout to catch.
        if (!modal || up->elapsed() < graceMs || qobject_cast<QProgressDialog*>(modal)) return;
        const std::string what = describe(modal).toStdString();
        const std::string message =
            "a box nobody answered stayed open for " + std::to_string(up->elapsed()) + " ms and was closed: " + what;
        std::fprintf(stderr, "FAIL: %s\n", message.c_str());
        ++closed;
        *seen = nullptr;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        if (failure())
            failure()(message);
        else if (QTest::currentTestFunction())
            QTest::qFail(message.c_str(), __FILE__, __LINE__);
    });
    timer->start(100);
}

} // namespace

void onUnansweredBox(std::function<void(const std::string&)> fail) { failure() = std::move(fail); }

int unansweredBoxes() { return closed; }

} // namespace valkalk::test

static void startModalWatchdog() { valkalk::test::watch(); }
Q_COREAPP_STARTUP_FUNCTION(startModalWatchdog)
