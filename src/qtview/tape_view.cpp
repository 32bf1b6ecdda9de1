// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtview/tape_view.h"

#include "qtview/accessibility.h"
#include "qtview/control_widgets.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

namespace valkalk {

namespace {

// Shows the tape as a scrolling list that fetches and draws just the lines in sight, so its length
// costs nothing in painting. The first visible line, top_, is kept in 64 bits and is the truth
// about the position; the scroll bar, an int, is a scaled image of it once the tape can scroll
// further than barLines. Clicks and keys do not change the selection themselves: they emit
// lineChosen, and selectionChanged later reads list_.selected, scrolls there and repaints. Screen
// readers are told of changes through the tapeLine functions, apart from the painting.
constexpr std::int64_t barLines = std::int64_t(1) << 30;
// Dash lines keep this margin on both sides, other text only on the left; lineFitsWhole and the
// tooltip must reckon with the same width as paintEvent.
constexpr int textMargin = 3;

} // namespace

TapeView::TapeView(const Control& list, QWidget* parent) : QAbstractScrollArea(parent), list_(list)
{
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (settingBar_) return;
        top_ = fromBar(value);
        viewport()->update();
    });
}

TapeView::~TapeView() { tapeLinesReplaced(this); }

// Painting, hit testing and scrolling all count in this height, so a row must be drawn exactly
// this tall.
int TapeView::lineHeight() const { return fontMetrics().height() + 2; }

// Counts whole rows only, so the last line can be scrolled fully into sight. A viewport of 100
// pixels with lines of 18 gives 5, though paintEvent draws part of a sixth.
int TapeView::rowsInSight() const { return std::max(1, viewport()->height() / lineHeight()); }

std::int64_t TapeView::maxTop() const { return std::max<std::int64_t>(0, lineCount() - rowsInSight()); }

int TapeView::toBar(std::int64_t top) const
{
    const std::int64_t most = maxTop();
    if (most <= barLines) return static_cast<int>(top);
    // The product is taken in floating point, as it could overflow 64 bits; adding a half rounds
    // to the nearest. Both ends stay exact: 0 gives 0 and maxTop gives barLines.
    return static_cast<int>(static_cast<long double>(top) * barLines / most + 0.5L);
}

// The inverse of toBar. On a scaled bar several lines share one value, so one step of the bar
// moves more than one line.
std::int64_t TapeView::fromBar(int value) const
{
    const std::int64_t most = maxTop();
    if (most <= barLines) return value;
    return static_cast<std::int64_t>(static_cast<long double>(value) * most / barLines + 0.5L);
}

void TapeView::updateBar()
{
    // setRange can emit valueChanged too, when it pulls the old value into a shorter range, so the
    // guard goes up before it and not just around setValue.
    ++settingBar_;
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, static_cast<int>(std::min(maxTop(), barLines)));
    bar->setPageStep(rowsInSight());
    bar->setSingleStep(1);
    bar->setValue(toBar(top_));
    --settingBar_;
}

void TapeView::setTop(std::int64_t top)
{
    top = std::clamp<std::int64_t>(top, 0, maxTop());
    // The bar is compared as well, so that one out of step with top_ is put right even when the
    // top line stays.
    if (top == top_ && verticalScrollBar()->value() == toBar(top)) return;
    top_ = top;
    updateBar();
    viewport()->update();
}

QRect TapeView::lineRect(std::int64_t line) const
{
    const std::int64_t row = line - top_;
    const int h = lineHeight();
    // Far off lines are put just outside, where no int overflows.
    const int y = row < -1 ? -2 * h : row > rowsInSight() + 1 ? viewport()->height() + h : static_cast<int>(row) * h;
    return QRect(0, y, viewport()->width(), h);
}

std::int64_t TapeView::lineAt(QPoint p) const
{
    // Tested before the division, which rounds towards zero and would take a point just above the
    // viewport for the first row.
    if (p.y() < 0 || p.y() >= viewport()->height()) return -1;
    const std::int64_t line = top_ + p.y() / lineHeight();
    return line < lineCount() ? line : -1;
}

void TapeView::scrollToLine(std::int64_t line)
{
    if (line < top_)
        setTop(line);
    else if (line >= top_ + rowsInSight())
        setTop(line - rowsInSight() + 1);
}

void TapeView::scrollToEnd() { setTop(maxTop()); }

void TapeView::linesChanged()
{
    // A shorter tape, a taller viewport or a smaller font can lower maxTop below the old position.
    top_ = std::clamp<std::int64_t>(top_, 0, maxTop());
    updateBar();
    viewport()->update();
}

void TapeView::selectionChanged()
{
    // A negative selection means no line, and the view then stays where it is. Scrolling comes
    // first, so the line is in sight when the screen reader is told.
    if (list_.selected >= 0) scrollToLine(list_.selected);
    viewport()->update();
    tapeCurrentLineMoved(this);
}

// This and the two below only pass the news to accessibility; the bar's range and the repaint are
// left to linesChanged.
void TapeView::lineAppended() { tapeLineAdded(this); }

void TapeView::lineRemoved(std::int64_t line) { tapeLineRemoved(this, line); }

void TapeView::linesReplaced() { tapeLinesReplaced(this); }

void TapeView::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Normal : QPalette::Disabled;
    const int h = lineHeight();
    const std::int64_t n = lineCount();
    for (int row = 0; row * h < viewport()->height() && top_ + row < n; ++row) {
        const std::int64_t line = top_ + row;
        const QRect r(0, row * h, viewport()->width(), h);
        const bool selected = line == list_.selected;
        if (selected) p.fillRect(r, palette().color(group, QPalette::Highlight));
        p.setPen(palette().color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        // A dash line, which boxes a sum, is drawn narrower to be seen whole.
        // Any other line wider than the roll ("  Dat:01-05-2026", a result
        // with ten decimals) is drawn a little smaller, so that it reads
        // whole; only one too long even then is cut at the right edge, as a
        // classic list box does, never elided. Its whole text is its tooltip.
        const QString text = lineText(line);
        const QRect dashRoom = r.adjusted(textMargin, 0, -textMargin, 0);
        const int wide = fontMetrics().horizontalAdvance(text);
        if (wide > dashRoom.width() && !text.isEmpty() && text.count(u'-') == text.size()) {
            p.save();
            p.translate(dashRoom.left(), 0);
            // Squeezes the width alone: 200 pixels of dashes in a room of 150 are scaled by 0.75
            // and keep their height.
            p.scale(qreal(dashRoom.width()) / wide, 1);
            p.drawText(QRect(0, r.top(), wide, r.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
            p.restore();
        } else {
            const QRect room = r.adjusted(textMargin, 0, 0, 0);
            const QFont fitted = lineFont(text, room.width());
            if (fitted != font()) p.setFont(fitted);
            p.drawText(room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
            // The painter serves all rows, so the next one must start from the widget's own font.
            if (fitted != font()) p.setFont(font());
        }
        if (selected && hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = r;
            focus.backgroundColor = palette().color(group, QPalette::Highlight);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
        }
    }
}

// Sizes by proportion first: at 10 points, a text 200 pixels wide in a room of 180 gets 9 points,
// and never less than 7.5.
QFont TapeView::lineFont(const QString& text, int room) const
{
    const int wide = fontMetrics().horizontalAdvance(text);
    if (wide <= room || room <= 0) return font();
    // No smaller than three quarters: the roll's look stays, and a longer
    // line (a note another program wrote) is cut.
    const qreal base = font().pointSizeF(), smallest = base * 0.75;
    QFont f = font();
    f.setPointSizeF(qMax(smallest, base * room / wide));
    // Text width does not follow point size exactly, so the first guess may still be too wide;
    // steps of 3% then go on until it fits or the floor ends the loop.
    while (QFontMetrics(f).horizontalAdvance(text) > room && f.pointSizeF() > smallest)
        f.setPointSizeF(qMax(smallest, f.pointSizeF() * 0.97));
    return f;
}

bool TapeView::lineFitsWhole(std::int64_t line) const
{
    const QString text = lineText(line);
    return QFontMetrics(lineFont(text, viewport()->width() - textMargin)).horizontalAdvance(text) <=
           viewport()->width() - textMargin;
}

bool TapeView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const std::int64_t line = lineAt(help->pos());
        // A font other than the widget's own marks a line too wide at full size, so only such
        // lines, dash lines included, get a tooltip. It goes away once the pointer leaves the
        // line's rectangle.
        if (line >= 0 && lineFont(lineText(line), viewport()->width() - textMargin) != font())
            QToolTip::showText(help->globalPos(), lineText(line).trimmed(), viewport(), lineRect(line));
        else
            QToolTip::hideText();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

bool TapeView::event(QEvent* event)
{
    const bool done = QAbstractScrollArea::event(event);
    // Paint events arriving here are for the frame; the viewport's go through viewportEvent to
    // paintEvent. The outline is drawn after the base class so that the frame does not cover it.
    if (event->type() == QEvent::Paint) drawOutline(this);
    return done;
}

void TapeView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const std::int64_t line = lineAt(event->position().toPoint());
        if (line >= 0) emit lineChosen(line);
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void TapeView::keyPressEvent(QKeyEvent* event)
{
    // The keys move the selected line, where the base class would only scroll. With nothing
    // selected, Up and Down both lead to the first line.
    const std::int64_t n = lineCount(), at = list_.selected;
    std::int64_t to;
    switch (event->key()) {
    case Qt::Key_Up: to = at < 0 ? 0 : at - 1; break;
    case Qt::Key_Down: to = at + 1; break;
    case Qt::Key_PageUp: to = at - rowsInSight(); break;
    case Qt::Key_PageDown: to = at < 0 ? rowsInSight() - 1 : at + rowsInSight(); break;
    case Qt::Key_Home: to = 0; break;
    case Qt::Key_End: to = n - 1; break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    // Targets may lie outside the tape until clamped here: Down on the last line chooses that line
    // again. An empty tape has no valid range to clamp to, so nothing is emitted, yet the key
    // still counts as handled.
    if (n > 0) emit lineChosen(std::clamp<std::int64_t>(to, 0, n - 1));
    event->accept();
}

void TapeView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The height decides rowsInSight, and with it maxTop and the bar's range and page step.
    linesChanged();
}

void TapeView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // After Qt has told a screen reader that the list has the focus: then
    // which line is current.
    QTimer::singleShot(0, this, [this] { tapeCurrentLineMoved(this); });
}

void TapeView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) linesChanged();
}

} // namespace valkalk
