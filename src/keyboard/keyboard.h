// SPDX-License-Identifier: GPL-3.0-or-later
// The keypad calculator: every key the window sees goes first through
// keyDispatch (key preview), which moves the focus to the button the key
// stands for and runs that button's operation. Key codes are Windows
// virtual-key codes; the view translates its toolkit's keys into them.
// keyDispatch never consumes a key.
//
// A laptop has no keypad: while the focus is on a control that takes no
// text (a button, the tape), the main keyboard's digits, + - * / and its
// point or comma, as the layout types them, act as their keypad twins. In
// a field they only type.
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

// typed: the character the key types (0 for none).
void keyDispatch(Form& form, const KeyTargets& keys, int keyCode, char typed = 0);

} // namespace valkalk
