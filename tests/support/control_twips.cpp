// SPDX-License-Identifier: GPL-3.0-or-later
// The window's control table for the scripts that click the real window:
// a control a line, its form name and its place and size in twips
// ("Text13 960 240 1335 285"), so that a script finds a control by its
// name and never by a copy of where it stands.
#include "window/control_table.h"

#include <cstdio>

int main()
{
    for (const valkalk::ControlRow& r : valkalk::mainControlTable()) {
        const valkalk::Control& c = r.control;
        std::printf("%s %d %d %d %d\n", c.name.c_str(), c.left, c.top, c.width, c.height);
    }
    return 0;
}
