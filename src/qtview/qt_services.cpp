// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtview/qt_services.h"

#include "qtview/accessibility.h"
#include "qtview/form_view.h"
#include "qtview/key_translation.h"
#include "qtview/qt_text.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

namespace valkalk {

namespace {

// A box at least as wide as its title, which the window frame would
// otherwise shorten ("Lagring av innskrevne kurser"): the title in the
// frame's font, with room for the frame's icon and buttons.
void fitTitle(QMessageBox& box, const QString& title)
{
    QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    titleFont.setBold(true);
    const int wanted = QFontMetrics(titleFont).horizontalAdvance(title) + QtMessageBoxes::titleRoom;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
}

// The calculator's keys: the keypad's, Ctrl (its "="), and the main
// keyboard's digits, signs and decimal marks, which a laptop uses for the
// keypad's where the focus takes no text.
bool isCalculatorKey(const QKeyEvent& e)
{
    if (isKeypadKey(e) || e.key() == Qt::Key_Control) return true;
    if (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString t = e.text();
    return t.size() == 1 && QStringLiteral("0123456789+-*/.,").contains(t.at(0));
}

// What a box answers to: J and N, Return on the main keyboard, Escape,
// and Tab and Space on its buttons (the arrows move between them too).
bool answersBox(const QKeyEvent& e)
{
    switch (e.key()) {
    case Qt::Key_J:
    case Qt::Key_N:
    case Qt::Key_Return:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Space:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: return true;
    default: return false;
    }
}

// While a box that came on its own is open (a reply from the network),
// the calculator's keys go on working the window behind it, in order, as
// if the box were not there: the user may be typing a sum and not have
// seen it. The box answers only to its own keys, and not in its first
// moment, when a key pressed was meant for something else.
class KeysBehindBox : public QObject {
public:
    // On the box and its widgets, not on the application: a screen
    // reader's bridge filters the application's keys first, shows each
    // press and release to the reader and hands it on, and so the reader
    // hears every key whole even where the rule below takes it.
    KeysBehindBox(QMessageBox& box, QWidget* window) : box_(box), window_(window)
    {
        box_.installEventFilter(this);
        for (QWidget* w : box_.findChildren<QWidget*>()) w->installEventFilter(this);
        since_.start();
    }
    KeysBehindBox(const KeysBehindBox&) = delete;
    KeysBehindBox& operator=(const KeysBehindBox&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        const QEvent::Type type = e->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride &&
            type != QEvent::Shortcut)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        const bool toBox = widget && (widget == &box_ || box_.isAncestorOf(widget));
        // Only while this box is the one in front: a box of the window's
        // own over it (a division by zero) is answered as any other.
        if (!toBox || QApplication::activeModalWidget() != &box_) return false;
        if (type == QEvent::Shortcut) return since_.elapsed() < QtMessageBoxes::keyGuardMs;
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->matches(QKeySequence::Copy)) return false; // the box's own Ctrl+C
        if (isCalculatorKey(*k)) {
            // Taken where it first comes, the box's widget with the focus:
            // handed on once.
            if (type != QEvent::ShortcutOverride) behind(*k);
            return true;
        }
        if (type == QEvent::KeyPress && !k->isAutoRepeat())
            if (auto* view = qobject_cast<FormView*>(window_.data())) view->keyElsewhere();
        return since_.elapsed() < QtMessageBoxes::keyGuardMs || !answersBox(*k);
    }

private:
    // The key as the window would have had it: its key preview first,
    // then the control that has its focus (which the preview may have
    // moved). The box blocks the window, so both are told directly.
    void behind(const QKeyEvent& k)
    {
        if (!window_) return;
        if (auto* view = qobject_cast<FormView*>(window_.data())) view->previewKey(k);
        if (QWidget* focus = window_ ? window_->focusWidget() : nullptr) {
            QKeyEvent toControl(k.type(), k.key(), k.modifiers(), k.nativeScanCode(), k.nativeVirtualKey(), k.nativeModifiers(),
                                k.text(), k.isAutoRepeat(), static_cast<quint16>(k.count()));
            QCoreApplication::sendEvent(focus, &toControl);
        }
    }

    QMessageBox& box_;
    QPointer<QWidget> window_;
    QElapsedTimer since_;
};

} // namespace

BoxAnswer QtMessageBoxes::present(const std::string& text, const std::string& title, BoxIcon icon, BoxButtons buttons)
{
    QMessageBox box(parent_);
    box.setWindowTitle(qs(title));
    box.setTextFormat(Qt::PlainText);
    // The texts break lines with CR LF; a label wants LF alone.
    box.setText(qs(text).replace("\r\n", "\n"));
    box.setIcon(icon == BoxIcon::Information ? QMessageBox::Information : QMessageBox::Warning);
    // Norwegian buttons; J and N answer, Enter is Ja and Escape is Nei.
    QPushButton* yes = nullptr;
    QPushButton *today = nullptr, *otherDate = nullptr;
    if (buttons == BoxButtons::FetchOrOk) {
        // The ways to fetch beside OK, which stays the default; each is
        // read out by its caption, and H and A press them.
        today = box.addButton(QStringLiteral("&") + qs(fetchTodayButton), QMessageBox::ActionRole);
        otherDate = box.addButton(QStringLiteral("&") + qs(fetchOtherDateButton), QMessageBox::ActionRole);
    }
    if (buttons == BoxButtons::YesNo) {
        yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("&Nei"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
    } else {
        QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
    }
    fitTitle(box, box.windowTitle());
    // Ctrl+C copies the box's text (an address to paste elsewhere).
    QShortcut copy(QKeySequence::Copy, &box);
    QObject::connect(&copy, &QShortcut::activated, &box, [&box] { QGuiApplication::clipboard()->setText(box.text()); });
    std::unique_ptr<KeysBehindBox> keys;
    if (unprompted()) keys = std::make_unique<KeysBehindBox>(box, parent_);
    // A screen reader names a box that comes on its own, but may not read
    // its text: said once it shows.
    if (unprompted()) announce(parent_, box.windowTitle() + ": " + box.text());
    box.exec();
    keys.reset();
    // Without a window manager nothing is active once the box is gone.
    if (parent_) parent_->activateWindow();
    if (buttons == BoxButtons::FetchOrOk) {
        if (today && box.clickedButton() == today) return BoxAnswer::FetchToday;
        if (otherDate && box.clickedButton() == otherDate) return BoxAnswer::FetchOtherDate;
        return BoxAnswer::Ok;
    }
    if (buttons == BoxButtons::Ok) return BoxAnswer::Ok;
    return box.clickedButton() == yes ? BoxAnswer::Yes : BoxAnswer::No;
}

std::int64_t QtTimers::nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void QtTimers::after(int ms, std::function<void()> run) { QTimer::singleShot(ms, &context_, std::move(run)); }

bool QtTimers::boxOrMenuOpen() { return QApplication::activeModalWidget() || QApplication::activePopupWidget(); }

void QtTimers::takeInput() { QCoreApplication::processEvents(); }

void QtMousePointer::set(PointerShape shape)
{
    if (shape == shape_) return;
    if (shape_ != PointerShape::Default) QApplication::restoreOverrideCursor();
    if (shape == PointerShape::Hourglass)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (shape == PointerShape::Busy)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    shape_ = shape;
}

void QtClipboard::setText(const std::string& text) { QGuiApplication::clipboard()->setText(qs(text)); }

QtProgress::QtProgress(QString title, int showAfterMs) : title_(std::move(title)), showAfterMs_(showAfterMs) {}
QtProgress::~QtProgress() = default;

bool QtProgress::step(const std::string& text, long long done, long long total)
{
    // The dialog counts in ints: it shows thousandths of the work.
    constexpr int steps = 1000;
    if (!dialog_) {
        dialog_ = std::make_unique<QProgressDialog>(qs(text), QStringLiteral("Avbryt"), 0, steps, parent_);
        dialog_->setWindowTitle(title_);
        dialog_->setWindowModality(Qt::WindowModal);
        dialog_->setMinimumDuration(showAfterMs_);
        dialog_->setAutoReset(false);
        dialog_->setAutoClose(false);
        dialog_->setValue(0); // its clock starts
    }
    // Any work done shows as a step at least, which brings the box up on
    // time. A window-modal box's value also lets the window redraw itself.
    const int value = done > 0 && total > 0 ? std::max(1, static_cast<int>(std::min(done, total) * steps / total)) : 0;
    dialog_->setValue(value);
    return !dialog_->wasCanceled();
}

void QtProgress::finish() { dialog_.reset(); }

} // namespace valkalk
