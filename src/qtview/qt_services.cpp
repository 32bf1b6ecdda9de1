// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtview/qt_services.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace valkalk {

BoxAnswer QtMessageBoxes::show(const std::string& text, const std::string& title, BoxIcon icon, BoxButtons buttons)
{
    QMessageBox box(parent_);
    box.setWindowTitle(QString::fromStdString(title));
    box.setTextFormat(Qt::PlainText);
    // The texts break lines with CR LF; a label wants LF alone.
    box.setText(QString::fromStdString(text).replace("\r\n", "\n"));
    box.setIcon(icon == BoxIcon::Information ? QMessageBox::Information : QMessageBox::Warning);
    if (buttons == BoxButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
    }
    const int answer = box.exec();
    // Without a window manager nothing is active once the box is gone.
    if (parent_) parent_->activateWindow();
    if (buttons == BoxButtons::Ok) return BoxAnswer::Ok;
    return answer == QMessageBox::Yes ? BoxAnswer::Yes : BoxAnswer::No;
}

void QtMousePointer::set(PointerShape shape)
{
    if (shape == shape_) return;
    if (shape_ != PointerShape::Default) QApplication::restoreOverrideCursor();
    if (shape == PointerShape::Hourglass) QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (shape == PointerShape::Busy) QApplication::setOverrideCursor(Qt::BusyCursor);
    shape_ = shape;
}

} // namespace valkalk
