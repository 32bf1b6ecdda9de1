// SPDX-License-Identifier: GPL-3.0-or-later
// A generic Qt renderer for a Form: one widget per control at its twips
// converted to device-independent pixels, kept in step with the model,
// and every user action turned into the model's call. It knows no rule of
// any window it shows.
//
// Mouse presses are caught at the window, before Qt moves the focus, so
// that the model runs the focus move and any question it asks (a modal box
// opened inside Qt's own focus handling loses a real click); the click
// follows on the release over the same button. Keys are previewed at the
// window too, before the focused widget sees them, and are never consumed.
#pragma once

#include "forms/form.h"

#include <QHash>
#include <QWidget>

class QKeyEvent;
namespace valkalk {
class ChoiceCombo;
}
class QPushButton;

namespace valkalk {

class Announcer;
class FocusMark;

class FormView : public QWidget, public FormObserver {
    Q_OBJECT
public:
    explicit FormView(Form& form, QWidget* parent = nullptr);
    ~FormView() override;

    QWidget* widgetFor(const Control& c) const { return widgets_.value(&c); }
    Control* controlFor(QWidget* w) const;     // w or the control widget it belongs to
    static int px(int twips);                  // twips to device-independent pixels
    QRect visiblePart(const Control& c) const; // its place, cut at the window's edges

    // A key's press or release as the window's key preview sees it, before
    // the control with the focus; also for one handed on from a box in
    // front of it.
    void previewKey(const QKeyEvent& key);
    // A key that a box in front of the window took for itself.
    void keyElsewhere() { form_.inputElsewhere(); }

    // Shows the window and tells the model it is on screen. The window's
    // icon follows its first frame.
    void showForm();

    void controlChanged(Control& c, Aspect aspect) override;
    void itemAppended(Control& c, const std::string& heard) override;
    void itemRemoved(Control& c, std::int64_t index) override;
    void focusMoved(Control* to) override;
    void announce(const std::string& text) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* createWidget(Control& c);
    void syncText(Control& c, QWidget* w);
    void showChoice(const Control& c, ChoiceCombo* cb);
    void onFocusChanged(QWidget* old, QWidget* now);
    void showFocusMark();
    void copyFrom(Control& c);
    bool handleMouse(QEvent* event);
    void takeIcon();

    Form& form_;
    QHash<const Control*, QWidget*> widgets_;
    QHash<QWidget*, Control*> controls_;
    QHash<const QWidget*, QFont> baseFonts_; // each widget's font before any fitting
    int syncing_ = 0;                        // >0 while the view follows the model
    QPushButton* held_ = nullptr;            // the button pressed, until released
    Announcer* announcer_ = nullptr;
    FocusMark* focusMark_ = nullptr;
    bool closing_ = false;
    QString iconName_; // the theme's icon, until the window has it
};

} // namespace valkalk
