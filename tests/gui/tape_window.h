// SPDX-License-Identifier: GPL-3.0-or-later
// The window with real paper behind its tape, as the tape's window tests
// use it: the real clipboard and print and save code, only the save
// dialog's answer supplied; the tape's menu opened by a real right click
// and its entries chosen by real clicks.
#pragma once

#include "qtview/qt_services.h"
#include "qtview/tape_paper.h"
#include "qtview/tape_view.h"
#include "support/shown_window.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QtTest>

#include <string>

namespace valkalk::test {

// What the window is given for its paper: made before it, ended after it.
struct Paper {
    QtClipboard clipboard;
    QtTapeOutput paper;
    SaveTarget target; // the save dialog's answer
    int dialogs = 0;
};

struct TapeWindow : Paper, ShownWindow {
    explicit TapeWindow(const std::string& journal = {}) : ShownWindow(Unopened {})
    {
        if (!journal.empty()) dir.write("forste.dad", journal);
        open(nullptr, [this] {
            w->tapeMenu.clipboard = &clipboard;
            w->tapeMenu.output = &paper;
            paper.chooseTarget = [this](QWidget*, const QString&) {
                ++dialogs;
                return target;
            };
        });
        paper.setParent(view.get());
        QGuiApplication::clipboard()->clear();
    }
    TapeView* tape() { return static_cast<TapeView*>(view->widgetFor(*w->tape)); }
    QPoint lineAt(int row)
    {
        const QRect r = tape()->lineRect(row);
        return tape()->viewport()->mapTo(view.get(), r.center());
    }
    // A real right click; the menu it opened.
    QMenu* menuAt(QPoint at)
    {
        QTest::mouseClick(window(), Qt::RightButton, {}, at);
        QMenu* menu = nullptr;
        return QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; })
                   ? menu
                   : nullptr;
    }
    static QStringList captions(QMenu* menu)
    {
        QStringList out;
        for (QAction* a : menu->actions()) out << a->text() + (a->isEnabled() ? "" : " (av)");
        return out;
    }
    // A real click on an entry; its handler runs once the menu is gone.
    static void choose(QMenu* menu, const QString& caption)
    {
        for (QAction* a : menu->actions())
            if (a->text() == caption) QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
    }
    void chooseOnTape(const QString& caption, int row)
    {
        QMenu* menu = menuAt(lineAt(row));
        QVERIFY(menu);
        choose(menu, caption);
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }
    QString clipboardText() { return QGuiApplication::clipboard()->text(); }
    std::string tapeText()
    {
        std::string text;
        for (int i = 0; i < w->tapeCount(); ++i) text += w->tapeLine(i) + "\n";
        return text;
    }
};

} // namespace valkalk::test
