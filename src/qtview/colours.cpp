// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtview/colours.h"

#include <QtMath>

#include <array>

namespace valkalk {

namespace {

// A channel's share of the light, for each of its 256 values: the view
// weighs a few thousand colour pairs as it builds a window.
qreal channel(int c)
{
    static const std::array<qreal, 256> linear = [] {
        std::array<qreal, 256> t {};
        for (int i = 0; i < 256; ++i) {
            const qreal v = i / 255.0;
            t[static_cast<std::size_t>(i)] = v <= 0.04045 ? v / 12.92 : qPow((v + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    return linear[static_cast<std::size_t>(qBound(0, c, 255))];
}

qreal luminance(const QColor& c)
{
    const QColor rgb = c.toRgb();
    return 0.2126 * channel(rgb.red()) + 0.7152 * channel(rgb.green()) + 0.0722 * channel(rgb.blue());
}

QColor extremeOn(const QColor& back)
{
    const QColor black(0, 0, 0), white(255, 255, 255);
    return contrast(black, back) >= contrast(white, back) ? black : white;
}

QColor mixed(const QColor& from, const QColor& to, qreal t)
{
    auto at = [t](int a, int b) { return qRound(a + (b - a) * t); };
    const QColor f = from.toRgb(), g = to.toRgb();
    return QColor(at(f.red(), g.red()), at(f.green(), g.green()), at(f.blue(), g.blue()));
}

} // namespace

qreal contrast(const QColor& a, const QColor& b)
{
    const qreal la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

QColor readableOn(const QColor& back, const QColor& wanted)
{
    return contrast(wanted, back) >= readableContrast ? wanted : extremeOn(back);
}

QColor greyedOn(const QColor& back, const QColor& wanted, const QColor& alsoOn)
{
    // Above the least: the thin slanted strokes of "x" and "/" are drawn
    // only partly covering their pixels, which shades them towards the
    // ground; they must still read.
    constexpr qreal aim = readableContrast + 1.5;
    auto reads = [&](const QColor& c) { return contrast(c, back) >= aim && (!alsoOn.isValid() || contrast(c, alsoOn) >= aim); };
    if (reads(wanted)) return wanted;
    const QColor extreme = extremeOn(back);
    for (int step = 1; step <= 20; ++step) {
        const QColor c = mixed(wanted, extreme, step / 20.0);
        if (reads(c)) return c;
    }
    return extreme;
}

QColor outlineOn(const QColor& window, const QColor& wanted)
{
    // A little above the least, as an edge drawn on a fractional pixel
    // (a scaled screen) is shaded towards its neighbours.
    constexpr qreal aim = outlineContrast + 0.3;
    if (contrast(wanted, window) >= aim) return wanted;
    const QColor extreme = extremeOn(window);
    for (int step = 1; step <= 20; ++step) {
        const QColor c = mixed(wanted, extreme, step / 20.0);
        if (contrast(c, window) >= aim) return c;
    }
    return extreme;
}

QColor backgroundFor(const QColor& fore, const QColor& wanted)
{
    return contrast(fore, wanted) >= readableContrast ? wanted : extremeOn(fore);
}

} // namespace valkalk
