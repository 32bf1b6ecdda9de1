// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's key events to the Windows virtual-key codes that the core's key
// table is written in, and the character a key types. A keypad key is told
// by the physical key: Qt marks it with its keypad modifier on X11 but not
// on Wayland, while both platforms report the key's X keysym (XK_KP_5 for
// keypad 5 whatever the layout), so the same key gives the same code on
// every platform and layout.
#pragma once

class QKeyEvent;

namespace valkalk {

// 0 for a key that has no code here.
int virtualKeyCode(const QKeyEvent& event);
int virtualKeyCode(int qtKey, bool keypad);

// Whether the key is the numeric keypad's, on any platform.
bool isKeypadKey(const QKeyEvent& event);

// Whether a native virtual key (an X keysym on xcb and Wayland) is one of
// the keypad's: its digits, signs, Enter and, with Num Lock off, its
// editing and arrow keys.
bool isKeypadKeysym(unsigned keysym);

// The one printable ASCII character the key types, without Ctrl, Alt or
// Meta held; 0 for none.
char typedCharacter(const QKeyEvent& event);

} // namespace valkalk
