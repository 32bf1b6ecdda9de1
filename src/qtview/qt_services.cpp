// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtview/qt_services.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QGridLayout>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

#include <algorithm>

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

} // namespace

BoxAnswer QtMessageBoxes::present(const std::string& text, const std::string& title, BoxIcon icon, BoxButtons buttons)
{
    QMessageBox box(parent_);
    box.setWindowTitle(QString::fromStdString(title));
    box.setTextFormat(Qt::PlainText);
    // The texts break lines with CR LF; a label wants LF alone.
    box.setText(QString::fromStdString(text).replace("\r\n", "\n"));
    box.setIcon(icon == BoxIcon::Information ? QMessageBox::Information : QMessageBox::Warning);
    // Norwegian buttons; J and N answer, Enter is Ja and Escape is Nei.
    QPushButton* yes = nullptr;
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
    box.exec();
    // Without a window manager nothing is active once the box is gone.
    if (parent_) parent_->activateWindow();
    if (buttons == BoxButtons::Ok) return BoxAnswer::Ok;
    return box.clickedButton() == yes ? BoxAnswer::Yes : BoxAnswer::No;
}

void QtMousePointer::set(PointerShape shape)
{
    if (shape == shape_) return;
    if (shape_ != PointerShape::Default) QApplication::restoreOverrideCursor();
    if (shape == PointerShape::Hourglass) QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (shape == PointerShape::Busy) QApplication::setOverrideCursor(Qt::BusyCursor);
    shape_ = shape;
}

void QtClipboard::setText(const std::string& text)
{
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

QtProgress::QtProgress() = default;
QtProgress::~QtProgress() = default;

bool QtProgress::step(const std::string& text, long long done, long long total)
{
    constexpr int steps = 1000;
    if (!dialog_) {
        dialog_ = std::make_unique<QProgressDialog>(QString::fromStdString(text), QStringLiteral("Avbryt"), 0, steps, parent_);
        dialog_->setWindowTitle(QStringLiteral("Vent litt"));
        dialog_->setWindowModality(Qt::WindowModal);
        dialog_->setMinimumDuration(500);
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
    }
    // A window-modal box's value also lets the window redraw itself.
    dialog_->setValue(total > 0 ? static_cast<int>(std::min(done, total) * steps / total) : 0);
    return !dialog_->wasCanceled();
}

void QtProgress::finish() { dialog_.reset(); }

} // namespace valkalk
