// SPDX-License-Identifier: GPL-3.0-or-later
// Palettes the look tests try besides the default, and how well a drawn
// text reads on its ground.
#pragma once

#include "qtview/colours.h"

#include <QImage>
#include <QPalette>
#include <QRect>

#include <algorithm>
#include <map>

namespace valkalk::test {

// qt6ct's "darker" scheme, as a desktop with a dark theme gives it.
inline QPalette darkPalette()
{
    const char* roles[] = {"#ffffff", "#424245", "#979797", "#5e5c5b", "#302f2e", "#4a4947", "#ffffff",
                           "#ffffff", "#ffffff", "#3d3d3d", "#222020", "#e7e4e0", "#12608a", "#f9f9f9",
                           "#0986d3", "#a70b06", "#5c5b5a", "#ffffff", "#3f3f36", "#ffffff"};
    QPalette p;
    for (int role = 0; role < 20; ++role)
        for (auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            p.setColor(g, QPalette::ColorRole(role), QColor(roles[role]));
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText})
        p.setColor(QPalette::Disabled, role, QColor("#808080"));
    return p;
}

// A high-contrast theme: black window and fields, white text and edges,
// yellow highlight.
inline QPalette highContrastPalette()
{
    const QColor black(0, 0, 0), white(255, 255, 255), yellow(255, 255, 0), grey(160, 160, 160);
    QPalette p(white, black, white, white, white, white, white, black, black);
    for (auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(g, QPalette::Highlight, yellow);
        p.setColor(g, QPalette::HighlightedText, black);
        p.setColor(g, QPalette::Button, black);
        p.setColor(g, QPalette::ButtonText, white);
    }
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) p.setColor(QPalette::Disabled, role, grey);
    return p;
}

// The contrast of a text with its ground, on the drawn pixels: the ground
// is the commonest colour of the room, the text the pixel that stands out
// most from it (drawn without antialiasing, a glyph is its full colour).
struct Reading {
    qreal ratio = 0;
    QColor ink, ground;
};

inline Reading readingOf(const QImage& image, const QRect& room)
{
    std::map<QRgb, int> seen;
    for (int y = room.top(); y <= room.bottom(); ++y)
        for (int x = room.left(); x <= room.right(); ++x) ++seen[image.pixel(x, y)];
    Reading r;
    r.ground = QColor(std::max_element(seen.begin(), seen.end(), [](auto& a, auto& b) { return a.second < b.second; })->first);
    for (const auto& [rgb, count] : seen)
        if (const qreal c = contrast(QColor(rgb), r.ground); c > r.ratio) {
            r.ratio = c;
            r.ink = QColor(rgb);
        }
    return r;
}

} // namespace valkalk::test
