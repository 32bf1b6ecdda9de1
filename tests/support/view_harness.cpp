// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/view_harness.h"

#include "qtview/key_translation.h"
#include "qtview/tape_view.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleHints>
#include <QTimer>
#include <QtTest>

namespace valkalk::test {

namespace {

class DoubleClickCounter : public QObject {
public:
    DoubleClickCounter(QWindow* window, int& count) : window_(window), count_(count) {}
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == window_ && e->type() == QEvent::MouseButtonDblClick) ++count_;
        return false;
    }

private:
    QWindow* window_;
    int& count_;
};

// The Qt key, and whether it is the keypad's, that gives a key-table code.
std::pair<int, bool> qtKeyFor(int code)
{
    static const int keypadKeys[] = {Qt::Key_0,      Qt::Key_1,    Qt::Key_2,     Qt::Key_3,        Qt::Key_4,
                                     Qt::Key_5,      Qt::Key_6,    Qt::Key_7,     Qt::Key_8,        Qt::Key_9,
                                     Qt::Key_Period, Qt::Key_Plus, Qt::Key_Minus, Qt::Key_Asterisk, Qt::Key_Slash};
    for (int k : keypadKeys)
        if (virtualKeyCode(k, true) == code) return {k, true};
    for (int k = Qt::Key_Space; k <= Qt::Key_Z; ++k)
        if (virtualKeyCode(k, false) == code) return {k, false};
    for (int k = Qt::Key_Escape; k <= Qt::Key_F24; ++k)
        if (virtualKeyCode(k, false) == code) return {k, false};
    return {0, false};
}

// Quick clicking: well inside the platform's double-click interval.
int quickStep() { return qMax(1, QGuiApplication::styleHints()->mouseDoubleClickInterval() / 10); }

ulong mouseClock = 1000000; // mouse timestamps, rising across windows

} // namespace

BoxAnswer KeyAnsweredBoxes::present(const std::string& text, const std::string& title, BoxIcon icon, BoxButtons buttons)
{
    const BoxAnswer planned = script_.show(text, title, icon, buttons);
    const Qt::Key key = planned == BoxAnswer::FetchToday       ? Qt::Key_H
                        : planned == BoxAnswer::FetchOtherDate ? Qt::Key_A
                        : buttons != BoxButtons::YesNo         ? Qt::Key_Return
                        : planned == BoxAnswer::Yes            ? Qt::Key_J
                                                               : Qt::Key_N;
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, key] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            QTest::keyClick(box, key);
        }
    });
    timer->start(5);
    const BoxAnswer got = QtMessageBoxes::present(text, title, icon, buttons);
    if (got != planned && buttons != BoxButtons::Ok) wrongAnswers.push_back(title);
    return got;
}

ViewHarness::ViewHarness() : realBoxes(boxes) {}

ViewHarness::~ViewHarness()
{
    if (counter_) qApp->removeEventFilter(counter_);
    delete counter_;
    view.reset();
}

void ViewHarness::start(bool)
{
    w = makeWindowModel(dir.path(), realBoxes, clock);
    startUp(*w);
    view = std::make_unique<FormView>(w->form);
    realBoxes.setParent(view.get());
    view->showForm();
    if (!QTest::qWaitForWindowExposed(view.get())) throw std::runtime_error("the window was never shown");
    // Installed after the view's own filter, so it sees every event first.
    counter_ = new DoubleClickCounter(view->windowHandle(), doubleClicksSeen);
    qApp->installEventFilter(counter_);
    mouseClock += 10000; // far from the last window's clicks
    time_ = mouseClock;
}

std::string ViewHarness::text(const std::string& name)
{
    QWidget* x = widget(name);
    QString t;
    if (auto* l = qobject_cast<QLabel*>(x))
        t = l->text();
    else if (auto* e = qobject_cast<QLineEdit*>(x))
        t = e->text();
    else if (auto* cb = qobject_cast<QComboBox*>(x))
        t = cb->currentText();
    else if (auto* b = qobject_cast<QPushButton*>(x))
        t = b->text().replace("&&", "&");
    else
        return Harness::text(name);
    return t.toStdString();
}

std::vector<std::string> ViewHarness::tape() const
{
    auto* v = static_cast<TapeView*>(view->widgetFor(*w->tape));
    std::vector<std::string> lines;
    for (std::int64_t i = 0; i < v->lineCount(); ++i) lines.push_back(v->lineText(i).toStdString());
    return lines;
}

std::int64_t ViewHarness::selectedLine() const { return static_cast<TapeView*>(view->widgetFor(*w->tape))->selectedLine(); }

QPoint ViewHarness::centreOf(Control& c) const
{
    QWidget* x = view->widgetFor(c);
    return x->mapTo(view.get(), x->rect().center());
}

void ViewHarness::mouse(QEvent::Type type, QPoint at)
{
    if (type == QEvent::MouseButtonPress) held_ = true;
    if (type == QEvent::MouseButtonRelease) held_ = false;
    QWindow* win = view->windowHandle();
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    qt_handleMouseEvent(win, at, win->mapToGlobal(QPointF(at)), held_ ? Qt::LeftButton : Qt::NoButton, button, type, {},
                        static_cast<int>(time_));
    time_ += static_cast<ulong>(quickStep());
    mouseClock = time_;
    last_ = at;
    qApp->processEvents();
}

void ViewHarness::mouseClick(QPoint at)
{
    if (at != last_) mouse(QEvent::MouseMove, at);
    mouse(QEvent::MouseButtonPress, at);
    mouse(QEvent::MouseButtonRelease, at);
}

void ViewHarness::click(Control& c) { mouseClick(centreOf(c)); }

void ViewHarness::drag(Control& from, Control& to)
{
    mouse(QEvent::MouseMove, centreOf(from));
    mouse(QEvent::MouseButtonPress, centreOf(from));
    mouse(QEvent::MouseMove, centreOf(to));
    mouse(QEvent::MouseButtonRelease, centreOf(to));
}

QPoint ViewHarness::lineAt(Control& list, int line) const
{
    auto* v = static_cast<TapeView*>(view->widgetFor(list));
    v->scrollToLine(line); // the user scrolls it into sight
    return v->viewport()->mapTo(view.get(), v->lineRect(line).center());
}

void ViewHarness::doubleClick(Control& c)
{
    // Two clicks of their own: not the second half of a click just before.
    time_ += static_cast<ulong>(2 * QGuiApplication::styleHints()->mouseDoubleClickInterval());
    QPoint at = centreOf(c);
    if (auto* v = qobject_cast<TapeView*>(view->widgetFor(c))) {
        if (c.selected >= 0) {
            at = lineAt(c, static_cast<int>(c.selected));
        } else if (!c.lines.empty()) {
            // Below the last line, where a double-click finds no line.
            const QRect last = v->lineRect(c.lines.count() - 1);
            if (last.bottom() + 4 < v->viewport()->height())
                at = v->viewport()->mapTo(view.get(), QPoint(last.center().x(), last.bottom() + 4));
        }
    }
    mouseClick(at);
    mouseClick(at); // Qt makes the second press a double-click
}

void ViewHarness::selectLine(Control& list, int line) { mouseClick(lineAt(list, line)); }

void ViewHarness::pick(Control& combo, int index)
{
    auto* cb = static_cast<QComboBox*>(view->widgetFor(combo));
    mouseClick(cb->mapTo(view.get(), QPoint(cb->width() - 5, cb->height() / 2))); // the arrow opens the list
    if (!cb->view()->isVisible()) throw std::runtime_error("the drop-down list did not open");
    // The open list takes no release within a double-click interval.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    const QRect item = cb->view()->visualRect(cb->model()->index(index, 0));
    QTest::mouseClick(cb->view()->viewport(), Qt::LeftButton, {}, item.center());
}

void ViewHarness::key(Key k, KeyStroke stroke)
{
    auto [qtKey, keypad] = qtKeyFor(k.code);
    if (!qtKey) return; // no key gives this code here (the keypad's separator)
    keypad = keypad || k.keypad;
    const Qt::KeyboardModifiers mods = keypad ? Qt::KeypadModifier : Qt::NoModifier;
    QWindow* to = view->windowHandle();
    if (stroke == KeyStroke::Both)
        QTest::keyClick(to, Qt::Key(qtKey), mods);
    else if (stroke == KeyStroke::Down)
        QTest::keyPress(to, Qt::Key(qtKey), mods);
    else
        QTest::keyRelease(to, Qt::Key(qtKey), mods);
}

void ViewHarness::shortcut(char letter)
{
    QWindow* to = view->windowHandle();
    QTest::keyPress(to, Qt::Key_Control);
    QTest::keyClick(to, Qt::Key(Qt::Key_A + (letter - 'a')), Qt::ControlModifier);
    QTest::keyRelease(to, Qt::Key_Control, Qt::ControlModifier);
}

void ViewHarness::typeKey(char typed) { QTest::keyClick(view->windowHandle(), typed); }

void ViewHarness::typeInto(Control& c, const std::string& text)
{
    QWidget* x = view->widgetFor(c);
    QLineEdit* e = qobject_cast<QLineEdit*>(x);
    if (auto* cb = qobject_cast<QComboBox*>(x)) e = cb->lineEdit();
    if (!e) throw std::invalid_argument("no text to type into in " + c.name);
    // Typed over the whole text, as after a drag over it. Into the
    // focused field through the window; elsewhere straight to the field,
    // which moves no focus, as the core's type does not.
    e->selectAll();
    const bool focused = e->hasFocus() || (x->hasFocus() && e != x);
    if (text.empty()) {
        QTest::keyClick(e, Qt::Key_Delete); // a Delete the key preview does not see
        return;
    }
    for (QChar ch : QString::fromStdString(text)) {
        if (ch.unicode() < 128 && focused)
            QTest::keyClick(view->windowHandle(), static_cast<char>(ch.unicode()));
        else if (ch.unicode() < 128)
            QTest::keyClick(e, static_cast<char>(ch.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

void ViewHarness::focus(Control& c)
{
    QWidget* x = view->widgetFor(c);
    if (qobject_cast<QLineEdit*>(x) || qobject_cast<QComboBox*>(x)) {
        // A field is focused by clicking into it.
        mouseClick(x->mapTo(view.get(), QPoint(x->width() / 4, x->height() / 2)));
    } else {
        x->setFocus(Qt::TabFocusReason); // a button, by the keyboard
        qApp->processEvents();
    }
}

std::unique_ptr<Harness> makeHarness() { return std::make_unique<ViewHarness>(); }

} // namespace valkalk::test
