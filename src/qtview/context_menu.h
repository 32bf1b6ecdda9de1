// SPDX-License-Identifier: GPL-3.0-or-later
// Context menus for controls that add entries of their own: a text
// field's usual menu, a separator, then the control's entries; other
// controls show their entries alone. Choosing an entry runs its handler
// and nothing else of the model.
#pragma once

#include "forms/control.h"

#include <QPoint>

class QLineEdit;
class QWidget;

namespace valkalk {

// Opens the menu at a global position and returns at once; line is the
// list line it was opened on (-1 for none), handed to the chosen entry.
void popUpContextMenu(Control& c, QWidget* w, QPoint at, std::int64_t line);

// The same from the keyboard (the menu key or Shift+F10): below the
// current line of a list, in the middle of anything else.
void popUpFromKeyboard(Control& c, QWidget* w);

// A text field with no entries of its own gets the same usual menu.
void offerEditMenu(QLineEdit* edit);

} // namespace valkalk
