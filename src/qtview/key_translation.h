// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's key events to the Windows virtual-key codes that the core's key
// table is written in. Keypad keys are told apart by Qt's keypad
// modifier, so the same physical key gives the same code on every layout.
#pragma once

class QKeyEvent;

namespace valkalk {

// 0 for a key that has no code here.
int virtualKeyCode(const QKeyEvent& event);
int virtualKeyCode(int qtKey, bool keypad);

} // namespace valkalk
