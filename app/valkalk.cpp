// SPDX-License-Identifier: GPL-3.0-or-later
// valkalk: the display calculator and currency converter.
#include "common/process.h"
#include "qtview/keypad_application.h"
#include "qtview/valkalk_program.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Qt aborts with a long message when it finds no display; say it plainly.
bool haveDisplay()
{
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char** argv)
{
    valkalk::keepRunningAtFileSizeLimit();
    if (!haveDisplay()) {
        std::fprintf(stderr, "valkalk: no display found (DISPLAY is not set); run it under Xvfb: xvfb-run -a valkalk\n");
        return 1;
    }
    valkalk::ValkalkApplication app(argc, argv); // the keypad before a screen reader
    return valkalk::runValkalk(VALKALK_APP_ID);
}
