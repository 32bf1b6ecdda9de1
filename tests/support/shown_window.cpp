// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/shown_window.h"

#include <QtTest>

namespace valkalk::test {

void ShownWindow::open(QtMessageBoxes* realBoxes, const std::function<void()>& beforeStart)
{
    w = makeWindowModel(dir.path(), realBoxes ? static_cast<MessageBoxes&>(*realBoxes) : boxes, clock);
    if (beforeStart) beforeStart();
    startUp(*w);
    view = std::make_unique<FormView>(w->form);
    if (realBoxes) realBoxes->setParent(view.get());
    view->showForm();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
}

QWindow* ShownWindow::window() const { return view->windowHandle(); }

QPoint ShownWindow::centreOf(const char* name) const
{
    QWidget* target = widget(name);
    return target->mapTo(view.get(), target->rect().center());
}

void ShownWindow::click(const char* name) { QTest::mouseClick(window(), Qt::LeftButton, {}, centreOf(name)); }

void ShownWindow::key(int qtKey, Qt::KeyboardModifiers mods) { QTest::keyClick(window(), Qt::Key(qtKey), mods); }

} // namespace valkalk::test
