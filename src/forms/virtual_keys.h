// SPDX-License-Identifier: GPL-3.0-or-later
// The key codes a window's key-down handling is given: Windows virtual-key
// codes, whatever the toolkit. The view translates its own keys into these
// (a keypad key by the keypad's code, whatever the layout), so the same
// physical key gives the same code everywhere.
#pragma once

namespace valkalk::vk {

inline constexpr int back = 8, tab = 9, clear = 12, enter = 13, shift = 16, control = 17, alt = 18, pause = 19;
inline constexpr int capsLock = 20, escape = 27, space = 32, pageUp = 33, pageDown = 34, end = 35, home = 36;
inline constexpr int left = 37, up = 38, right = 39, down = 40, insert = 45, del = 46;
inline constexpr int digit0 = 48;  // the main keyboard's 0; 1 to 9 follow
inline constexpr int letterA = 65; // A; B to Z follow
inline constexpr int numpad0 = 96; // the keypad's 0; 1 to 9 follow
inline constexpr int multiply = 106, add = 107, separator = 108, subtract = 109, decimal = 110, divide = 111;
inline constexpr int f1 = 112; // F1; F2 to F24 follow
inline constexpr int numLock = 144;

} // namespace valkalk::vk
