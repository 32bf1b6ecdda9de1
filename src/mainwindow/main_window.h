// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: its controls (built from the control table), the
// calculator's state, and the services it talks through. The window's
// operations live with their subsystems (calculator/, journal/, keyboard/,
// converter/, help/); this header only ties them to one object and runs
// the start-up sequence.
#pragma once

#include "calculator/calculator_state.h"
#include "common/file_io.h"
#include "common/services.h"
#include "common/web_client.h"
#include "forms/form.h"
#include "tape/tape_output.h"

#include <array>
#include <filesystem>
#include <functional>
#include <memory>

namespace valkalk {

class JournalSnapshot;

struct MainWindow {
    MainWindow(std::filesystem::path folder, MessageBoxes& boxes, Clock& clock);
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    Form form;
    CalculatorState st;
    // The working folder: journals, Fkonf.dat, rate files. It keeps which
    // file each name stands for, so one name means one file for the run.
    Folder folder;
    MessageBoxes& boxes;
    Clock& clock;
    std::function<void()> onExit; // set by whoever shows the window
    // Set by whoever shows the window; without a web client a fetch of
    // today's rates fails as having no connection.
    WebClient* web = nullptr;
    MousePointer* pointer = nullptr;
    // Set by whoever shows the window; without them the tape's menu copies,
    // prints and saves nothing.
    Clipboard* clipboard = nullptr;
    TapeOutput* tapeOutput = nullptr;
    Progress* progress = nullptr; // set by whoever shows the window
    bool fetchingRates = false; // a fetch of today's rates is under way

    // The controls the operations touch, by their names.
    Control *Lese, *List1, *T10, *Text2, *Combo1, *Label2;
    std::array<Control*, 8> T {}; // T[1]..T[7]
    std::array<Control*, 10> Number {};
    std::array<Control*, 4> Operator {};
    Control *Desim, *liksom, *Percent, *Cancel;
    Control *Command1, *Command2, *Command5, *Command7, *Command22;
    Control *Text18, *Text19;
    // Rate fields, name fields and conversion fields of the converter.
    Control *Text7, *Text8, *Text9, *Text11, *Text12, *Text13, *Text15, *Text16, *Text17;
    Control *Text1, *Text3, *Text4, *Text5, *Text6, *Text10, *Text14;

    // The records the tape shows since the last read-back, while it does.
    std::weak_ptr<JournalSnapshot> tapeSnapshot;

    // Small helpers the operations share.
    void set(Control* c, std::string text) { form.setText(*c, std::move(text)); }
    void enable(Control* c, bool on) { form.setEnabled(*c, on); }
    // The tape's lines are read through these two alone.
    std::int64_t tapeCount() const { return List1->lines.count(); }
    std::string tapeLine(std::int64_t i) const { return List1->lines.line(i); }
    void addTapeLine(std::string line) { form.addItem(*List1, std::move(line)); }
};

// Builds the window from its control table and binds every handler.
std::unique_ptr<MainWindow> makeMainWindow(const std::filesystem::path& folder, MessageBoxes& boxes, Clock& clock);

// Load of the window: runs once, before it is first shown.
void startUp(MainWindow& w);

// "Avslutte": hide the window and end the program.
void exitProgram(MainWindow& w);

} // namespace valkalk
