// SPDX-License-Identifier: GPL-3.0-or-later
// A focus mark a person can see: a ring around the control that has the
// focus, however the focus got there (a click, Tab, a keypad key that
// moves it to a button). Two pixels just inside the control's edge in a
// colour that stands out from the control's ground, and one just outside
// in a colour that stands out from the window's, so that it shows on a
// yellow field in a dark window as well as on a button in a light one.
// Drawn above the controls; it takes no mouse and no focus, and a screen
// reader does not see it (Qt leaves focus frames out of the tree).
#pragma once

#include <QColor>
#include <QFocusFrame>
#include <QPointer>

namespace valkalk {

class FocusMark : public QFocusFrame {
    Q_OBJECT
public:
    static constexpr int inside = 2, outside = 1; // pixels

    explicit FocusMark(QWidget* window);
    // Around this rectangle of the window, on a control of this ground;
    // an empty one hides the mark.
    void mark(const QRect& control, const QColor& ground);

    QColor innerColour() const { return inner_; }
    QColor outerColour() const { return outer_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor inner_, outer_;
};

} // namespace valkalk
