// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as the window tests begin: a folder of its own, the
// window started over it and shown in the real Qt view, and real input
// given through the window as the platform delivers it.
#pragma once

#include "qtview/form_view.h"
#include "qtview/qt_services.h"
#include "support/fakes.h"
#include "window/window_model.h"

#include <functional>
#include <memory>

#include <QPoint>

class QWidget;
class QWindow;

namespace valkalk::test {

struct ShownWindow {
    TempDir dir;
    ScriptedBoxes boxes; // the boxes, unless open() is given real ones
    FixedClock clock;
    std::unique_ptr<WindowModel> w;
    std::unique_ptr<FormView> view;

    ShownWindow() { open(); }

    QWindow* window() const;
    QWidget* widget(const char* name) const { return view->widgetFor(w->form.get(name)); }
    QPoint centreOf(const char* name) const; // in the window's coordinates
    // A real left click on a control's centre, through the window.
    void click(const char* name);
    // A key through the window to the focused control, past the key preview.
    void key(int qtKey, Qt::KeyboardModifiers mods = {});

protected:
    // For a fixture that sets up the folder or its own members first and
    // then calls open().
    struct Unopened {};
    explicit ShownWindow(Unopened) {}
    // Builds the window over the folder, runs beforeStart, starts it and
    // shows it. Real boxes open over the view.
    void open(QtMessageBoxes* realBoxes = nullptr, const std::function<void()>& beforeStart = {});
};

} // namespace valkalk::test
