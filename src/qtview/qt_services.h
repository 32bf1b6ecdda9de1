// SPDX-License-Identifier: GPL-3.0-or-later
// The real message boxes, timers, mouse pointer and clipboard, for the
// core's interfaces.
#pragma once

#include "common/services.h"

#include <QObject>
#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

namespace valkalk {

// Modal boxes over the window, with Norwegian buttons. While a box that
// came on its own (Unprompted) is open, the keypad and Ctrl go on working
// the calculator behind it, in order; the box answers only to J, N,
// Return, Escape, Tab and Space (and a click), and to none of them in its
// first moment, as careful dialogs do.
class QtMessageBoxes : public MessageBoxes {
public:
    // Room beside a box's title for the frame's icon and buttons.
    static constexpr int titleRoom = 120;
    static constexpr int keyGuardMs = 500;
    void setParent(QWidget* parent) { parent_ = parent; }
    BoxAnswer present(const std::string& text, const std::string& title, BoxIcon icon, BoxButtons buttons) override;

private:
    QWidget* parent_ = nullptr;
};

// Qt's timers on the window's thread; gone with this object, and with it
// every call still waiting.
class QtTimers : public Timers {
public:
    std::int64_t nowMs() override;
    void after(int ms, std::function<void()> run) override;
    bool boxOrMenuOpen() override;
    void takeInput() override;

private:
    QObject context_;
};

class QtMousePointer : public MousePointer {
public:
    void set(PointerShape shape) override;

private:
    PointerShape shape_ = PointerShape::Default;
};

// The desktop's clipboard (on X11 the one Ctrl+V pastes from).
class QtClipboard : public Clipboard {
public:
    void setText(const std::string& text) override;
};

// A window-modal progress box with "Avbryt", which stops the work. It
// comes up once the work has taken longer than showAfterMs (at once for
// 0); meanwhile, and from then on, the window is redrawn at each step.
class QtProgress : public Progress {
public:
    explicit QtProgress(QString title = QStringLiteral("Vent litt"), int showAfterMs = 500);
    ~QtProgress() override;
    void setParent(QWidget* parent) { parent_ = parent; }
    bool step(const std::string& text, long long done, long long total) override;
    void finish() override;

private:
    QString title_;
    int showAfterMs_;
    QWidget* parent_ = nullptr;
    std::unique_ptr<QProgressDialog> dialog_;
};

} // namespace valkalk
