// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtview/control_widgets.h"

#include "qtview/colours.h"
#include "qtview/font_fitting.h"
#include "qtview/qt_text.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTimer>

namespace valkalk {

namespace {

QColor qc(const Rgb& c) { return QColor(c.r, c.g, c.b); }

Qt::Alignment qtAlign(Align a)
{
    switch (a) {
    case Align::Right: return Qt::AlignRight | Qt::AlignTop;
    case Align::Center: return Qt::AlignHCenter | Qt::AlignTop;
    case Align::Left: break;
    }
    return Qt::AlignLeft | Qt::AlignTop;
}

} // namespace

void drawOutline(QWidget* control, bool broken)
{
    const QWidget* around = control->parentWidget() ? control->parentWidget() : control;
    const QPalette& p = control->palette();
    const QColor colour = outlineOn(around->palette().color(QPalette::Window), p.color(QPalette::Dark));
    QPainter painter(control);
    QRect r = control->rect();
    const QRegion ring = QRegion(r).subtracted(QRegion(r.adjusted(1, 1, -1, -1)));
    for (const QRect& part : ring) painter.fillRect(part, colour);
    if (!broken) return;
    // Inside it, dashes two pixels long and two apart.
    constexpr int dash = 2;
    r.adjust(2, 2, -2, -2);
    for (int x = r.left(); x <= r.right(); x += 2 * dash) {
        painter.fillRect(QRect(x, r.top(), dash, 1), colour);
        painter.fillRect(QRect(x, r.bottom(), dash, 1), colour);
    }
    for (int y = r.top(); y <= r.bottom(); y += 2 * dash) {
        painter.fillRect(QRect(r.left(), y, 1, dash), colour);
        painter.fillRect(QRect(r.right(), y, 1, dash), colour);
    }
}

void CaptionButton::paintEvent(QPaintEvent* event)
{
    paintFace(event);
    drawOutline(this, !isEnabled());
}

void CaptionButton::keyPressEvent(QKeyEvent* event)
{
    if (returnPresses_ && event->key() == Qt::Key_Return && !event->isAutoRepeat()) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void CaptionButton::paintFace(QPaintEvent* event)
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

void FieldEdit::paintEvent(QPaintEvent* e)
{
    QLineEdit::paintEvent(e);
    if (hasFrame()) drawOutline(this);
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

void ChoiceCombo::paintEvent(QPaintEvent* e)
{
    QComboBox::paintEvent(e);
    drawOutline(this);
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

void applyColours(const Control& c, QWidget* w, bool mayShare)
{
    const bool label = c.kind == ControlKind::Label, button = c.kind == ControlKind::Button;
    const QPalette::ColorRole backRole = label ? QPalette::Window : button ? QPalette::Button : QPalette::Base;
    const QPalette::ColorRole foreRole = label ? QPalette::WindowText : button ? QPalette::ButtonText : QPalette::Text;
    const QPalette system = QApplication::palette(w);
    QPalette p = system;
    bool ownBackground = c.back || c.windowColours;
    for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        QColor back = c.back ? qc(*c.back) : system.color(g, c.windowColours ? QPalette::Base : backRole);
        QColor fore = c.fore ? qc(*c.fore) : system.color(g, c.windowColours ? QPalette::Text : foreRole);
        if (c.fore && !c.back && contrast(fore, back) < readableContrast) {
            back = backgroundFor(fore, back); // dark blue on a dark window: a light ground
            ownBackground = true;
        } else if (!c.fore) {
            // The style draws a button's face somewhat lighter than its colour.
            const QColor face = button ? back.lighter(125) : QColor();
            fore = g == QPalette::Disabled ? greyedOn(back, fore, face) : readableOn(back, fore);
        }
        p.setColor(g, backRole, back);
        p.setColor(g, foreRole, fore);
        if (c.kind == ControlKind::ListBox)
            p.setColor(g, QPalette::HighlightedText,
                       readableOn(p.color(g, QPalette::Highlight), p.color(g, QPalette::HighlightedText)));
    }
    w->setAutoFillBackground(ownBackground);
    // Built enabled, a plain button whose text reads in the desktop's
    // colours keeps the desktop's palette, and all such buttons share it.
    // The style keeps a button's face drawn once for each palette and size;
    // with a palette each of their own, it drew all 41 faces anew for the
    // first frame. The greyed colours come when the button is disabled.
    const bool plainButton = button && !c.back && !c.fore && !c.windowColours;
    auto asTheDesktop = [&](QPalette::ColorGroup g) { return p.color(g, foreRole) == system.color(g, foreRole); };
    if (mayShare && plainButton && c.enabled && asTheDesktop(QPalette::Active) && asTheDesktop(QPalette::Inactive)) return;
    w->setPalette(p);
}

void applyLook(const Control& c, QWidget* w)
{
    if (!c.font.family.empty()) w->setFont(controlFont(c.font));
    applyColours(c, w, true);

    if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setAlignment(qtAlign(c.align));
        if (c.tabStop) l->setFocusPolicy(Qt::StrongFocus);
        if (c.border) {
            l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            l->setLineWidth(1);
        }
    }
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setFrame(c.border);
        if (c.readOnly) e->setReadOnly(true);
    }
    w->setAccessibleName(qs(c.accessibleName.empty() ? c.text : c.accessibleName));
    // A drop-down's list and text are its parts, named after it.
    if (auto* cb = qobject_cast<QComboBox*>(w); cb && cb->lineEdit()) {
        cb->view()->setAccessibleName(w->accessibleName() + QStringLiteral(" – liste"));
        cb->lineEdit()->setAccessibleName(w->accessibleName() + QStringLiteral(" – tekst"));
    }
    if (!c.toolTip.empty()) {
        w->setToolTip(qs(c.toolTip));
        // Read out with the control when the keyboard reaches it.
        if (c.kind != ControlKind::Label) w->setAccessibleDescription(qs(c.toolTip));
    }
}

} // namespace valkalk
