// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtview/key_translation.h"

#include "forms/virtual_keys.h"

#include <QKeyEvent>

namespace valkalk {

int virtualKeyCode(int key, bool keypad)
{
    if (keypad) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9) return vk::numpad0 + (key - Qt::Key_0);
        switch (key) {
        // Norwegian layouts give the keypad's decimal key a comma.
        case Qt::Key_Period:
        case Qt::Key_Comma: return vk::decimal;
        case Qt::Key_Plus: return vk::add;
        case Qt::Key_Minus: return vk::subtract;
        case Qt::Key_Asterisk: return vk::multiply;
        case Qt::Key_Slash: return vk::divide;
        case Qt::Key_Enter: return vk::enter;
        case Qt::Key_Clear: return vk::clear;
        default: break; // Insert, Delete, Home and the arrows as below
        }
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return vk::digit0 + (key - Qt::Key_0);
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return vk::letterA + (key - Qt::Key_A);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return vk::f1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return vk::back;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return vk::tab;
    case Qt::Key_Clear: return vk::clear;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vk::enter;
    case Qt::Key_Shift: return vk::shift;
    case Qt::Key_Control: return vk::control;
    case Qt::Key_Alt: return vk::alt;
    case Qt::Key_Pause: return vk::pause;
    case Qt::Key_CapsLock: return vk::capsLock;
    case Qt::Key_Escape: return vk::escape;
    case Qt::Key_Space: return vk::space;
    case Qt::Key_PageUp: return vk::pageUp;
    case Qt::Key_PageDown: return vk::pageDown;
    case Qt::Key_End: return vk::end;
    case Qt::Key_Home: return vk::home;
    case Qt::Key_Left: return vk::left;
    case Qt::Key_Up: return vk::up;
    case Qt::Key_Right: return vk::right;
    case Qt::Key_Down: return vk::down;
    case Qt::Key_Insert: return vk::insert;
    case Qt::Key_Delete: return vk::del;
    case Qt::Key_NumLock: return vk::numLock;
    default: return 0;
    }
}

bool isKeypadKeysym(unsigned keysym)
{
    // XK_KP_Space (0xff80) to XK_KP_Equal (0xffbd): X's keypad block.
    return keysym >= 0xff80 && keysym <= 0xffbd;
}

bool isKeypadKey(const QKeyEvent& e)
{
    return e.modifiers().testFlag(Qt::KeypadModifier) || isKeypadKeysym(e.nativeVirtualKey());
}

int virtualKeyCode(const QKeyEvent& e) { return virtualKeyCode(e.key(), isKeypadKey(e)); }

char typedCharacter(const QKeyEvent& e)
{
    if (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return 0;
    const QString t = e.text();
    if (t.size() != 1 || t.at(0).unicode() < 0x21 || t.at(0).unicode() > 0x7e) return 0;
    return static_cast<char>(t.at(0).unicode());
}

} // namespace valkalk
