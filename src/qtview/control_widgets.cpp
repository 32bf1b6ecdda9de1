// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtview/control_widgets.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTimer>

namespace valkalk {

void CaptionButton::paintEvent(QPaintEvent* event)
{
    // A caption that fits on one line is drawn the ordinary way.
    if (fontMetrics().horizontalAdvance(text()) <= width() - 4) {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const QString caption = opt.text;
    opt.text.clear();
    p.drawControl(QStyle::CE_PushButton, opt);
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Normal : QPalette::Disabled;
    p.setPen(opt.palette.color(group, QPalette::ButtonText));
    QRect r = rect().adjusted(1, 1, -1, -1);
    if (isDown()) r.translate(1, 1);
    p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, QString(caption).replace("&&", "&"));
}

void FieldEdit::keyPressEvent(QKeyEvent* e)
{
    const bool decimalKey = e->key() == Qt::Key_Comma || e->key() == Qt::Key_Period;
    if (numeric_ && decimalKey && e->modifiers().testFlag(Qt::KeypadModifier)) {
        QKeyEvent point(e->type(), Qt::Key_Period, e->modifiers(), QStringLiteral("."), e->isAutoRepeat(),
                        static_cast<quint16>(e->count()));
        QLineEdit::keyPressEvent(&point);
        e->setAccepted(point.isAccepted());
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void FieldEdit::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    // Tab selects all and scrolls to the end, where a narrow field shows
    // only the last letters of "GBP" and its blanks: the same selection,
    // made from the end back, keeps the start in sight.
    if ((e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason) && !text().isEmpty())
        setSelection(static_cast<int>(text().size()), -static_cast<int>(text().size()));
}

void FieldEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // Once the user has gone on, the field shows its text from the start.
    if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason) setCursorPosition(0);
}

ChoiceCombo::ChoiceCombo(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    setMaxVisibleItems(12);
    view()->setTextElideMode(Qt::ElideNone);
    // After the popup's own filters are in place, so ours runs first.
    view()->installEventFilter(this);
    view()->viewport()->installEventFilter(this);
}

void ChoiceCombo::fitPopupToItems()
{
    int widest = 0;
    const QFontMetrics fm(view()->font());
    for (int i = 0; i < count(); ++i) widest = qMax(widest, fm.horizontalAdvance(itemText(i)));
    const int frame = 2 * view()->frameWidth() + 12; // item margins
    const int bar = count() > maxVisibleItems() ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    view()->setMinimumWidth(widest + frame + bar);
}

void ChoiceCombo::choosing()
{
    // Qt reports the choice inside this same event, if there is one (a
    // release just after the list opened is none).
    chose_ = true;
    QTimer::singleShot(0, this, [this] { chose_ = false; });
}

bool ChoiceCombo::eventFilter(QObject* watched, QEvent* e)
{
    bool choice = e->type() == QEvent::MouseButtonRelease && watched == view()->viewport();
    // The open list takes Return as a shortcut, before the key itself.
    if ((e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride) && watched == view()) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        choice = key == Qt::Key_Return || key == Qt::Key_Enter;
    }
    if (choice) choosing();
    return QComboBox::eventFilter(watched, e);
}

void ChoiceCombo::keyPressEvent(QKeyEvent* e)
{
    const int key = e->key();
    const bool stepping = !e->modifiers().testFlag(Qt::AltModifier) &&
                          (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown);
    chose_ = stepping;
    QComboBox::keyPressEvent(e);
    chose_ = false;
}

void ChoiceCombo::wheelEvent(QWheelEvent* e) { e->ignore(); }

void ChoiceCombo::focusOutEvent(QFocusEvent* e)
{
    QComboBox::focusOutEvent(e);
    if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason)
        lineEdit()->setCursorPosition(0); // the name from its start
}

void ValueLabel::setValue(const QString& value)
{
    const QString old = text();
    setText(value);
    if (old == value) return;
    QAccessibleTextUpdateEvent changed(this, 0, old, value);
    QAccessible::updateAccessibility(&changed);
}

} // namespace valkalk
