// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtview/font_fitting.h"

#include "qtview/qt_text.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextLayout>

#include <utility>

namespace valkalk {

namespace {

// Windows fonts and their metric-compatible stand-ins.
// clang-format off
const std::pair<const char*, const char*> substitutes[] = {
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"MS Sans Serif", "Liberation Sans"},
};
// clang-format on

// Whether a caption, wrapped at the room's width as the control wraps it,
// leaves every glyph inside the room.
bool captionFits(const QFont& font, const QString& text, const QRect& room, bool centred)
{
    const QFontMetrics fm(font);
    if (!text.contains('\n') && fm.horizontalAdvance(text) <= room.width() && fm.height() <= room.height()) return true;
    QTextLayout layout(text, font);
    layout.beginLayout();
    qreal y = 0, widest = 0;
    QRectF ink;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room.width());
        line.setPosition({0, y});
        widest = qMax(widest, line.naturalTextWidth());
        const QString part = text.mid(line.textStart(), line.textLength()).trimmed();
        if (!part.isEmpty()) ink |= QRectF(fm.tightBoundingRect(part)).translated(0, y + line.ascent());
        y += line.height();
    }
    layout.endLayout();
    ink.translate(0, centred ? (room.height() - y) / 2 : 0);
    return widest <= room.width() + 0.5 && ink.top() >= -0.5 && ink.bottom() <= room.height() + 0.5;
}

// The largest font, at most the base one, in which a one-line text fits
// a room; widthIn measures the text as the widget draws it. Down to a
// size where a record's 20 characters still fit a display row.
template <typename Width>
QFont fittedFont(const QFont& base, int room, Width widthIn)
{
    QFont f = base;
    const int wide = widthIn(f);
    if (wide <= room || room <= 0) return f;
    constexpr qreal smallest = 4.0;
    f.setPointSizeF(qMax(smallest, base.pointSizeF() * room / wide));
    while (widthIn(f) > room && f.pointSizeF() > smallest) f.setPointSizeF(qMax(smallest, f.pointSizeF() * 0.97));
    return f;
}

// A caption that does not fit its button or label, even wrapped, is drawn
// a little smaller rather than cut.
void fitCaption(QWidget* w, const QFont& base, const QString& text)
{
    const bool button = qobject_cast<QPushButton*>(w) != nullptr;
    const QRect room = button ? w->rect().adjusted(1, 1, -1, -1) : static_cast<QLabel*>(w)->contentsRect();
    QFont f = base;
    for (int step = 0; step < 8 && !captionFits(f, text, room, button); ++step) f.setPointSizeF(f.pointSizeF() * 0.95);
    if (w->font() != f) w->setFont(f);
}

// A one-line caption that does not fit is drawn smaller until it does.
void fitSingleLine(QLabel* l, const QFont& base, const QString& text)
{
    const QFont f = fittedFont(base, l->contentsRect().width() - 2 * l->margin(), [&](const QFont& font) {
        const QFontMetrics fm(font);
        // A framed label indents its text by half an "x".
        const int indent = l->indent() >= 0 ? l->indent() : l->frameWidth() > 0 ? fm.horizontalAdvance('x') / 2 : 0;
        return qMax(fm.horizontalAdvance(text), fm.boundingRect(text).right() + 1) + indent;
    });
    if (l->font() != f) l->setFont(f);
}

// The same for the text of a drop-down (a journal name in a narrow box).
void fitSingleLine(QLineEdit* e, const QFont& base, const QString& text)
{
    // A line edit keeps 2 pixels on each side and one for the cursor.
    const QFont f = fittedFont(base, e->contentsRect().width() - 5,
                               [&](const QFont& font) { return QFontMetrics(font).horizontalAdvance(text); });
    if (e->font() != f) e->setFont(f);
}

} // namespace

void installFontSubstitutions()
{
    for (const auto& [name, standIn] : substitutes) QFont::insertSubstitution(name, standIn);
}

// Where the machine lacks the font, its stand-in is asked for by name,
// which spares Qt a search for fallbacks.
QFont controlFont(const Font& f)
{
    // The installed families, looked up once: asking fontconfig about a
    // single family costs as much as a whole window of widgets.
    static const QStringList installed = QFontDatabase::families();
    QString family = qs(f.family);
    for (const auto& [name, standIn] : substitutes)
        if (family == name && !installed.contains(family) && installed.contains(standIn)) family = standIn;
    QFont font(family);
    font.setPointSizeF(f.points);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    return font;
}

void fitText(const Control& c, QWidget* w, const QFont& base)
{
    // A hidden control's font is seen by nobody: it is fitted once shown
    // (measuring a text costs about what drawing it does).
    if (!c.visible) return;
    const QString t = qs(c.text);
    if (auto* b = qobject_cast<QPushButton*>(w)) {
        fitCaption(b, base, t);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        if (c.singleLine)
            fitSingleLine(l, base, t);
        else
            fitCaption(l, base, t);
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (c.singleLine) fitSingleLine(e, base, t);
    } else if (auto* cb = qobject_cast<QComboBox*>(w)) {
        if (c.singleLine) fitSingleLine(cb->lineEdit(), cb->font(), t);
    }
}

} // namespace valkalk
