// SPDX-License-Identifier: GPL-3.0-or-later
// A window as the core sees it: its controls, which of them has the
// focus, and the window's event model. Every rule about when a handler
// runs lives here and nowhere else:
//  - a text write runs the control's change handling inside the write; a
//    write of the text the control already holds runs none;
//  - a focus move runs the old control's loss-of-focus handling to its
//    end, then the new control's focus handling; from code, inside the call;
//  - a click on a button that lacks the focus first gives it the focus;
//  - a mouse click is a press and a release on the same control: the
//    press moves the focus, the release runs the click;
//  - the window's key-down handling sees every key first and never
//    consumes it; its key-up handling hears whether a key came alone;
//  - a focused control that is disabled or hidden gives the focus to the
//    next control in the Tab order that can take it.
// A view subscribes as the observer and mirrors every change.
#pragma once

#include "common/services.h"
#include "forms/control.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace valkalk {

enum class Aspect { Text, Enabled, Visible, Selection, Items, ToolTip, Description };

class FormObserver {
public:
    virtual ~FormObserver() = default;
    virtual void controlChanged(Control& c, Aspect aspect) = 0;
    // heard: what a listener is told of it, where not the line itself.
    virtual void itemAppended(Control& c, const std::string& heard) = 0;
    virtual void itemRemoved(Control& c, std::int64_t index) = 0;
    virtual void focusMoved(Control* to) = 0;
    // Something a screen reader should say that no control shows as it
    // happens (a line taken off the tape, a journal read).
    virtual void announce(const std::string& text) { (void)text; }
};

class Form {
public:
    std::string name;
    std::string caption;
    int left = 0, top = 0, width = 0, height = 0; // twips, outer size
    bool canMaximize = true;
    Font defaultFont;     // for controls that name none
    std::string iconName; // the window's own icon, by theme name
    // Given the key's code, the character it types (0 for none) and
    // whether it is a key of the numeric keypad (its Delete, Home and
    // Insert share their codes with the editing keys').
    std::function<void(int keyCode, char typed, bool keypad)> onKeyDown;
    // Given the key's code and whether it came alone: no other key and no
    // mouse press since its own key-down (a held key's repeats aside).
    std::function<void(int keyCode, bool alone)> onKeyUp;
    // Hears whenever a control's text or list lines change, by the program
    // or the user, before that control's own change handling: for a rule
    // of the window that must see every such change, whoever made it.
    // Every listener hears, in the order they came.
    void listenToContent(std::function<void(Control&)> listener) { contentListeners_.push_back(std::move(listener)); }
    std::function<void()> onClose; // the window closed from its frame

    Control& add(Control c);
    Control* find(std::string_view name);
    Control& get(std::string_view name); // the control must exist
    const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }

    void setObserver(FormObserver* o) { observer_ = o; }
    // The boxes the window's handlers show: a press tells from them
    // whether it asked a question.
    void setBoxes(const MessageBoxes* boxes) { boxes_ = boxes; }

    // Whether the window is on screen. Focus moves fail while it is not.
    void setShown(bool shown) { shown_ = shown; }
    bool shown() const { return shown_; }

    // Program writes.
    void setText(Control& c, std::string text);
    void setEnabled(Control& c, bool enabled);
    void setVisible(Control& c, bool visible);
    void setToolTip(Control& c, std::string tip);
    void setDescription(Control& c, std::string description);
    bool setFocus(Control& c); // false when the focus cannot go there
    Control* focused() const { return focused_; }

    // List boxes and combo lists.
    void addItem(Control& c, std::string line, const std::string& heard = {});
    void removeItem(Control& c, std::int64_t index);
    void setItems(Control& c, std::vector<std::string> lines);
    // The source's lines, read when shown; lines added later follow them.
    void setItemSource(Control& c, std::shared_ptr<const LineSource> source);
    void select(Control& c, std::int64_t index);

    // What the user does.
    void click(Control& c);
    // A mouse click as the mouse gives it. The press moves the focus, so
    // the old control's leave handling and any question it asks run then;
    // the release over the same control runs the click. When the press
    // asked a question the release goes to the box, so the click runs at
    // once after the answer. Released elsewhere, a press clicks nothing.
    void press(Control& c);
    void release(Control* over);                  // null: over no control
    Control* pressed() const { return pressed_; } // a button held down
    // Closing the window from its frame: the focus leaves its control
    // first (leave handling and any question), then onClose.
    void close();
    void doubleClick(Control& c);
    void keyDown(int keyCode, char typed = 0, bool keypad = false);
    void keyUp(int keyCode);
    // A key the window never got, taken by a box in front of it: it still
    // comes between a key's press and release.
    void inputElsewhere() { ++inputs_; }
    void type(Control& c, std::string text) { setText(c, std::move(text)); }
    // How many keys and mouse presses the user has given the window: what
    // comes on its own waits until the user has left it alone a moment.
    long inputCount() const { return inputs_; }
    void pickFromList(Control& combo, int index);
    // Tells a listener what just happened, in words.
    void announce(const std::string& text)
    {
        if (observer_) observer_->announce(text);
    }

private:
    void notify(Control& c, Aspect a)
    {
        if (observer_) observer_->controlChanged(c, a);
    }
    void focusOnFrom(const Control& c);
    void contentChanged(Control& c)
    {
        for (const auto& listener : contentListeners_) listener(c);
    }

    std::vector<std::unique_ptr<Control>> controls_;
    std::vector<std::function<void(Control&)>> contentListeners_;
    std::unordered_map<std::string, Control*> byName_;
    Control* focused_ = nullptr;
    FormObserver* observer_ = nullptr;
    const MessageBoxes* boxes_ = nullptr;
    Control* pressed_ = nullptr;
    bool shown_ = false;
    long inputs_ = 0;
    int heldKey_ = -1;   // the last key pressed, until released
    long heldSince_ = 0; // inputs_ at its latest key-down
};

} // namespace valkalk
