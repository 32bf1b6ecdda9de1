// SPDX-License-Identifier: GPL-3.0-or-later
#include "keyboard/keyboard.h"

namespace valkalk {

namespace {

// The operator keys act only through an enabled button.
bool operatorKey(const KeyTargets& k, int code)
{
    for (const OperatorInfo& o : operators) {
        if (code != o.key) continue;
        if (k.machine->operatorEnabled(o.op)) k.machine->operatorPress(o.op, PressKind::Key);
        return true;
    }
    return false;
}

// Rows 1 to 23 of the key table.
void unlockedKey(Form& form, const KeyTargets& k, int code)
{
    AddingMachine& m = *k.machine;
    if (code >= vk::numpad0 && code <= vk::numpad0 + 9) {
        const int d = code - vk::numpad0;
        form.setFocus(*k.digits[static_cast<size_t>(d)]);
        m.digitPress(d);
        return;
    }
    if (operatorKey(k, code)) return;
    switch (code) {
    case vk::decimal:
        form.setFocus(*k.point);
        m.pointPress();
        break;
    case vk::del: m.keyDeleteLast(); break;
    case vk::back:
        form.setFocus(*k.percent);
        m.percentPress();
        break;
    case vk::insert:
        if (m.keys().sumBackIn) form.setFocus(*k.sumBackIn);
        m.keySumBackIn();
        break;
    default: break; // Shift, Right, separator, Enter, Ctrl's own key-down and the rest: nothing
    }
}

bool isKeypadCode(int code) { return code >= vk::numpad0 && code <= vk::divide; }

// The keypad key a main-keyboard key stands for where the focus takes no
// text; the key's own code otherwise.
int keypadTwin(int code, char typed)
{
    if (isKeypadCode(code) || !typed) return code;
    if (typed >= '0' && typed <= '9') return vk::numpad0 + (typed - '0');
    if (typed == '.' || typed == ',') return vk::decimal;
    for (const OperatorInfo& o : operators)
        if (typed == o.typed) return o.key;
    return code;
}

} // namespace

void keyDispatch(Form& form, const KeyTargets& keys, int keyCode, char typed, bool keypad)
{
    // In a field the keys that edit text edit its text, and the main
    // keyboard types: there only the keypad works the calculator.
    const Control* f = form.focused();
    if (f && f->takesText()) {
        if (!keypad && !isKeypadCode(keyCode)) return;
    } else {
        keyCode = keypadTwin(keyCode, typed);
    }
    // The ten digit buttons are disabled together while a conversion
    // field has the focus; Number(0) stands for all of them.
    if (keys.digits[0]->enabled) unlockedKey(form, keys, keyCode);
    if (keyCode == vk::home) {
        form.setFocus(*keys.clsHome);
        keys.clearAll();
    }
}

void keyRelease(Form& form, const KeyTargets& keys, int keyCode, bool alone)
{
    // Ctrl is "=" only when it is let go with no other key between: a
    // shortcut's Ctrl (Ctrl+C in a field) is the shortcut's alone.
    if (keyCode != vk::control || !alone || !keys.digits[0]->enabled) return;
    form.setFocus(*keys.equals);
    keys.machine->keyEquals();
}

} // namespace valkalk
