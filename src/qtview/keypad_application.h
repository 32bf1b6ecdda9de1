// SPDX-License-Identifier: GPL-3.0-or-later
// The keypad before a screen reader. Qt's bridge to the screen reader
// (AT-SPI) takes every key the system gives the program, asks the screen
// reader whether it wants it and hands it on only if not. It tells the
// screen reader of no Num Lock, so Orca's desktop layout takes keypad 6,
// keypad + and the like as its own review commands and the calculator
// never gets them. While a screen reader listens, the keypad's calculator
// keys with Num Lock on are therefore handed to the program directly and
// never shown to the bridge: the tape line the program announces takes
// the place of the key's echo. With Num Lock off the keys go the usual way,
// so the screen reader's review keys work as on the rest of the desktop.
//
// The bridge puts its filter first among the application's filters each
// time a listener of the screen reader comes or goes, however late, so no
// filter can stay before it: the program's application object sees each
// event before any filter does.
#pragma once

#include <QApplication>

class QKeyEvent;

namespace valkalk {

// Whether the key is one of the keypad's calculator keys (digits, decimal
// key, the four operators, Enter) with Num Lock on, told by the physical
// key and the lock as the system reports them (X11 and Wayland alike).
bool isKeypadKeyWithNumLock(const QKeyEvent& key);

class ValkalkApplication : public QApplication {
    Q_OBJECT
public:
    ValkalkApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

protected:
    // Whether a screen reader listens (Qt's accessibility is on).
    virtual bool screenReaderListens() const;
};

} // namespace valkalk
