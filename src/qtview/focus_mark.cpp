// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtview/focus_mark.h"

#include "qtview/colours.h"

#include <QPainter>

namespace valkalk {

namespace {

// A ring must stand out 3:1 from what it lies on, as any part of a
// control that tells its state must.
constexpr qreal markContrast = 3.0;

QColor standingOutFrom(const QColor& ground, const QColor& wanted)
{
    if (contrast(wanted, ground) >= markContrast) return wanted;
    return contrast(Qt::black, ground) >= contrast(Qt::white, ground) ? QColor(Qt::black) : QColor(Qt::white);
}

} // namespace

FocusMark::FocusMark(QWidget* window) : QFocusFrame(window)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void FocusMark::mark(const QRect& control, const QColor& ground)
{
    if (control.isEmpty()) {
        hide();
        return;
    }
    const QPalette p = parentWidget()->palette();
    const QColor window = p.color(QPalette::Window);
    // The desktop's highlight where it stands out well from both grounds,
    // else black or white.
    const QColor highlight = p.color(QPalette::Highlight);
    const bool strong = contrast(highlight, window) >= readableContrast && contrast(highlight, ground) >= readableContrast;
    inner_ = standingOutFrom(ground, strong ? highlight : QColor(Qt::black));
    outer_ = standingOutFrom(window, inner_);
    setGeometry(control.adjusted(-outside, -outside, outside, outside));
    raise();
    show();
    update();
}

void FocusMark::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    auto ring = [&p](const QRect& outer, int width, const QColor& colour) {
        const QRegion band = QRegion(outer).subtracted(QRegion(outer.adjusted(width, width, -width, -width)));
        for (const QRect& part : band) p.fillRect(part, colour);
    };
    ring(r, outside, outer_);
    ring(r.adjusted(outside, outside, -outside, -outside), inside, inner_);
}

} // namespace valkalk
