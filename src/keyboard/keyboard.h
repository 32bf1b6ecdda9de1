// SPDX-License-Identifier: GPL-3.0-or-later
// The keypad calculator: every key the window sees goes first through
// keyDispatch (key preview), which moves the focus to the button the key
// stands for and runs that button's operation. Key codes are Windows
// virtual-key codes; the view translates its toolkit's keys into them.
// keyDispatch never consumes a key.
//
// Ctrl is "=" when it is let go with no other key pressed between, so that
// Ctrl+C, Ctrl+V and the like stay the shortcuts they are everywhere.
//
// A laptop has no keypad: while the focus is on a control that takes no
// text (a button, the tape), the main keyboard's digits, + - * / and its
// point or comma, as the layout types them, act as their keypad twins. In
// a field they only type, and Delete, Backspace, Home, End and the arrows
// edit the field's text: there the calculator's keys are the keypad's
// (told by the physical key) and Ctrl alone.
#pragma once

#include "calculator/adding_machine.h"
#include "forms/form.h"
#include "forms/virtual_keys.h"

#include <array>
#include <functional>

namespace valkalk {

// What the keys reach: the machine, and the buttons they move the focus to.
struct KeyTargets {
    AddingMachine* machine = nullptr;
    std::array<Control*, 10> digits {};
    Control *point = nullptr, *equals = nullptr, *percent = nullptr, *sumBackIn = nullptr, *clsHome = nullptr;
    // Home clears everything as "Cls (Home)" does, the notice lines kept.
    std::function<void()> clearAll;
};

// typed: the character the key types (0 for none); keypad: the key is the
// numeric keypad's (its Delete with Num Lock off, say).
void keyDispatch(Form& form, const KeyTargets& keys, int keyCode, char typed = 0, bool keypad = false);
// A key let go; alone: no other key or mouse press since its key-down.
void keyRelease(Form& form, const KeyTargets& keys, int keyCode, bool alone);

} // namespace valkalk
