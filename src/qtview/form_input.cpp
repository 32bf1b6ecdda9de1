// SPDX-License-Identifier: GPL-3.0-or-later
// FormView's input: the mouse, the keys it sees before its widgets do, the
// focus Qt moves, and the window's own close and activation; each goes to
// the form as the event the model knows. Its drawing is form_view.cpp.
#include "qtview/form_view.h"

#include "qtview/context_menu.h"
#include "qtview/control_widgets.h"
#include "qtview/key_translation.h"
#include "qtview/qt_text.h"
#include "qtview/tape_view.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

namespace valkalk {

void FormView::onFocusChanged(QWidget*, QWidget* now)
{
    showFocusMark();
    if (syncing_ || !now || now->window() != this) return;
    Control* c = controlFor(now);
    if (!c || c == form_.focused()) return;
    form_.setFocus(*c);
}

bool FormView::handleMouse(QEvent* event)
{
    auto* me = static_cast<QMouseEvent*>(event);
    Control* c = controlFor(childAt(me->position().toPoint()));
    if (me->button() == Qt::RightButton && c && c->enabled && !c->contextActions.empty()) {
        // The menu without a focus move: Qt would give the field the focus
        // first and run the model's focus handling (and its questions), and
        // a list would select the line under the mouse.
        if (event->type() == QEvent::MouseButtonPress) {
            QWidget* w = widgets_.value(c);
            std::int64_t line = -1;
            if (auto* v = qobject_cast<TapeView*>(w)) line = v->lineAt(v->viewport()->mapFrom(this, me->position().toPoint()));
            popUpContextMenu(*c, w, me->globalPosition().toPoint(), line);
        }
        return true;
    }
    if (event->type() == QEvent::MouseMove) {
        // A button held down looks pressed only while the pointer is on it.
        if (held_) held_->setDown(c && c == form_.pressed());
        return false;
    }
    if (me->button() != Qt::LeftButton) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        if (held_) held_->setDown(false);
        held_ = nullptr;
        if (!c) return false;
        // Focus move and any question its leave handling asks happen in
        // the model now, before Qt would move the focus itself.
        form_.press(*c);
        if (c->kind != ControlKind::Button) return false; // caret, list line, drop-down: Qt's
        auto* b = qobject_cast<QPushButton*>(widgets_.value(c));
        if (!b || !b->isEnabled()) return true;
        b->setDown(true);
        if (form_.pressed() == c) {
            held_ = b; // the click comes with the release
        } else {
            // A question came between press and click, which has run: the
            // release went to the box. Show the press for a moment.
            QTimer::singleShot(90, b, [b] { b->setDown(false); });
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!form_.pressed()) return false;
        if (held_) held_->setDown(false);
        held_ = nullptr;
        form_.release(c);
        return true;
    }
    case QEvent::MouseButtonDblClick:
        // Qt's double-click is the second press of two quick clicks, which
        // came as a press already. Only a control that handles a
        // double-click gets one, and its widget never sees it (a list
        // would select again the line the model has just let go).
        if (!c) return false;
        if (c->kind == ControlKind::Button) return true;
        if (c->onDblClick) {
            form_.doubleClick(*c);
            return true;
        }
        return false;
    default: return false;
    }
}

bool FormView::eventFilter(QObject* watched, QEvent* event)
{
    // Only what arrives at this window, before Qt routes it to a child.
    if (watched != windowHandle()) return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        previewKey(*key);
        const bool menuKey = key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier);
        if (menuKey && form_.focused() && !form_.focused()->contextActions.empty())
            popUpFromKeyboard(*form_.focused(), widgets_.value(form_.focused()));
        if (key->matches(QKeySequence::Copy) && form_.focused() && !form_.focused()->takesText()) copyFrom(*form_.focused());
        return false; // never consumed: the focused control gets it next
    }
    case QEvent::KeyRelease: previewKey(*static_cast<QKeyEvent*>(event)); return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: return handleMouse(event);
    default: return false;
    }
}

// Ctrl+C where no text is edited: the control's own copy (the tape's line,
// a display row's value), as its menu offers it.
void FormView::copyFrom(Control& c)
{
    const std::int64_t line = c.kind == ControlKind::ListBox ? c.selected : -1;
    for (const ContextAction& a : c.contextActions)
        if (a.copies && (!a.needsLine || line >= 0)) return a.run(line);
}

void FormView::previewKey(const QKeyEvent& key)
{
    // A held key's repeats come as a release and a press each on X11: the
    // presses are the repeats, the releases never happened.
    if (key.type() == QEvent::KeyRelease) {
        if (!key.isAutoRepeat()) form_.keyUp(virtualKeyCode(key));
        return;
    }
    // Every key, one with no code here included: a key between Ctrl's
    // press and release makes it a shortcut's Ctrl, not "=".
    form_.keyDown(virtualKeyCode(key), typedCharacter(key), isKeypadKey(key));
}

void FormView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The desktop's palette changed: every pair is chosen again.
    if (event->type() == QEvent::PaletteChange) {
        // Each gets a palette of its own here: Qt tells the window before
        // its children, and a shared one would still be the old one when
        // the focus mark reads its ground.
        for (auto it = widgets_.cbegin(); it != widgets_.cend(); ++it) applyColours(*it.key(), it.value());
        showFocusMark();
    }
}

void FormView::closeEvent(QCloseEvent* event)
{
    // Closed from the frame: the model lets the focus leave first, whose
    // handling may ask a question, and ends the window its own way.
    event->ignore();
    if (closing_) return;
    closing_ = true;
    form_.close();
    closing_ = false;
    if (!form_.onClose && form_.shown()) {
        form_.setShown(false);
        hide();
        QApplication::quit();
    }
}

} // namespace valkalk
