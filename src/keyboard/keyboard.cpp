// SPDX-License-Identifier: GPL-3.0-or-later
#include "keyboard/keyboard.h"

#include "calculator/calculator_state.h"
#include "mainwindow/main_window.h"

namespace valkalk {

namespace {

void keyOperator(MainWindow& w, int index)
{
    if (!w.operatorButtons[static_cast<size_t>(index)]->enabled) return;
    operatorPress(w, index, PressKind::Key);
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
    switch (code) {
    case vk::decimal:
        w.form.setFocus(*w.pointButton);
        pointPress(w);
        break;
    case vk::add: keyOperator(w, 0); break;
    case vk::control:
        w.form.setFocus(*w.equalsButton);
        keyEquals(w);
        break;
    case vk::multiply: keyOperator(w, 2); break;
    case vk::subtract: keyOperator(w, 1); break;
    case vk::divide: keyOperator(w, 3); break;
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

} // namespace

void keyDispatch(MainWindow& w, int keyCode)
{
    // The ten digit buttons are disabled together while a conversion
    // field has the focus; Number(0) stands for all of them.
    if (w.digitButtons[0]->enabled) unlockedKey(w, keyCode);
    if (keyCode == vk::home) {
        w.form.setFocus(*w.clsHomeButton);
        clearAll(w, false);
    }
}

} // namespace valkalk
