// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtview/key_translation.h"

#include <QKeyEvent>

namespace valkalk {

int virtualKeyCode(int key, bool keypad)
{
    if (keypad) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9) return 96 + (key - Qt::Key_0);
        switch (key) {
        // Norwegian layouts give the keypad's decimal key a comma.
        case Qt::Key_Period:
        case Qt::Key_Comma: return 110;
        case Qt::Key_Plus: return 107;
        case Qt::Key_Minus: return 109;
        case Qt::Key_Asterisk: return 106;
        case Qt::Key_Slash: return 111;
        case Qt::Key_Enter: return 13;
        case Qt::Key_Clear: return 12;
        default: break; // Insert, Delete, Home and the arrows as below
        }
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return 48 + (key - Qt::Key_0);
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return 65 + (key - Qt::Key_A);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 112 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Clear: return 12;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_NumLock: return 144;
    default: return 0;
    }
}

int virtualKeyCode(const QKeyEvent& e)
{
#ifdef Q_OS_WIN
    if (e.nativeVirtualKey()) return static_cast<int>(e.nativeVirtualKey());
#endif
    return virtualKeyCode(e.key(), e.modifiers().testFlag(Qt::KeypadModifier));
}

} // namespace valkalk
