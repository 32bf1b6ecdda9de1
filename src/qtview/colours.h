// SPDX-License-Identifier: GPL-3.0-or-later
// Colours come in pairs. Where a form fixes a background, the text on it
// must read whatever the desktop's palette says, and the reverse: these
// pick the partner by contrast (WCAG's ratio of relative luminances).
#pragma once

#include <QColor>

namespace valkalk {

inline constexpr qreal readableContrast = 4.5; // for text, disabled text included
inline constexpr qreal outlineContrast = 3.0;  // for what shows a control's edge or its state

qreal contrast(const QColor& a, const QColor& b);

// The wanted text colour where it reads on the background, else black or
// white, whichever reads better.
QColor readableOn(const QColor& back, const QColor& wanted);
// A disabled text: as near the wanted grey as still reads on the
// background, and on a second shade of it where the style draws one (a
// button's face is a gradient lighter than its palette colour).
QColor greyedOn(const QColor& back, const QColor& wanted, const QColor& alsoOn = QColor());
// An outline around a control on the window: as near the wanted colour
// as still stands out 3:1 from the window.
QColor outlineOn(const QColor& window, const QColor& wanted);
// A background for a fixed text colour: the wanted one where the text
// reads on it, else white or black.
QColor backgroundFor(const QColor& fore, const QColor& wanted);

} // namespace valkalk
