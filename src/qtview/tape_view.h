// SPDX-License-Identifier: GPL-3.0-or-later
// A list box that draws only the lines in sight, asking its control for
// each as it draws it. A tape of ten million lines then costs what one of
// ten does: to show, to scroll and to add a line to. (Qt's list view keeps
// a position for every row, about 8 bytes and a pass over all rows each
// time one is added: half a second per line at ten million.)
//
// The scroll bar counts lines, up to 2^30 of them; a longer list maps the
// bar onto its lines evenly, so every part of it can still be reached.
#pragma once

#include "forms/control.h"
#include "qtview/qt_text.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <cstdint>

namespace valkalk {

class TapeView : public QAbstractScrollArea {
    Q_OBJECT
public:
    TapeView(const Control& list, QWidget* parent);
    ~TapeView() override;

    std::int64_t lineCount() const { return list_.lines.count(); }
    QString lineText(std::int64_t line) const { return qs(list_.lines.line(line)); }
    std::int64_t selectedLine() const { return list_.selected; }
    int lineHeight() const;
    std::int64_t topLine() const { return top_; }
    int rowsInSight() const; // whole lines the list shows
    // Where a line is drawn, in the viewport's coordinates (perhaps outside it).
    QRect lineRect(std::int64_t line) const;
    std::int64_t lineAt(QPoint inViewport) const; // -1 where no line is drawn
    // The font a line is drawn in: the list's own, or a little smaller
    // for a line wider than the room; and whether the line then shows whole.
    QFont lineFont(const QString& text, int room) const;
    bool lineFitsWhole(std::int64_t line) const;
    // The least scrolling that brings the line wholly into sight.
    void scrollToLine(std::int64_t line);
    void scrollToEnd();

    // The control's lines or its selection changed.
    void linesChanged();
    void selectionChanged();
    void lineAppended();                 // after linesChanged: one line more at the end
    void lineRemoved(std::int64_t line); // after linesChanged: that line taken off
    void linesReplaced();                // after linesChanged: every line new

    // The list items a screen reader was given, by line (see accessibility.h).
    QHash<std::int64_t, unsigned>& accessibleLines() { return accessibleLines_; }

signals:
    void lineChosen(std::int64_t line); // by a click or a key

protected:
    bool event(QEvent* event) override;           // the list's own frame
    void paintEvent(QPaintEvent* event) override; // its lines, on the viewport
    bool viewportEvent(QEvent* event) override;   // a line's tooltip
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    std::int64_t maxTop() const;
    int toBar(std::int64_t top) const;
    std::int64_t fromBar(int value) const;
    void setTop(std::int64_t top);
    void updateBar();

    const Control& list_;
    std::int64_t top_ = 0; // the first line in sight
    int settingBar_ = 0;   // >0 while the bar follows top_
    QHash<std::int64_t, unsigned> accessibleLines_;
};

} // namespace valkalk
