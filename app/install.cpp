// SPDX-License-Identifier: GPL-3.0-or-later
// install: copies valkalk, its two libraries and the rate files from the
// folder it is started in into a target folder.
#include "common/process.h"
#include "installer/installer.h"
#include "qtview/form_view.h"
#include "qtview/norwegian.h"
#include "qtview/qt_services.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    valkalk::keepRunningAtFileSizeLimit();
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    if (!set("QT_QPA_PLATFORM") && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "install: no display found (DISPLAY is not set); run it under Xvfb: xvfb-run -a ./install\n");
        return 1;
    }
    QApplication app(argc, argv);
    valkalk::installNorwegianTexts();
    valkalk::QtMessageBoxes boxes;
    valkalk::QtMousePointer pointer;
    valkalk::InstallerWindow window(".", boxes, pointer);
    valkalk::FormView view(window.form);
    boxes.setParent(&view);
    window.onExit = [&view] {
        view.hide();
        QApplication::quit();
    };
    view.showForm();
    return app.exec();
}
