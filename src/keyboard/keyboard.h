// SPDX-License-Identifier: GPL-3.0-or-later
// The keypad calculator: every key the window sees goes first through
// keyDispatch (key preview), which moves the focus to the button the key
// stands for and runs that button's operation. Key codes are Windows
// virtual-key codes; the view translates its toolkit's keys into them.
// keyDispatch never consumes a key.
#pragma once

namespace valkalk {

struct MainWindow;

namespace vk {
inline constexpr int back = 8, enter = 13, shift = 16, control = 17, home = 36, right = 39;
inline constexpr int insert = 45, del = 46;
inline constexpr int numpad0 = 96, multiply = 106, add = 107, separator = 108, subtract = 109;
inline constexpr int decimal = 110, divide = 111;
} // namespace vk

void keyDispatch(MainWindow& w, int keyCode);

} // namespace valkalk
