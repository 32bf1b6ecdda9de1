// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtview/context_menu.h"

#include <QLineEdit>
#include <QMenu>

namespace valkalk {

void popUpContextMenu(Control& c, QWidget* w, QPoint at, std::int64_t line)
{
    auto* edit = qobject_cast<QLineEdit*>(w);
    QMenu* menu = edit ? edit->createStandardContextMenu() : new QMenu(w);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (edit) menu->addSeparator();
    for (const ContextAction& a : c.contextActions) {
        QAction* action = menu->addAction(QString::fromStdString(a.caption));
        action->setEnabled(!a.needsLine || line >= 0);
        // Queued: the menu is closed and gone from the screen before the
        // handler runs (and may open a box of its own).
        QObject::connect(action, &QAction::triggered, w, [run = a.run, line] { run(line); }, Qt::QueuedConnection);
    }
    menu->popup(at);
}

} // namespace valkalk
