// SPDX-License-Identifier: GPL-3.0-or-later
// Drives a main window through a line of actions, the way a scenario
// table writes them, in a fresh folder with scripted boxes and a fixed
// clock.
//
// Actions, separated by blanks:
//   0..9 . + - x / = %   click the calculator button
//   C Cls ClsHome Del Ins   click Cancel, Command1, Command22, Command2, Command7
//   key:N               a key-down with virtual-key code N
//   type:Name:text      the user types text into a field ("_" for a blank)
//   focus:Name          the focus moves to a control
//   click:Name          a mouse click on any control
//   dbl:Name            a double-click
//   pick:N              choose entry N from Combo1's list
//   select:N            select tape line N (-1: none)
//   yes no              the answer to the next question
//   lese:text           put text straight into the entry buffer
#pragma once

#include "mainwindow/main_window.h"
#include "support/fakes.h"

#include <memory>
#include <string>
#include <vector>

namespace valkalk::test {

class Harness {
public:
    Harness();
    TempDir dir;
    ScriptedBoxes boxes;
    FixedClock clock;
    std::unique_ptr<MainWindow> w;

    // Builds the window and runs its start-up; shown makes focus moves work.
    void start(bool shown = true);
    void run(const std::string& actions);

    Control& c(const std::string& name) { return w->form.get(name); }
    const std::string& text(const std::string& name) { return c(name).text; }
    std::vector<std::string> tape() const { return w->List1->items; }
    // Records of the selected journal, as raw 20-byte strings.
    std::vector<std::string> journal(const std::string& name = "forste.dad") const;
    std::string stamp() const; // the start-up time-stamp record's text
};

} // namespace valkalk::test
