// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/form.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace valkalk {

// Each control gets its own allocation, so the returned reference and the pointer in byName_ stay
// valid while controls_ grows. The order of adding is also the order in which focusOnFrom looks
// for the next control. If a name is added twice, find gives the later control.
Control& Form::add(Control c)
{
    controls_.push_back(std::make_unique<Control>(std::move(c)));
    Control& added = *controls_.back();
    byName_[added.name] = &added;
    return added;
}

Control* Form::find(std::string_view n)
{
    auto it = byName_.find(std::string(n));
    return it == byName_.end() ? nullptr : it->second;
}

Control& Form::get(std::string_view n)
{
    Control* c = find(n);
    if (!c) {
        // A misspelt name in a control table is a programming error.
        std::fprintf(stderr, "no control named %.*s\n", static_cast<int>(n.size()), n.data());
        std::abort();
    }
    return *c;
}

// Writing the text a control already holds does nothing, which ends the round when two fields copy
// each other in onChange. The new text is in place before the observer and onChange run, so a
// handler reads the new value.
void Form::setText(Control& c, std::string text)
{
    if (c.text == text) return;
    c.text = std::move(text);
    notify(c, Aspect::Text);
    contentChanged(c);
    if (c.onChange) c.onChange();
}

void Form::setEnabled(Control& c, bool enabled)
{
    if (c.enabled == enabled) return;
    c.enabled = enabled;
    notify(c, Aspect::Enabled);
    if (!enabled && focused_ == &c) focusOnFrom(c);
}

void Form::setVisible(Control& c, bool visible)
{
    if (c.visible == visible) return;
    c.visible = visible;
    notify(c, Aspect::Visible);
    if (!visible && focused_ == &c) focusOnFrom(c);
}

// The focus never rests where it cannot be: on to the next control the
// Tab key would reach, as the platform moves it.
void Form::focusOnFrom(const Control& c)
{
    const auto at = std::find_if(controls_.begin(), controls_.end(), [&c](const auto& p) { return p.get() == &c; });
    if (at == controls_.end()) return;
    // The search wraps past the end and leaves out c itself: with c at 3 of 5 controls it tries 4,
    // 0, 1, 2.
    const std::size_t from = static_cast<std::size_t>(at - controls_.begin()), n = controls_.size();
    for (std::size_t step = 1; step < n; ++step) {
        Control& next = *controls_[(from + step) % n];
        if (next.takesTabFocus()) {
            setFocus(next);
            return;
        }
    }
}

void Form::setToolTip(Control& c, std::string tip)
{
    if (c.toolTip == tip) return;
    c.toolTip = std::move(tip);
    notify(c, Aspect::ToolTip);
}

void Form::setDescription(Control& c, std::string description)
{
    if (c.description == description) return;
    c.description = std::move(description);
    notify(c, Aspect::Description);
}

// False means the focus was refused: the window is not shown yet, or the control cannot take it.
// focused_ changes before any handler runs, so a leave handler already sees the new holder.
bool Form::setFocus(Control& c)
{
    if (!shown_ || !c.canTakeFocus()) return false;
    if (focused_ == &c) return true;
    Control* old = focused_;
    focused_ = &c;
    if (observer_) observer_->focusMoved(&c);
    if (old && old->onLostFocus) old->onLostFocus();
    // The leave handler may itself have moved the focus; c then gets no onGotFocus, as it no
    // longer holds it.
    if (focused_ == &c && c.onGotFocus) c.onGotFocus();
    return true;
}

void Form::addItem(Control& c, std::string line, const std::string& heard)
{
    c.lines.append(std::move(line));
    if (observer_) observer_->itemAppended(c, heard);
    contentChanged(c);
}

void Form::removeItem(Control& c, std::int64_t index)
{
    if (index < 0 || index >= c.lines.count()) return;
    c.lines.remove(index);
    // The selection stays on the same line, not the same number: with 5 selected, removing 2 makes
    // it 4, and removing 5 leaves none.
    if (c.selected == index)
        c.selected = -1;
    else if (c.selected > index)
        --c.selected;
    if (observer_) observer_->itemRemoved(c, index);
    contentChanged(c);
}

void Form::setItems(Control& c, std::vector<std::string> lines)
{
    c.lines.reset(std::move(lines));
    c.selected = -1;
    notify(c, Aspect::Items);
    contentChanged(c);
}

void Form::setItemSource(Control& c, std::shared_ptr<const LineSource> source)
{
    c.lines.reset(std::move(source));
    c.selected = -1;
    notify(c, Aspect::Items);
    contentChanged(c);
}

// An index outside the list clears the selection. No handler of the control runs from here;
// pickFromList calls onClick itself.
void Form::select(Control& c, std::int64_t index)
{
    if (index < -1 || index >= c.lines.count()) index = -1;
    if (c.selected == index) return;
    c.selected = index;
    notify(c, Aspect::Selection);
}

void Form::click(Control& c)
{
    if (!c.enabled || !c.visible) return;
    if (c.kind == ControlKind::Button && focused_ != &c) setFocus(c);
    // Enabled is tested again because the focus handlers run by setFocus may have disabled the
    // button.
    if (c.enabled && c.onClick) c.onClick();
}

void Form::press(Control& c)
{
    ++inputs_;
    pressed_ = nullptr;
    if (!c.enabled || !c.visible) return;
    // Counted before the focus moves, since the old control's leave handler may show a box, such
    // as a save question. If one was shown, the click runs at once instead of waiting for a
    // release.
    const long boxesBefore = boxes_ ? boxes_->shownCount() : 0;
    if (focused_ != &c && c.canTakeFocus()) setFocus(c);
    if (c.kind != ControlKind::Button) return;
    if (boxes_ && boxes_->shownCount() != boxesBefore)
        click(c);
    else
        pressed_ = &c;
}

void Form::release(Control* over)
{
    Control* held = pressed_;
    // Cleared before the click, so a handler that leads to another release cannot click the same
    // button twice.
    pressed_ = nullptr;
    if (held && held == over) click(*held);
}

void Form::close()
{
    pressed_ = nullptr;
    if (Control* old = focused_) {
        // The focused control is left before onClose runs, so its leave handler still gets its
        // turn.
        focused_ = nullptr;
        if (observer_) observer_->focusMoved(nullptr);
        if (old->onLostFocus) old->onLostFocus();
    }
    if (onClose) onClose();
}

void Form::doubleClick(Control& c)
{
    if (c.enabled && c.visible && c.onDblClick) c.onDblClick();
}

void Form::keyDown(int keyCode, char typed, bool keypad)
{
    ++inputs_;
    heldKey_ = keyCode;
    heldSince_ = inputs_;
    if (onKeyDown) onKeyDown(keyCode, typed, keypad);
}

void Form::keyUp(int keyCode)
{
    // Any key or press in between raises inputs_: a key going down as input 8 is alone if the
    // count is still 8 when it comes up, not if it is 9.
    const bool alone = keyCode == heldKey_ && inputs_ == heldSince_;
    heldKey_ = -1;
    if (onKeyUp) onKeyUp(keyCode, alone);
}

// The selection and text are set before onClick, which runs even when the same line is picked
// again and onChange stays silent.
void Form::pickFromList(Control& combo, int index)
{
    if (index < 0 || index >= combo.lines.count()) return;
    select(combo, index);
    setText(combo, combo.lines.line(index));
    if (combo.onClick) combo.onClick();
}

} // namespace valkalk
