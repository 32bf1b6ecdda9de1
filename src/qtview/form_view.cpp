// SPDX-License-Identifier: GPL-3.0-or-later
// FormView's drawing: a widget for each control, kept as the model's
// control says, the focus mark and what a screen reader hears. Its input
// is form_input.cpp.
#include "qtview/form_view.h"

#include "qtview/accessibility.h"
#include "qtview/context_menu.h"
#include "qtview/control_widgets.h"
#include "qtview/focus_mark.h"
#include "qtview/font_fitting.h"
#include "qtview/qt_text.h"
#include "qtview/tape_view.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <utility>

namespace valkalk {

namespace {

// How long an unpainted window waits for its icon.
constexpr int latestIconMs = 250;

} // namespace

int FormView::px(int twips) { return qRound(twips * 96.0 / 1440.0); }

QRect FormView::visiblePart(const Control& c) const
{
    QRect r(px(c.left), px(c.top), px(c.width), px(c.height));
    // The table lets the tape reach below the window's bottom edge, where
    // its newest lines could never be seen: a control ends at the edge.
    if (r.right() >= width() && r.left() < width()) r.setRight(width() - 1);
    if (r.bottom() >= height() && r.top() < height()) r.setBottom(height() - 1);
    return r;
}

FormView::FormView(Form& form, QWidget* parent) : QWidget(parent), form_(form)
{
    installFontSubstitutions();
    installAccessibility();
    setWindowTitle(qs(form.caption));
    iconName_ = qs(form.iconName);
    if (!form.canMaximize) setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    if (!form.defaultFont.family.empty()) setFont(controlFont(form.defaultFont));
    setFixedSize(px(form.width), px(form.height));
    move(px(form.left), px(form.top));

    for (const auto& c : form.controls()) {
        QWidget* w = createWidget(*c);
        widgets_.insert(c.get(), w);
        controls_.insert(w, c.get());
        w->setGeometry(visiblePart(*c));
        applyLook(*c, w);
        baseFonts_.insert(w, w->font());
        syncText(*c, w);
        w->setEnabled(c->enabled);
        w->setVisible(c->visible);
        // Its menu opens from the window alone: a right click (handleMouse),
        // the menu key or Shift+F10 (popUpFromKeyboard). A context-menu
        // event of the platform's own would open a second one.
        if (!c->contextActions.empty())
            w->setContextMenuPolicy(Qt::PreventContextMenu);
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            offerEditMenu(edit);
        else if (auto* cb = qobject_cast<QComboBox*>(w); cb && cb->lineEdit())
            offerEditMenu(cb->lineEdit());
    }
    announcer_ = new Announcer(this);
    focusMark_ = new FocusMark(this);
    form.setObserver(this);
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &FormView::onFocusChanged);
}

FormView::~FormView()
{
    // Tear down while still a FormView: the widgets' own teardown moves
    // the focus and emits signals that must reach nobody.
    qApp->removeEventFilter(this);
    disconnect(qApp, nullptr, this, nullptr);
    ++syncing_;
    form_.setObserver(nullptr);
    form_.setShown(false);
    for (QWidget* w : std::as_const(widgets_)) w->disconnect(this);
    qDeleteAll(widgets_);
    widgets_.clear();
    controls_.clear();
}

QWidget* FormView::createWidget(Control& c)
{
    switch (c.kind) {
    case ControlKind::Button: {
        auto* b = new CaptionButton(this);
        b->setAutoDefault(false);
        b->setReturnPresses(c.returnPresses);
        // Mouse clicks are taken at the window; this is the space bar.
        connect(b, &QPushButton::clicked, this, [this, &c] { form_.click(c); });
        return b;
    }
    case ControlKind::Label: {
        // A label named apart from its caption shows a value (a display row).
        auto* l = c.accessibleName.empty() ? new QLabel(this) : new ValueLabel(this);
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(!c.singleLine); // a label breaks its caption at its width
        return l;
    }
    case ControlKind::TextField: {
        auto* e = new FieldEdit(c.numericField, this);
        connect(e, &QLineEdit::textEdited, this, [this, &c](const QString& t) { form_.type(c, t.toStdString()); });
        return e;
    }
    case ControlKind::ListBox: {
        auto* v = new TapeView(c, this);
        connect(v, &TapeView::lineChosen, this, [this, &c](std::int64_t line) {
            if (!syncing_) form_.select(c, line);
        });
        return v;
    }
    case ControlKind::ComboBox: {
        auto* cb = new ChoiceCombo(this);
        // A narrow box: keep the arrow as slim as a classic one.
        cb->setStyleSheet("QComboBox { padding: 0px 0px 0px 1px; } QComboBox::drop-down { width: 12px; }");
        connect(cb->lineEdit(), &QLineEdit::textEdited, this, [this, &c](const QString& t) { form_.type(c, t.toStdString()); });
        connect(cb, qOverload<int>(&QComboBox::activated), this, [this, &c, cb](int i) {
            if (syncing_) return;
            if (cb->takeChoice()) {
                form_.pickFromList(c, i);
            } else {
                // Qt matched the typed text to an item; the typed name stands.
                ++syncing_;
                cb->setEditText(qs(c.text));
                --syncing_;
            }
        });
        return cb;
    }
    }
    return new QWidget(this);
}

void FormView::syncText(Control& c, QWidget* w)
{
    const QString t = qs(c.text);
    if (auto* b = qobject_cast<QPushButton*>(w)) {
        // "&" would become a mnemonic; captions show it as written.
        b->setText(QString(t).replace("&", "&&"));
        fitText(c, w, baseFonts_.value(w));
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        if (auto* v = qobject_cast<ValueLabel*>(l))
            v->setValue(t);
        else
            l->setText(t);
        fitText(c, w, baseFonts_.value(w));
        if (c.accessibleName.empty())
            l->setAccessibleName(t);
        else
            l->setAccessibleDescription(t);
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // A text to read is reached by Tab while it holds one, and copied
        // from there with Ctrl+C.
        if (c.readOnly) e->setFocusPolicy(t.trimmed().isEmpty() ? Qt::NoFocus : Qt::StrongFocus);
        if (e->text() != t) {
            e->setText(t);
            if (!e->hasFocus()) e->setCursorPosition(0); // a field shows its text from the start
        }
        fitText(c, w, baseFonts_.value(w));
        // A notice longer than its line (a saved tape's path) is read whole
        // in its tooltip; a screen reader has the whole text as the field's.
        if (c.readOnly) {
            const bool cut = e->fontMetrics().horizontalAdvance(t.trimmed()) > e->contentsRect().width() - 5;
            e->setToolTip(cut ? t.trimmed() : qs(c.toolTip));
        }
    } else if (auto* cb = dynamic_cast<ChoiceCombo*>(w)) {
        if (cb->count() != c.lines.count()) {
            cb->clear();
            for (const std::string& item : c.lines.all()) cb->addItem(qs(item));
            cb->fitPopupToItems();
        }
        if (cb->currentIndex() != c.selected) showChoice(c, cb);
        if (cb->currentText() != t) cb->setEditText(t);
        fitText(c, w, baseFonts_.value(w));
        if (!cb->hasFocus()) cb->lineEdit()->setCursorPosition(0); // show a name from its start
    }
}

// The list's current row is the model's choice: where the arrow keys start
// in the open list. Setting it puts the row's text in the box, which the
// model's text then replaces.
void FormView::showChoice(const Control& c, ChoiceCombo* cb)
{
    ++syncing_;
    // Where the user is typing stays as it was.
    const int cursor = cb->lineEdit()->cursorPosition();
    cb->setCurrentIndex(c.selected < cb->count() ? static_cast<int>(c.selected) : -1);
    if (cb->currentText() != qs(c.text)) cb->setEditText(qs(c.text));
    cb->lineEdit()->setCursorPosition(cursor);
    --syncing_;
}

Control* FormView::controlFor(QWidget* w) const
{
    for (; w && w != this; w = w->parentWidget()) {
        auto it = controls_.find(w);
        if (it != controls_.end()) return it.value();
    }
    return nullptr;
}

void FormView::showForm()
{
    show();
    activateWindow();
    form_.setShown(true);
    // A window that is not painted (started minimised) gets it all the same.
    QTimer::singleShot(latestIconMs, this, &FormView::takeIcon);
}

void FormView::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // In the loop's next turn, once this frame is on the screen.
    if (!iconName_.isEmpty()) QTimer::singleShot(0, this, &FormView::takeIcon);
}

// Finding an icon in the theme reads the theme's whole index (hicolor's
// runs to 3,800 lines) and costs about as much as a fifth of a bare Qt
// window's start, so the window is shown first and the desktop gets its
// icon a few milliseconds later.
void FormView::takeIcon()
{
    if (!iconName_.isEmpty()) setWindowIcon(QIcon::fromTheme(std::exchange(iconName_, QString())));
}

void FormView::controlChanged(Control& c, Aspect aspect)
{
    QWidget* w = widgets_.value(&c);
    if (!w) return;
    ++syncing_;
    switch (aspect) {
    case Aspect::Text:
        syncText(c, w);
        if (c.live) announcer_->say(spokenLine(qs(c.text)));
        break;
    case Aspect::Enabled:
        // Qt would hand the focus of a disabled widget to the next one in
        // the tab chain and run that control's focus handling; the model
        // keeps its focus where it was, so park Qt's on the window.
        if (!c.enabled && w->hasFocus()) setFocus(Qt::OtherFocusReason);
        if (!c.enabled) applyColours(c, w); // its greyed colours
        w->setEnabled(c.enabled);
        break;
    case Aspect::Visible:
        if (!c.visible && w->hasFocus()) setFocus(Qt::OtherFocusReason);
        fitText(c, w, baseFonts_.value(w));
        w->setVisible(c.visible);
        break;
    case Aspect::Items:
        if (auto* v = qobject_cast<TapeView*>(w)) {
            // A new set of lines shows its newest ones, or its selected one.
            v->linesChanged();
            v->linesReplaced();
            if (c.selected < 0) v->scrollToEnd();
            v->selectionChanged();
        } else {
            syncText(c, w);
        }
        break;
    case Aspect::Selection:
        if (auto* v = qobject_cast<TapeView*>(w))
            v->selectionChanged();
        else if (auto* cb = dynamic_cast<ChoiceCombo*>(w))
            showChoice(c, cb);
        break;
    case Aspect::ToolTip:
        w->setToolTip(qs(c.toolTip));
        if (c.kind != ControlKind::Label && c.description.empty()) w->setAccessibleDescription(qs(c.toolTip));
        break;
    case Aspect::Description: w->setAccessibleDescription(qs(c.description.empty() ? c.toolTip : c.description)); break;
    }
    --syncing_;
}

void FormView::itemAppended(Control& c, const std::string& heard)
{
    auto* v = qobject_cast<TapeView*>(widgets_.value(&c));
    if (!v) return;
    v->linesChanged();
    // The list ends at the window's edge (visiblePart), so its own bottom
    // is the last line the user can see: the newest line stands there.
    v->scrollToEnd();
    v->lineAppended();
    if (!c.live) return;
    // A typed digit is heard as the entry it makes; a dash line not at all
    // (the sum it boxes is).
    const QString said = heard.empty() ? spokenLine(v->lineText(v->lineCount() - 1)) : spokenNumber(qs(heard));
    if (said != QLatin1String("strek")) announcer_->say(said);
}

void FormView::itemRemoved(Control& c, std::int64_t index)
{
    auto* v = qobject_cast<TapeView*>(widgets_.value(&c));
    if (!v) return;
    v->linesChanged();
    v->lineRemoved(index);
    v->scrollToEnd();
}

void FormView::focusMoved(Control* to)
{
    QWidget* w = to ? widgets_.value(to) : nullptr;
    if (!w || !isVisible()) return;
    ++syncing_;
    w->setFocus(Qt::OtherFocusReason);
    --syncing_;
}

void FormView::announce(const std::string& text) { announcer_->say(qs(text)); }

void FormView::showFocusMark()
{
    // On whichever control Qt's focus is in this window, however it got there.
    const Control* c = controlFor(focusWidget());
    QWidget* w = c ? widgets_.value(c) : nullptr;
    if (!w || !w->isVisible()) {
        focusMark_->mark({}, {});
        return;
    }
    const QPalette::ColorRole ground = c->kind == ControlKind::Button  ? QPalette::Button
                                       : c->kind == ControlKind::Label ? QPalette::Window
                                                                       : QPalette::Base;
    focusMark_->mark(visiblePart(*c), w->palette().color(ground));
}

} // namespace valkalk
