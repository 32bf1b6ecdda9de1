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
#include "converter/currencies.h"
#include "forms/form.h"
#include "journal/journal.h"
#include "tape/tape_output.h"

#include <array>
#include <filesystem>
#include <functional>
#include <memory>

namespace valkalk {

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
    // Set by whoever shows the window; without it the rates of another
    // date are never asked for.
    RateDateQuestion* rateDate = nullptr;
    MousePointer* pointer = nullptr;
    // Set by whoever shows the window; without them the tape's menu copies,
    // prints and saves nothing.
    Clipboard* clipboard = nullptr;
    TapeOutput* tapeOutput = nullptr;
    Progress* progress = nullptr; // set by whoever shows the window
    // Set by whoever shows the window; without timers a fetched reply is
    // shown as soon as it comes.
    Timers* timers = nullptr;
    bool fetchingRates = false; // a fetch of today's rates is under way
    // While it is: the reply once it has come, waiting for the user to
    // leave the window alone, and how long the user has done so.
    std::function<void()> fetchedReply;
    struct {
        long inputs = -1, boxes = -1;
        std::int64_t since = 0;
        bool watching = false;
    } userQuiet;

    // The controls the operations touch, by their roles. The control table
    // (control_table.cpp) gives each its form name, place and caption.
    // The calculator.
    Control* entry = nullptr;            // the entry buffer: a hidden label
    Control* tape = nullptr;             // the paper tape
    std::array<Control*, 8> displayRows {}; // [1]..[7]
    Control* resultRow = nullptr;
    Control* overflowNote = nullptr;     // shown once entries go past row 7
    std::array<Control*, 10> digitButtons {};
    std::array<Control*, operators.size()> operatorButtons {};
    Control* operatorButton(Operator op) const { return operatorButtons[buttonIndex(op)]; }
    Control *pointButton = nullptr, *equalsButton = nullptr, *percentButton = nullptr, *cancelButton = nullptr;
    Control *clsButton = nullptr, *clsHomeButton = nullptr, *deleteLastButton = nullptr, *sumBackInButton = nullptr;
    Control* exitButton = nullptr;
    // The journal.
    Control *journalChooser = nullptr, *postingCounter = nullptr;
    Control *readAllButton = nullptr, *emptyJournalButton = nullptr, *stampButton = nullptr;
    // Help and the notice lines.
    Control *calculatorHelpButton = nullptr, *journalHelpButton = nullptr, *rateHelpButton = nullptr;
    Control *converterHelpButton = nullptr, *tipsButton = nullptr, *infoButton = nullptr, *findRatesButton = nullptr;
    Control *upperNotice = nullptr, *lowerNotice = nullptr;
    // The converter: each currency's fields and button, the free
    // currency's name (beside its rate, mirrored beside its amount).
    struct CurrencyControls {
        Control *rate = nullptr, *amount = nullptr, *transfer = nullptr;
    };
    std::array<CurrencyControls, currencies.size()> currency {};
    Control* rate(Currency c) const { return currency[indexOf(c)].rate; }
    Control* amount(Currency c) const { return currency[indexOf(c)].amount; }
    Control* transfer(Currency c) const { return currency[indexOf(c)].transfer; }
    Control *freeName = nullptr, *freeNameMirror = nullptr;
    Control *ratesHeading = nullptr, *saveRatesButton = nullptr;

    // The selected journal as this window last counted or wrote it.
    JournalSeen journalSeen;
    // The journal as it was before the chooser's text last changed: a
    // journal chosen from the list that cannot be counted gives way to it.
    struct JournalBefore {
        std::string name;
        JournalSeen seen;
        std::string counterText, counterShown;
    } journalBefore;
    std::string journalName; // the chooser's text as of its last change

    // Small helpers the operations share.
    void set(Control* c, std::string text) { form.setText(*c, std::move(text)); }
    void enable(Control* c, bool on) { form.setEnabled(*c, on); }
    // The tape's lines are read through these two alone.
    std::int64_t tapeCount() const { return tape->lines.count(); }
    std::string tapeLine(std::int64_t i) const { return tape->lines.line(i); }
    void addTapeLine(std::string line) { form.addItem(*tape, std::move(line)); }
    // The posting counter holds a record number, which the user may also
    // type: what a posting or a count last left there (see
    // counterAfterPosting). The next posting goes to the number after it.
    std::int64_t counter() const;    // its number, 0 when its text holds none
    std::int64_t nextRecord() const; // where a new posting goes: 0 appends
    void showCounter(std::int64_t record) { showCounterText(std::to_string(record)); }
    // No number: the journal's length is not known (see counterFromCount).
    void showNoCounter() { showCounterText(""); }
    // Whether the user has typed into the counter since the program last
    // wrote it: then its number is meant, and kept.
    bool counterTyped() const { return postingCounter->text != counterShown_; }
    // The counter as it stands, typed or not, and put back as it was.
    const std::string& counterShown() const { return counterShown_; }
    void restoreCounter(std::string text, std::string shown)
    {
        set(postingCounter, std::move(text));
        counterShown_ = std::move(shown);
    }

private:
    void showCounterText(std::string text)
    {
        counterShown_ = text;
        set(postingCounter, std::move(text));
    }
    std::string counterShown_;
};

// Builds the window from its control table and binds every handler.
std::unique_ptr<MainWindow> makeMainWindow(const std::filesystem::path& folder, MessageBoxes& boxes, Clock& clock);

// Load of the window: runs once, before it is first shown.
void startUp(MainWindow& w);

// "Avslutte": hide the window and end the program.
void exitProgram(MainWindow& w);

} // namespace valkalk
