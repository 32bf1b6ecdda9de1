// SPDX-License-Identifier: GPL-3.0-or-later
// The widgets the renderer draws controls with, where Qt's own behave
// otherwise than a form's controls do: a caption that wraps, a field that
// takes the keypad's decimal key as a point and shows its text from the
// start, a drop-down where only a choice from the list counts, and a label
// whose text is a value with a name of its own (a display row). And what
// dresses any control's widget: its font, its colours and its names.
#pragma once

#include "forms/control.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace valkalk {

// The edge of a field or a button, drawn on its outermost pixels so that
// it stands out 3:1 from the window around it under any palette (a style's
// own frame is lighter: 1.5:1 under a dark one). A disabled button has a
// broken line just inside it, so that it looks disabled whatever its
// text's colour.
void drawOutline(QWidget* control, bool broken = false);

// A button whose caption wraps onto more lines when it is wider than the
// button, as a classic Windows button does (" %   (<--)", "Finne kurser").
class CaptionButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
    // Return clicks it as Space does (the keypad's Enter does not).
    void setReturnPresses(bool on) { returnPresses_ = on; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void paintFace(QPaintEvent* event);
    bool returnPresses_ = false;
};

// A text field. An amount field takes the keypad's decimal key as a
// point whatever the layout gives (a Norwegian keypad sends a comma), as
// the calculator does. Entered or left, it shows its text from the start.
class FieldEdit : public QLineEdit {
    Q_OBJECT
public:
    FieldEdit(bool numeric, QWidget* parent) : QLineEdit(parent), numeric_(numeric) {}

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    bool numeric_;
};

// An editable drop-down whose text is exactly what the user typed or
// chose: no completion, and only a choice from its list (a click, or
// Return or Enter in the open list, or an arrow key stepping through the
// closed one) counts as a choice. Return in the text, or the wheel,
// chooses nothing.
class ChoiceCombo : public QComboBox {
    Q_OBJECT
public:
    explicit ChoiceCombo(QWidget* parent);
    // Whether the activation Qt reports now is a choice from the list.
    bool takeChoice() { return std::exchange(chose_, false); }
    void fitPopupToItems();

protected:
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void choosing();
    bool chose_ = false;
};

// A label that shows a value under a name of its own ("Resultat" showing
// "= 8"): a screen reader gets the name, and the value as its text.
class ValueLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    void setValue(const QString& text); // as setText, and tells a screen reader
};

// A control's font, colours, alignment, frame, and what a screen reader
// and a tool tip say of it.
void applyLook(const Control& c, QWidget* w);

// Colours come in pairs: a background the control fixes gets a text colour
// that reads on it, a text colour it fixes a background it reads on, and
// what the palette gives alone (disabled grey included) is made to read.
// mayShare: a plain enabled button may keep the desktop's own palette.
void applyColours(const Control& c, QWidget* w, bool mayShare = false);

} // namespace valkalk
