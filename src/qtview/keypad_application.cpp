// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtview/keypad_application.h"

#include "qtview/accessibility.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QLineEdit>

#include <memory>

namespace valkalk {

namespace {

// X keysyms of the keypad, which both X11 and Wayland report as the key's
// native virtual key.
constexpr quint32 kpEnter = 0xff8d, kpMultiply = 0xffaa, kpAdd = 0xffab, kpSeparator = 0xffac, kpSubtract = 0xffad,
                  kpDecimal = 0xffae, kpDivide = 0xffaf, kp0 = 0xffb0, kp9 = 0xffb9;
// Where the standard keymaps of X and of xkbcommon (Wayland) put Num Lock.
constexpr quint32 numLockMask = 0x10; // Mod2

// A character as a listener hears it typed.
QString typedAloud(QChar c)
{
    switch (c.unicode()) {
    case '.': return QStringLiteral("punktum");
    case ',': return QStringLiteral("komma");
    case '+': return QStringLiteral("pluss");
    case '-': return QStringLiteral("minus");
    case '*': return QStringLiteral("gange");
    case '/': return QStringLiteral("dele");
    default: return QString(c);
    }
}

} // namespace

bool isKeypadKeyWithNumLock(const QKeyEvent& key)
{
    const quint32 sym = key.nativeVirtualKey();
    // Digits and the decimal key come as these only with Num Lock on.
    if ((sym >= kp0 && sym <= kp9) || sym == kpDecimal || sym == kpSeparator) return true;
    const bool signs = sym == kpAdd || sym == kpSubtract || sym == kpMultiply || sym == kpDivide || sym == kpEnter;
    return signs && (key.nativeModifiers() & numLockMask) != 0;
}

ValkalkApplication::ValkalkApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool ValkalkApplication::screenReaderListens() const { return QAccessible::isActive(); }

bool ValkalkApplication::notify(QObject* receiver, QEvent* event)
{
    // The system's own key, on its way to a window, while a screen reader
    // listens: handed on as the program's own event, which the bridge lets
    // pass untouched, and which every filter of the program still sees.
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    if (key && event->spontaneous() && receiver && receiver->isWindowType() && screenReaderListens() &&
        isKeypadKeyWithNumLock(*static_cast<QKeyEvent*>(event))) {
        auto* field = qobject_cast<QLineEdit*>(focusWidget());
        const QString before = field ? field->text() : QString();
        const std::unique_ptr<QEvent> own(event->clone());
        const bool taken = sendEvent(receiver, own.get());
        event->setAccepted(own->isAccepted());
        // The screen reader never saw the key, so it echoes nothing: what
        // the key typed into a field (a conversion field takes the keypad)
        // is said here.
        if (field && field == focusWidget() && field->text() != before && field->cursorPosition() > 0)
            announce(field, typedAloud(field->text().at(field->cursorPosition() - 1)));
        return taken;
    }
    return QApplication::notify(receiver, event);
}

} // namespace valkalk
