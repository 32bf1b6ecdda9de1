// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtview/context_menu.h"

#include "qtview/accessibility.h"
#include "qtview/qt_text.h"
#include "qtview/tape_view.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>

namespace valkalk {

namespace {

// A text field's usual menu without its hints of Ctrl shortcuts: in this
// window Ctrl is "=" (the key table takes it before the field does), so
// Ctrl+C in a rate field would close the sum, not copy.
QMenu* editMenu(QLineEdit* edit)
{
    QMenu* menu = edit->createStandardContextMenu();
    for (QAction* a : menu->actions())
        if (const qsizetype tab = a->text().indexOf('\t'); tab >= 0) a->setText(a->text().left(tab));
    return menu;
}

} // namespace

void offerEditMenu(QLineEdit* edit)
{
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(edit, &QWidget::customContextMenuRequested, edit, [edit](QPoint at) {
        QMenu* menu = editMenu(edit);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(edit->mapToGlobal(at));
    });
}

void popUpContextMenu(Control& c, QWidget* w, QPoint at, std::int64_t line)
{
    auto* edit = qobject_cast<QLineEdit*>(w);
    QMenu* menu = edit ? editMenu(edit) : new QMenu(w);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (edit) menu->addSeparator();
    for (const ContextAction& a : c.contextActions) {
        QAction* action = menu->addAction(qs(a.caption));
        action->setEnabled(!a.needsLine || line >= 0);
        // Queued: the menu is closed and gone from the screen before the
        // handler runs (and may open a box of its own).
        QObject::connect(
            action, &QAction::triggered, w, [run = a.run, line] { run(line); }, Qt::QueuedConnection);
    }
    menu->popup(at);
    // Opened by the keys, the first entry that can be chosen is the active
    // one, so that Return takes it (as it is the one a listener hears).
    if (QGuiApplication::mouseButtons() == Qt::NoButton)
        for (QAction* a : menu->actions())
            if (a->isEnabled() && !a->isSeparator()) {
                menu->setActiveAction(a);
                break;
            }
    // Qt tells a screen reader nothing of a menu until an entry is chosen
    // with the keys: its opening is said, with its first entry.
    if (const QList<QAction*> entries = menu->actions(); !entries.isEmpty()) {
        const QString first = QString(entries.first()->text()).remove(u'&');
        announce(w, QStringLiteral("%1, meny: %2%3")
                        .arg(w->accessibleName(), first,
                             entries.first()->isEnabled() ? QString() : QStringLiteral(" (ikke tilgjengelig)")));
    }
}

void popUpFromKeyboard(Control& c, QWidget* w)
{
    if (!w || !w->isVisible()) return;
    QPoint at = w->rect().center();
    std::int64_t line = -1;
    if (auto* v = qobject_cast<TapeView*>(w); v && v->selectedLine() >= 0) {
        line = v->selectedLine();
        const QRect r = v->lineRect(line).intersected(v->viewport()->rect());
        if (!r.isEmpty()) at = v->viewport()->mapTo(w, r.bottomLeft());
    }
    popUpContextMenu(c, w, w->mapToGlobal(at), line);
}

} // namespace valkalk
