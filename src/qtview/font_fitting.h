// SPDX-License-Identifier: GPL-3.0-or-later
// Fonts for controls, and captions that fit their room. A control names a
// Windows font; where the machine lacks it, a metric-compatible stand-in
// takes its place. Those still run somewhat wider than the fonts the
// window was laid out for, so a caption that would be cut is drawn a
// little smaller instead.
#pragma once

#include "forms/control.h"

#include <QFont>
#include <QString>

class QWidget;

namespace valkalk {

// Arial, Times New Roman and MS Sans Serif resolve to metric-compatible fonts.
void installFontSubstitutions();

// The font a control names, or its stand-in.
QFont controlFont(const Font& f);

// A control's caption or text in the largest font, up to base, in which
// it fits: a button's or label's wrapped as the control wraps it, one kept
// on a single line on that line. A hidden control is fitted once shown.
void fitText(const Control& c, QWidget* w, const QFont& base);

} // namespace valkalk
