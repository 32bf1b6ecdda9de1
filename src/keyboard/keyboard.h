// SPDX-License-Identifier: GPL-3.0-or-later
// The keypad calculator: every key the window sees goes first through
// keyDispatch (key preview), which moves the focus to the button the key
// stands for and runs that button's operation. Key codes are Windows
// virtual-key codes; the view translates its toolkit's keys into them.
// keyDispatch never consumes a key.
#pragma once

#include "forms/virtual_keys.h"

namespace valkalk {

struct MainWindow;

void keyDispatch(MainWindow& w, int keyCode);

} // namespace valkalk
