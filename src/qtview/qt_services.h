// SPDX-License-Identifier: GPL-3.0-or-later
// The real message boxes, mouse pointer and clipboard, for the core's
// interfaces.
#pragma once

#include "common/services.h"

#include <memory>

class QProgressDialog;
class QWidget;

namespace valkalk {

// Modal boxes over the window, with Norwegian buttons.
class QtMessageBoxes : public MessageBoxes {
public:
    // Room beside a box's title for the frame's icon and buttons.
    static constexpr int titleRoom = 120;
    void setParent(QWidget* parent) { parent_ = parent; }
    BoxAnswer present(const std::string& text, const std::string& title, BoxIcon icon, BoxButtons buttons) override;

private:
    QWidget* parent_ = nullptr;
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

// A window-modal progress box that appears only once the work has taken
// more than a moment; the window is redrawn meanwhile, and "Avbryt" stops
// the work.
class QtProgress : public Progress {
public:
    QtProgress();
    ~QtProgress() override;
    void setParent(QWidget* parent) { parent_ = parent; }
    bool step(const std::string& text, long long done, long long total) override;
    void finish() override;

private:
    QWidget* parent_ = nullptr;
    std::unique_ptr<QProgressDialog> dialog_;
};

} // namespace valkalk
