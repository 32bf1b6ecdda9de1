// SPDX-License-Identifier: GPL-3.0-or-later
#include "keyboard/keyboard.h"

#include "calculator/calculator_state.h"
#include "mainwindow/main_window.h"

namespace valkalk {

namespace {

// The operator keys act only through an enabled button.
bool operatorKey(MainWindow& w, int code)
{
    for (const OperatorInfo& o : operators) {
        if (code != o.key) continue;
        if (w.operatorButton(o.op)->enabled) operatorPress(w, o.op, PressKind::Key);
        return true;
    }
    return false;
}

// Rows 1 to 23 of the key table.
void unlockedKey(MainWindow& w, int code)
{
    if (code >= vk::numpad0 && code <= vk::numpad0 + 9) {
        const int d = code - vk::numpad0;
        w.form.setFocus(*w.digitButtons[static_cast<size_t>(d)]);
        digitPress(w, d);
        return;
    }
    if (operatorKey(w, code)) return;
    switch (code) {
    case vk::decimal:
        w.form.setFocus(*w.pointButton);
        pointPress(w);
        break;
    case vk::control:
        w.form.setFocus(*w.equalsButton);
        keyEquals(w);
        break;
    case vk::del: keyDeleteLast(w); break;
    case vk::back:
        w.form.setFocus(*w.percentButton);
        percentPress(w);
        break;
    case vk::insert:
        if (w.sumBackInButton->enabled) w.form.setFocus(*w.sumBackInButton);
        keySumBackIn(w);
        break;
    default: break; // Shift, Right, separator, Enter and the rest: nothing
    }
}

bool isKeypadCode(int code) { return code >= vk::numpad0 && code <= vk::divide; }

// The keypad key a main-keyboard key stands for where the focus takes no
// text; the key's own code otherwise.
int keypadTwin(const MainWindow& w, int code, char typed)
{
    const Control* f = w.form.focused();
    const bool takesText = f && (f->kind == ControlKind::TextField || f->kind == ControlKind::ComboBox);
    if (isKeypadCode(code) || takesText || !typed) return code;
    if (typed >= '0' && typed <= '9') return vk::numpad0 + (typed - '0');
    if (typed == '.' || typed == ',') return vk::decimal;
    for (const OperatorInfo& o : operators)
        if (typed == o.typed) return o.key;
    return code;
}

} // namespace

void keyDispatch(MainWindow& w, int keyCode, char typed)
{
    keyCode = keypadTwin(w, keyCode, typed);
    // The ten digit buttons are disabled together while a conversion
    // field has the focus; Number(0) stands for all of them.
    if (w.digitButtons[0]->enabled) unlockedKey(w, keyCode);
    if (keyCode == vk::home) {
        w.form.setFocus(*w.clsHomeButton);
        clearAll(w, false);
    }
}

} // namespace valkalk
