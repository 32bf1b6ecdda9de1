// SPDX-License-Identifier: GPL-3.0-or-later
// valkalk: the display calculator and currency converter.
#include "mainwindow/main_window.h"
#include "qtview/form_view.h"
#include "qtview/norwegian.h"
#include "qtview/qt_services.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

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
    valkalk::SystemClock clock;
    auto window = valkalk::makeMainWindow(".", boxes, clock);
    valkalk::startUp(*window);

    valkalk::FormView view(window->form);
    boxes.setParent(&view);
    window->onExit = [&view] {
        view.hide();
        QApplication::quit();
    };
    view.showForm();
    return app.exec();
}
