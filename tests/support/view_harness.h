// SPDX-License-Identifier: GPL-3.0-or-later
// The scenario actions as a person gives them to the real Qt window: mouse
// presses, releases and double-clicks through the window at a quick
// clicking pace (Qt makes two quick clicks on one spot a double-click),
// real key events through the window, real message boxes answered with
// their access keys. What is checked is what the widgets show.
#pragma once

#include "qtview/form_view.h"
#include "qtview/qt_services.h"
#include "support/scenario.h"

#include <QEvent>
#include <QPoint>
#include <QPointer>

class QWidget;

namespace valkalk::test {

// Real modal boxes, answered the way the script says by the key a user
// would press: J for Ja, N for Nei, Enter for OK. Every box is recorded
// in the script's boxes as the core's fake records it.
class KeyAnsweredBoxes : public QtMessageBoxes {
public:
    explicit KeyAnsweredBoxes(ScriptedBoxes& script) : script_(script) {}
    std::vector<std::string> wrongAnswers; // the key did not give the scripted answer

protected:
    BoxAnswer present(const std::string& text, const std::string& title, BoxIcon icon, BoxButtons buttons) override;

private:
    ScriptedBoxes& script_;
};

class ViewHarness : public Harness {
public:
    ViewHarness();
    ~ViewHarness() override;

    void start(bool shown = true) override;
    std::string text(const std::string& name) override;
    std::vector<std::string> tape() const override;
    std::int64_t selectedLine() const override;

    KeyAnsweredBoxes realBoxes;
    std::unique_ptr<FormView> view;
    int doubleClicksSeen = 0; // Qt's double-click events at the window

    QWidget* widget(const std::string& name) { return view->widgetFor(c(name)); }
    // A point of a control, in the window's coordinates.
    QPoint centreOf(Control& c) const;

    // Mouse events as the platform gives them, with their own timestamps.
    void mouse(QEvent::Type type, QPoint at);
    void mouseClick(QPoint at);

protected:
    void click(Control& c) override;
    void drag(Control& from, Control& to) override;
    void doubleClick(Control& c) override;
    void selectLine(Control& list, int line) override;
    void pick(Control& combo, int index) override;
    void key(Key k, KeyStroke stroke) override;
    void shortcut(char letter) override;
    void typeKey(char typed) override;
    void typeInto(Control& c, const std::string& text) override;
    void focus(Control& c) override;

private:
    QPoint lineAt(Control& list, int line) const;
    ulong time_ = 0;
    QPoint last_ {-100, -100};
    QObject* counter_ = nullptr;
    bool held_ = false;
};

} // namespace valkalk::test
