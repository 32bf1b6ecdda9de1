// SPDX-License-Identifier: GPL-3.0-or-later
// valkalk: the display calculator and currency converter.
#include "mainwindow/main_window.h"
#include "qtview/form_view.h"
#include "qtview/norwegian.h"
#include "qtview/qt_services.h"
#include "qtview/qt_web_client.h"
#include "qtview/single_window.h"
#include "qtview/tape_paper.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

// Qt aborts with a long message when it finds no display; say it plainly.
bool haveDisplay()
{
#if defined(Q_OS_LINUX) || defined(Q_OS_UNIX)
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

} // namespace

int main(int argc, char** argv)
{
    if (!haveDisplay()) {
        std::fprintf(stderr, "valkalk: no display found (DISPLAY is not set); run it under Xvfb: xvfb-run -a valkalk\n");
        return 1;
    }
    QApplication app(argc, argv);
    valkalk::installNorwegianTexts();
    QApplication::setApplicationName("valkalk");
    QGuiApplication::setDesktopFileName(VALKALK_APP_ID);

    valkalk::QtMessageBoxes boxes;
    // One window per folder, claimed before start-up writes its time stamp:
    // a second start only brings the first window forward.
    const std::optional<valkalk::FolderClaim> claim = valkalk::claimFolder(".", boxes);
    if (!claim) return 0;

    valkalk::SystemClock clock;
    valkalk::QtMousePointer pointer;
    valkalk::QtClipboard clipboard;
    valkalk::QtTapeOutput paper;
    valkalk::QtProgress progress;
    auto window = valkalk::makeMainWindow(".", boxes, clock);
    // Gone before the window: a fetch still under way then answers nobody.
    valkalk::QtWebClient web;
    valkalk::QtTimers timers;
    window->web = &web;
    window->timers = &timers;
    window->pointer = &pointer;
    window->clipboard = &clipboard;
    window->tapeOutput = &paper;
    window->progress = &progress;
    valkalk::startUp(*window);

    valkalk::FormView view(window->form);
    boxes.setParent(&view);
    paper.setParent(&view);
    progress.setParent(&view);
    valkalk::WindowRendezvous rendezvous(*claim, &view);
    window->onExit = [&view] {
        view.hide();
        QApplication::quit();
    };
    view.showForm();
    return app.exec();
}
