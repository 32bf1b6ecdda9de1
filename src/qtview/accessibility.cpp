// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtview/accessibility.h"

#include "qtview/control_widgets.h"
#include "qtview/tape_view.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFocusFrame>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace valkalk {

namespace {

// One line of the tape as a list item. Items are made when a screen
// reader asks for them, and forgotten when the lines shift.
class TapeLineItem : public QAccessibleInterface {
public:
    TapeLineItem(TapeView* tape, std::int64_t line) : tape_(tape), line_(line) {}
    TapeView* tape() const { return tape_; }
    std::int64_t line() const { return line_; }
    void moveUp() { --line_; } // a line above it was taken off

    bool isValid() const override { return tape_ && line_ < tape_->lineCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return tape_ ? tape_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override
    {
        return tape_ ? QAccessible::queryAccessibleInterface(tape_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? spokenLine(tape_->lineText(line_)) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid()) return {};
        const QRect r = tape_->lineRect(line_).intersected(tape_->viewport()->rect());
        return QRect(tape_->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.focusable = true;
        const bool current = line_ == tape_->selectedLine();
        s.selected = current;
        s.focused = current && tape_->hasFocus();
        s.offscreen = line_ < tape_->topLine() || line_ >= tape_->topLine() + tape_->rowsInSight();
        return s;
    }

private:
    QPointer<TapeView> tape_;
    std::int64_t line_;
};

// A screen reader may walk a long tape: only so many items are kept.
constexpr qsizetype keptItems = 4096;

QAccessibleInterface* lineItem(TapeView* tape, std::int64_t line)
{
    QHash<std::int64_t, unsigned>& ids = tape->accessibleLines();
    if (auto it = ids.constFind(line); it != ids.constEnd())
        if (QAccessibleInterface* known = QAccessible::accessibleInterface(it.value())) return known;
    if (ids.size() >= keptItems) tapeLinesReplaced(tape);
    auto* item = new TapeLineItem(tape, line);
    ids.insert(line, QAccessible::registerAccessibleInterface(item));
    return item;
}

class TapeList : public QAccessibleWidget {
public:
    explicit TapeList(TapeView* tape) : QAccessibleWidget(tape, QAccessible::List) {}
    TapeView* tape() const { return static_cast<TapeView*>(widget()); }

    int childCount() const override { return static_cast<int>(std::min<std::int64_t>(tape()->lineCount(), INT_MAX)); }
    QAccessibleInterface* child(int index) const override
    {
        return index >= 0 && index < childCount() ? lineItem(tape(), index) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto* item = child && child->role() == QAccessible::ListItem ? dynamic_cast<const TapeLineItem*>(child) : nullptr;
        return item && item->tape() == tape() && item->line() <= INT_MAX ? static_cast<int>(item->line()) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const std::int64_t line = tape()->lineAt(tape()->viewport()->mapFromGlobal(QPoint(x, y)));
        return line >= 0 && line <= INT_MAX ? lineItem(tape(), line) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        const std::int64_t line = tape()->selectedLine();
        return tape()->hasFocus() && line >= 0 && line <= INT_MAX ? lineItem(tape(), line) : nullptr;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.focusable = true;
        return s;
    }
};

// A text to be read, not edited: its name says which, its text what it
// shows.
class ReadOnlyText : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    ReadOnlyText(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}
    virtual QString value() const = 0;

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) return value();
        return QAccessibleWidget::text(t);
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // Read only, no caret, no selection.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override { return value().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(value().size()); }
    QRect characterRect(int) const override { return rect(); }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override
    {
        *start = 0;
        *end = characterCount();
        return {};
    }
};

// A display row or the result.
class ValueText : public ReadOnlyText {
public:
    explicit ValueText(QLabel* label) : ReadOnlyText(label, QAccessible::StaticText) {}
    QString value() const override { return static_cast<QLabel*>(widget())->text(); }
};

// A notice line: text the program writes for the user to read, which
// the Tab key reaches only while it holds some.
class NoticeText : public ReadOnlyText {
public:
    explicit NoticeText(QLineEdit* line) : ReadOnlyText(line, QAccessible::EditableText) {}
    QString value() const override { return static_cast<QLineEdit*>(widget())->text(); }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.editable = false;
        s.focusable = widget()->focusPolicy() != Qt::NoFocus;
        return s;
    }
};

// An editable drop-down keeps the name it was given (Qt names one on
// Linux by the text it shows); the text is its value.
class NamedCombo : public QAccessibleWidget {
public:
    explicit NamedCombo(ChoiceCombo* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}
    ChoiceCombo* combo() const { return static_cast<ChoiceCombo*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) return combo()->currentText();
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return 2; }
    QAccessibleInterface* child(int index) const override
    {
        if (index == 0) return QAccessible::queryAccessibleInterface(combo()->view());
        if (index == 1) return QAccessible::queryAccessibleInterface(combo()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child) return -1;
        if (child->object() == combo()->view()) return 0;
        if (child->object() == combo()->lineEdit()) return 1;
        return -1;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = true;
        s.expandable = true;
        s.expanded = combo()->view()->isVisible();
        s.collapsed = !s.expanded;
        return s;
    }
    QStringList actionNames() const override { return {showMenuAction()}; }
    void doAction(const QString& name) override
    {
        if (name != showMenuAction()) return;
        if (combo()->view()->isVisible())
            combo()->hidePopup();
        else
            combo()->showPopup();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

class Notification : public QAccessibleWidget {
public:
    explicit Notification(Announcer* a) : QAccessibleWidget(a, QAccessible::Notification) {}
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? static_cast<Announcer*>(widget())->said() : QString();
    }
};

// The window as a frame of the controls a user can meet: a hidden control
// (the entry buffer, a note not yet shown) is left out, as it is to the eye.
class WindowFrame : public QAccessibleWidget {
public:
    explicit WindowFrame(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

    QWidgetList shown() const
    {
        QWidgetList out;
        for (QObject* o : widget()->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w && !w->isWindow() && !w->isHidden() && !qobject_cast<QFocusFrame*>(w) && !qobject_cast<QMenu*>(w)) out << w;
        }
        return out;
    }
    int childCount() const override { return static_cast<int>(shown().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QWidgetList children = shown();
        return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children.at(index)) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        auto* w = child ? qobject_cast<QWidget*>(child->object()) : nullptr;
        return w ? static_cast<int>(shown().indexOf(w)) : -1;
    }
};

// Qt tells of a field's caret and selection as the field takes the focus,
// before it tells of the focus itself; a screen reader told of a caret in
// a field it has not heard focused moves on without a word (Orca leaves an
// empty field unread). Those events wait for the focus and follow it.
struct FocusOrder {
    QPointer<QObject> told;    // the last object whose focus was told
    QPointer<QWidget> heldFor; // whose caret or selection waits
    bool caret = false, selection = false;
};
FocusOrder& focusOrder()
{
    static FocusOrder order;
    return order;
}

void toScreenReader(QAccessibleEvent* e);

void orderedUpdate(QAccessibleEvent* e)
{
    FocusOrder& o = focusOrder();
    const QAccessible::Event type = e->type();
    if (type == QAccessible::TextCaretMoved || type == QAccessible::TextSelectionChanged) {
        auto* w = qobject_cast<QWidget*>(e->object());
        QWidget* focus = QApplication::focusWidget();
        if (w && focus && (focus == w || focus->isAncestorOf(w)) && o.told != focus) {
            if (o.heldFor != w) o.caret = o.selection = false;
            o.heldFor = w;
            (type == QAccessible::TextCaretMoved ? o.caret : o.selection) = true;
            return;
        }
    }
    toScreenReader(e);
    if (type != QAccessible::Focus) return;
    o.told = e->object();
    QWidget* held = o.heldFor;
    if (!held || !e->object() || (held != e->object() && !static_cast<QWidget*>(e->object())->isAncestorOf(held))) return;
    o.heldFor = nullptr;
    QAccessibleTextInterface* text =
        QAccessible::queryAccessibleInterface(held) ? QAccessible::queryAccessibleInterface(held)->textInterface() : nullptr;
    if (!text) return;
    if (o.selection && text->selectionCount() > 0) {
        int start = 0, end = 0;
        text->selection(0, &start, &end);
        QAccessibleTextSelectionEvent selected(held, start, end);
        toScreenReader(&selected);
    }
    if (o.caret) {
        QAccessibleTextCursorEvent moved(held, text->cursorPosition());
        toScreenReader(&moved);
    }
}

// Qt's own way to the screen reader, past the handler above.
void toScreenReader(QAccessibleEvent* e)
{
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(e);
    QAccessible::installUpdateHandler(orderedUpdate);
}

QAccessibleInterface* factory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType()) return nullptr;
    auto* w = static_cast<QWidget*>(object);
    if (className == QLatin1String("valkalk::FormView")) return new WindowFrame(w);
    if (className == QLatin1String("valkalk::TapeView")) return new TapeList(static_cast<TapeView*>(w));
    if (className == QLatin1String("valkalk::ValueLabel")) return new ValueText(static_cast<QLabel*>(w));
    if (auto* line = qobject_cast<QLineEdit*>(w); line && line->isReadOnly() && className == QLatin1String("valkalk::FieldEdit"))
        return new NoticeText(line);
    if (className == QLatin1String("valkalk::ChoiceCombo")) return new NamedCombo(static_cast<ChoiceCombo*>(w));
    if (className == QLatin1String("valkalk::Announcer")) return new Notification(static_cast<Announcer*>(w));
    return nullptr;
}

} // namespace

void announce(QWidget* inWindow, const QString& text)
{
    if (auto* announcer = inWindow ? inWindow->window()->findChild<Announcer*>() : nullptr) announcer->say(text);
}

void installAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        QAccessible::installUpdateHandler(orderedUpdate);
        return true;
    }();
    (void)installed;
}

void tapeLineAdded(TapeView* tape)
{
    const std::int64_t last = tape->lineCount() - 1;
    // Qt passes on no event while no screen reader listens: no item either.
    if (!QAccessible::isActive() || last < 0 || last > INT_MAX) return;
    QAccessibleEvent added(lineItem(tape, last), QAccessible::ObjectCreated);
    QAccessible::updateAccessibility(&added);
}

void tapeLinesReplaced(TapeView* tape)
{
    QHash<std::int64_t, unsigned>& ids = tape->accessibleLines();
    for (unsigned id : std::as_const(ids)) QAccessible::deleteAccessibleInterface(id);
    ids.clear();
}

void tapeLineRemoved(TapeView* tape, std::int64_t line)
{
    // The items below it move up a line and stay the same items, so that
    // a screen reader still finds the line it was told of.
    QHash<std::int64_t, unsigned>& ids = tape->accessibleLines();
    QHash<std::int64_t, unsigned> kept;
    for (auto it = ids.cbegin(); it != ids.cend(); ++it) {
        auto* item = static_cast<TapeLineItem*>(QAccessible::accessibleInterface(it.value()));
        if (it.key() == line || !item) {
            QAccessible::deleteAccessibleInterface(it.value());
            continue;
        }
        if (it.key() > line) item->moveUp();
        kept.insert(item->line(), it.value());
    }
    ids.swap(kept);
}

void tapeCurrentLineMoved(TapeView* tape)
{
    const std::int64_t line = tape->selectedLine();
    if (!tape->hasFocus() || line < 0 || line > INT_MAX) return;
    QAccessibleEvent focus(tape, QAccessible::Focus);
    focus.setChild(static_cast<int>(line));
    QAccessible::updateAccessibility(&focus);
}

Announcer::Announcer(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
}

void Announcer::say(const QString& text)
{
    const QString t = text.simplified();
    // A line of dashes or blanks carries nothing to a listener.
    if (!std::any_of(t.begin(), t.end(), [](QChar c) { return c.isLetterOrNumber(); })) return;
    if (pending_.isEmpty()) QTimer::singleShot(0, this, &Announcer::flush);
    if (!pending_.contains(t)) pending_ << t;
}

void Announcer::flush()
{
    if (pending_.isEmpty()) return;
    said_ = pending_.join(QLatin1String(", "));
    pending_.clear();
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

} // namespace valkalk
