// SPDX-License-Identifier: GPL-3.0-or-later
// Drives a main window through a line of actions, the way a scenario
// table writes them, in a fresh folder with scripted boxes and a fixed
// clock.
//
// Actions, separated by blanks:
//   0..9 . + - x / = %   click the calculator button
//   C Cls ClsHome Del Ins   click Cancel, Command1, Command22, Command2, Command7
//   key:NAME            a key pressed and let go (numpad5, add, control, ...;
//                       kpdel, kphome, kpinsert: the keypad's, Num Lock off)
//   keydown:NAME keyup:NAME   the key's press, or its release, alone
//   ctrl:X              Ctrl with the letter X (ctrl:c, ctrl:v)
//   char:X              a key of the main keyboard that types X (5, +, *, ,)
//   type:Name:text      the user types text into a field ("_" for a blank)
//   focus:Name          the focus moves to a control
//   click:Name          a mouse click on any control
//   drag:Name:Other     pressed on one control, released over another
//   sel:List1:N         a click on line N of a list
//   dbl:Name            a double-click
//   pick:N              choose entry N from Combo1's list
//   yes no              the answer to the next question
//   fetch otherdate     "Hent dagens kurser" or "Annen dato …" in the next
//                       box that offers them ("Finne kurser"); OK otherwise
//   writer:+N writer:=N another program appends N records to the selected
//                       journal ("Annet program 1" ...), or cuts it to N
// Any other action, or one of these mistyped, fails the test (run throws).
#pragma once

#include "support/fakes.h"
#include "window/window_model.h"

#include <memory>
#include <string>
#include <vector>

namespace valkalk::test {

// A key of the keyboard as the key preview is given it.
struct Key {
    int code = 0;
    bool keypad = false;
};
enum class KeyStroke { Down, Up, Both };

// The core backend drives the form model directly. The view backend
// (view_harness) runs the same actions as real mouse and key events
// through the Qt window and reads back what the widgets show.
class Harness {
public:
    Harness();
    virtual ~Harness();
    TempDir dir;
    ScriptedBoxes boxes;
    FixedClock clock;
    std::unique_ptr<WindowModel> w;

    // Builds the window and runs its start-up; shown makes focus moves work.
    virtual void start(bool shown = true);
    void run(const std::string& actions);

    Control& c(const std::string& name) { return w->form.get(name); }
    // What the user sees: a control's text, the tape's lines.
    virtual std::string text(const std::string& name) { return c(name).text; }
    virtual std::vector<std::string> tape() const { return w->tape->lines.all(); }
    virtual std::int64_t selectedLine() const { return w->tape->selected; } // -1 for none
    // Records of the selected journal, as raw 20-byte strings.
    std::vector<std::string> journal(const std::string& name = "forste.dad") const;
    std::string stamp() const; // the start-up time-stamp record's text
    // The selected journal as a row expects it: the start-up stamp, then
    // these records.
    std::vector<std::string> journalOf(const std::vector<std::string>& afterStamp) const;
    std::vector<std::string> boxTitles() const; // of every box shown, in order
    // The record another program's nth appended record is (from 1).
    static std::string otherRecord(int n);

protected:
    // One action of the line; false for one this backend does not know.
    virtual bool act(const std::string& action);
    // The user's ways of acting, here straight on the model.
    virtual void click(Control& c);
    virtual void drag(Control& from, Control& to);
    virtual void doubleClick(Control& c);
    virtual void selectLine(Control& list, int line);
    virtual void pick(Control& combo, int index);
    virtual void key(Key k, KeyStroke stroke);
    virtual void shortcut(char letter);
    virtual void typeKey(char typed);
    virtual void typeInto(Control& c, const std::string& text);
    virtual void focus(Control& c);
    void anotherWriter(bool append, int records);
};

// The backend the test program is built with: the core or the real view.
std::unique_ptr<Harness> makeHarness();

} // namespace valkalk::test
