// SPDX-License-Identifier: GPL-3.0-or-later
// The real message boxes and mouse pointer, for the core's interfaces.
#pragma once

#include "common/services.h"

class QWidget;

namespace valkalk {

class QtMessageBoxes : public MessageBoxes {
public:
    void setParent(QWidget* parent) { parent_ = parent; }
    BoxAnswer show(const std::string& text, const std::string& title, BoxIcon icon, BoxButtons buttons) override;

private:
    QWidget* parent_ = nullptr;
};

class QtMousePointer : public MousePointer {
public:
    void set(PointerShape shape) override;

private:
    PointerShape shape_ = PointerShape::Default;
};

} // namespace valkalk
