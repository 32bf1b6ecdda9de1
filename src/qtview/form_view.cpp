// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtview/form_view.h"

#include "qtview/context_menu.h"
#include "qtview/key_translation.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFont>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextLayout>
#include <QTimer>
#include <QWindow>

namespace valkalk {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

QColor qc(const Rgb& c) { return QColor(c.r, c.g, c.b); }

// The lines of a list box, read straight from its control.
class LinesModel : public QAbstractListModel {
public:
    explicit LinesModel(Control& c, QObject* parent) : QAbstractListModel(parent), c_(c) {}
    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(c_.items.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
        if (!index.isValid() || index.row() >= static_cast<int>(c_.items.size())) return {};
        return qs(c_.items[static_cast<size_t>(index.row())]);
    }
    void appended()
    {
        int row = static_cast<int>(c_.items.size()) - 1;
        beginInsertRows({}, row, row);
        endInsertRows();
    }
    void removed(int row)
    {
        // The control has already dropped the line; tell the view.
        beginRemoveRows({}, row, row);
        endRemoveRows();
    }
    void reset()
    {
        beginResetModel();
        endResetModel();
    }

private:
    Control& c_;
};

// A button whose caption wraps onto more lines when it is wider than the
// button, as a classic Windows button does (" %   (<--)", "Finne kurser").
class CaptionButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // A caption that fits on one line is drawn the ordinary way.
        if (fontMetrics().horizontalAdvance(text()) <= width() - 4) {
            QPushButton::paintEvent(event);
            return;
        }
        QStylePainter p(this);
        QStyleOptionButton opt;
        initStyleOption(&opt);
        const QString caption = opt.text;
        opt.text.clear();
        p.drawControl(QStyle::CE_PushButton, opt);
        const QPalette::ColorGroup group = isEnabled() ? QPalette::Normal : QPalette::Disabled;
        p.setPen(opt.palette.color(group, QPalette::ButtonText));
        QRect r = rect().adjusted(1, 1, -1, -1);
        if (isDown()) r.translate(1, 1);
        p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, QString(caption).replace("&&", "&"));
    }
};

// Whether a caption, wrapped at the room's width as the control wraps it,
// leaves every glyph inside the room.
bool captionFits(const QFont& font, const QString& text, const QRect& room, bool centred)
{
    const QFontMetrics fm(font);
    if (!text.contains('\n') && fm.horizontalAdvance(text) <= room.width() && fm.height() <= room.height()) return true;
    QTextLayout layout(text, font);
    layout.beginLayout();
    qreal y = 0, widest = 0;
    QRectF ink;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room.width());
        line.setPosition({0, y});
        widest = qMax(widest, line.naturalTextWidth());
        const QString part = text.mid(line.textStart(), line.textLength()).trimmed();
        if (!part.isEmpty()) ink |= QRectF(fm.tightBoundingRect(part)).translated(0, y + line.ascent());
        y += line.height();
    }
    layout.endLayout();
    ink.translate(0, centred ? (room.height() - y) / 2 : 0);
    return widest <= room.width() + 0.5 && ink.top() >= -0.5 && ink.bottom() <= room.height() + 0.5;
}

// A caption that does not fit its button or label, even wrapped, is drawn
// a little smaller rather than cut: the stand-in fonts run somewhat wider
// than the ones the window was laid out for.
void fitCaption(QWidget* w, const QString& text)
{
    const QFont base = w->property("baseFont").value<QFont>();
    const bool button = qobject_cast<QPushButton*>(w) != nullptr;
    const QRect room = button ? w->rect().adjusted(1, 1, -1, -1) : static_cast<QLabel*>(w)->contentsRect();
    QFont f = base;
    for (int step = 0; step < 8 && !captionFits(f, text, room, button); ++step) f.setPointSizeF(f.pointSizeF() * 0.95);
    if (w->font() != f) w->setFont(f);
}

Qt::Alignment qtAlign(Align a)
{
    switch (a) {
    case Align::Right: return Qt::AlignRight | Qt::AlignTop;
    case Align::Center: return Qt::AlignHCenter | Qt::AlignTop;
    case Align::Left: break;
    }
    return Qt::AlignLeft | Qt::AlignTop;
}

} // namespace

namespace {

// Windows fonts and their metric-compatible stand-ins.
const std::pair<const char*, const char*> substitutes[] = {
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"MS Sans Serif", "Liberation Sans"},
};

// A font by the name a control gives; where the machine lacks it, its
// stand-in is asked for by name, which spares Qt a search for fallbacks.
QFont controlFont(const Font& f)
{
    // The installed families, looked up once: asking fontconfig about a
    // single family costs as much as a whole window of widgets.
    static const QStringList installed = QFontDatabase::families();
    QString family = qs(f.family);
    for (const auto& [name, standIn] : substitutes)
        if (family == name && !installed.contains(family) && installed.contains(standIn)) family = standIn;
    QFont font(family);
    font.setPointSizeF(f.points);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    return font;
}

} // namespace

void installFontSubstitutions()
{
    for (const auto& [name, standIn] : substitutes) QFont::insertSubstitution(name, standIn);
}

int FormView::px(int twips)
{
    return qRound(twips * 96.0 / 1440.0);
}

FormView::FormView(Form& form, QWidget* parent) : QWidget(parent), form_(form)
{
    installFontSubstitutions();
    setWindowTitle(qs(form.caption));
    if (!form.iconName.empty()) setWindowIcon(QIcon::fromTheme(qs(form.iconName)));
    if (!form.canMaximize) setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    if (!form.defaultFont.family.empty()) setFont(controlFont(form.defaultFont));
    setFixedSize(px(form.width), px(form.height));
    move(px(form.left), px(form.top));

    for (const auto& c : form.controls()) {
        QWidget* w = createWidget(*c);
        widgets_.insert(c.get(), w);
        controls_.insert(w, c.get());
        w->setGeometry(px(c->left), px(c->top), px(c->width), px(c->height));
        applyLook(*c, w);
        w->setProperty("baseFont", w->font());
        syncText(*c, w);
        w->setEnabled(c->enabled);
        w->setVisible(c->visible);
        if (!c->contextActions.empty()) {
            // The menu key; a right click is caught at the window (handleMouse).
            w->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(w, &QWidget::customContextMenuRequested, this,
                    [w, c = c.get()](QPoint at) { popUpContextMenu(*c, w, w->mapToGlobal(at)); });
        }
    }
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
        // Mouse clicks are taken at the window; this is the space bar.
        connect(b, &QPushButton::clicked, this, [this, &c] { form_.click(c); });
        return b;
    }
    case ControlKind::Label: {
        auto* l = new QLabel(this);
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true); // a label breaks its caption at its width
        return l;
    }
    case ControlKind::TextField: {
        auto* e = new QLineEdit(this);
        connect(e, &QLineEdit::textEdited, this, [this, &c](const QString& t) { form_.type(c, t.toStdString()); });
        return e;
    }
    case ControlKind::ListBox: {
        auto* v = new QListView(this);
        auto* m = new LinesModel(c, v);
        models_.insert(&c, m);
        v->setModel(m);
        v->setUniformItemSizes(true); // a tape of 32767 lines stays quick
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        v->setSelectionMode(QAbstractItemView::SingleSelection);
        connect(v->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this, &c](const QModelIndex& now) {
                    if (!syncing_) form_.select(c, now.isValid() ? now.row() : -1);
                });
        return v;
    }
    case ControlKind::ComboBox: {
        auto* cb = new QComboBox(this);
        cb->setEditable(true);
        cb->setInsertPolicy(QComboBox::NoInsert);
        // A narrow box: keep the arrow as slim as a classic one.
        cb->setStyleSheet("QComboBox::drop-down { width: 14px; }");
        connect(cb->lineEdit(), &QLineEdit::textEdited, this,
                [this, &c](const QString& t) { form_.type(c, t.toStdString()); });
        connect(cb, qOverload<int>(&QComboBox::activated), this, [this, &c](int i) {
            if (!syncing_) form_.pickFromList(c, i);
        });
        return cb;
    }
    }
    return new QWidget(this);
}

void FormView::applyLook(Control& c, QWidget* w)
{
    if (!c.font.family.empty()) w->setFont(controlFont(c.font));
    QPalette p = w->palette();
    const QPalette::ColorRole backRole =
        (c.kind == ControlKind::Label || c.kind == ControlKind::Button) ? QPalette::Window : QPalette::Base;
    const QPalette::ColorRole foreRole = c.kind == ControlKind::Label ? QPalette::WindowText
                                         : c.kind == ControlKind::Button ? QPalette::ButtonText
                                                                         : QPalette::Text;
    if (c.windowColours) {
        p.setColor(backRole, p.color(QPalette::Base));
        p.setColor(foreRole, p.color(QPalette::Text));
        w->setAutoFillBackground(true);
    }
    if (c.back) {
        p.setColor(backRole, qc(*c.back));
        if (c.kind == ControlKind::TextField) p.setColor(QPalette::Disabled, QPalette::Base, qc(*c.back));
        w->setAutoFillBackground(true);
    }
    if (c.fore) p.setColor(foreRole, qc(*c.fore));
    w->setPalette(p);

    if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setAlignment(qtAlign(c.align));
        if (c.border) {
            l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            l->setLineWidth(1);
        }
    }
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setFrame(c.border);
    w->setAccessibleName(qs(c.accessibleName.empty() ? c.text : c.accessibleName));
}

void FormView::syncText(Control& c, QWidget* w)
{
    const QString t = qs(c.text);
    if (auto* b = qobject_cast<QPushButton*>(w)) {
        // "&" would become a mnemonic; captions show it as written.
        b->setText(QString(t).replace("&", "&&"));
        fitCaption(b, t);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(t);
        fitCaption(l, t);
        if (c.accessibleName.empty()) l->setAccessibleName(t);
        else l->setAccessibleDescription(t);
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (e->text() != t) {
            e->setText(t);
            if (!e->hasFocus()) e->setCursorPosition(0); // a field shows its text from the start
        }
    } else if (auto* cb = qobject_cast<QComboBox*>(w)) {
        if (cb->count() != static_cast<int>(c.items.size())) {
            cb->clear();
            for (const std::string& item : c.items) cb->addItem(qs(item));
        }
        if (cb->currentText() != t) cb->setEditText(t);
        if (!cb->hasFocus()) cb->lineEdit()->setCursorPosition(0); // show a name from its start
    }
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
}

void FormView::controlChanged(Control& c, Aspect aspect)
{
    QWidget* w = widgets_.value(&c);
    if (!w) return;
    ++syncing_;
    switch (aspect) {
    case Aspect::Text: syncText(c, w); break;
    case Aspect::Enabled:
        // Qt would hand the focus of a disabled widget to the next one in
        // the tab chain and run that control's focus handling; the model
        // keeps its focus where it was, so park Qt's on the window.
        if (!c.enabled && w->hasFocus()) setFocus(Qt::OtherFocusReason);
        w->setEnabled(c.enabled);
        break;
    case Aspect::Visible:
        if (!c.visible && w->hasFocus()) setFocus(Qt::OtherFocusReason);
        w->setVisible(c.visible);
        break;
    case Aspect::Items:
        if (auto* m = static_cast<LinesModel*>(models_.value(&c))) m->reset();
        else syncText(c, w);
        [[fallthrough]];
    case Aspect::Selection:
        if (auto* v = qobject_cast<QListView*>(w)) {
            if (c.selected >= 0) {
                QModelIndex i = v->model()->index(c.selected, 0);
                v->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
                v->scrollTo(i);
            } else {
                v->selectionModel()->clear();
            }
        }
        break;
    }
    --syncing_;
}

void FormView::itemAppended(Control& c)
{
    auto* m = static_cast<LinesModel*>(models_.value(&c));
    if (!m) return;
    ++syncing_;
    m->appended();
    keepLastLineVisible(c);
    --syncing_;
}

void FormView::itemRemoved(Control& c, int index)
{
    auto* m = static_cast<LinesModel*>(models_.value(&c));
    if (!m) return;
    ++syncing_;
    m->removed(index);
    --syncing_;
}

void FormView::keepLastLineVisible(Control& c)
{
    auto* v = qobject_cast<QListView*>(widgets_.value(&c));
    if (!v || c.items.empty()) return;
    // A list may reach below the window's edge; scroll so the last line
    // stands in the part that can be seen.
    const int rowHeight = qMax(1, v->sizeHintForRow(0));
    const int seen = qMin(v->viewport()->height(), height() - v->y() - v->viewport()->y() - 2);
    const int rows = qMax(1, seen / rowHeight);
    const int first = qMax(0, static_cast<int>(c.items.size()) - rows);
    if (v->verticalScrollMode() == QAbstractItemView::ScrollPerItem) v->verticalScrollBar()->setValue(first);
    else v->verticalScrollBar()->setValue(first * rowHeight);
}

void FormView::focusMoved(Control* to)
{
    QWidget* w = to ? widgets_.value(to) : nullptr;
    if (!w || !isVisible()) return;
    ++syncing_;
    w->setFocus(Qt::OtherFocusReason);
    --syncing_;
}

void FormView::onFocusChanged(QWidget*, QWidget* now)
{
    if (syncing_ || !now || now->window() != this) return;
    Control* c = controlFor(now);
    if (!c || c == form_.focused()) return;
    form_.setFocus(*c);
}

bool FormView::handleMouse(QEvent* event)
{
    auto* me = static_cast<QMouseEvent*>(event);
    QWidget* hit = childAt(me->position().toPoint());
    Control* c = controlFor(hit);
    if (me->button() == Qt::RightButton && c && c->enabled && !c->contextActions.empty()) {
        // The menu without a focus move: Qt would give the field the focus
        // first and run the model's focus handling (and its questions).
        if (event->type() == QEvent::MouseButtonPress)
            popUpContextMenu(*c, widgets_.value(c), me->globalPosition().toPoint());
        return true;
    }
    if (me->button() != Qt::LeftButton) return false;
    if (!c) return false;
    if (c->kind == ControlKind::Button) {
        // Focus move, any question its handlers ask, then the click: all
        // in the model, in that order. Qt never sees the press, so the
        // button is shown pressed for a moment afterwards.
        form_.click(*c);
        if (auto* b = qobject_cast<QPushButton*>(widgets_.value(c)); b && b->isEnabled()) {
            b->setDown(true);
            QTimer::singleShot(90, b, [b] { b->setDown(false); });
        }
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        form_.doubleClick(*c);
        return false;
    }
    if (c != form_.focused() && c->canTakeFocus()) form_.setFocus(*c);
    return false;
}

bool FormView::eventFilter(QObject* watched, QEvent* event)
{
    // Only what arrives at this window, before Qt routes it to a child.
    if (watched != windowHandle()) return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int code = virtualKeyCode(*static_cast<QKeyEvent*>(event));
        if (code) form_.keyDown(code);
        return false; // never consumed: the focused control gets it next
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return handleMouse(event);
    default:
        return false;
    }
}

void FormView::closeEvent(QCloseEvent* event)
{
    form_.setShown(false);
    event->accept();
    QApplication::quit();
}

} // namespace valkalk
