// SPDX-License-Identifier: GPL-3.0-or-later
// The window's model: the program's one window as the core sees it, its
// controls (built from the control table) and the parts that work them,
// bound together. It draws nothing; the Qt view's FormView shows its form. Each part keeps its own state and
// knows only the controls and services it is given:
//
//   AddingMachine ── TapeDisplay, JournalSink ──► this window ──► Journal, controls
//   Converter ── the machine's amount, by a call
//   Journal, TapeMenu, NoticeLines, the key table, help, the rate fetch
//
// The window is the adapter between them: it shows what the machine shows
// on its controls, hands its postings to the journal, tells it when the
// journal or the tape changed (the Del rule), and runs the start-up
// sequence in its order.
#pragma once

#include "calculator/adding_machine.h"
#include "common/file_io.h"
#include "common/services.h"
#include "converter/converter.h"
#include "converter/rate_fetch.h"
#include "forms/form.h"
#include "help/notices.h"
#include "journal/journal.h"
#include "keyboard/keyboard.h"
#include "tape/tape_menu.h"

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace valkalk {

struct WindowModel;
using Handler = std::function<void(WindowModel&)>;

// The window's form and its controls by their roles. The control table
// (control_table.cpp) builds them and gives each its form name, place and
// caption; nowhere else names a control by its form name.
struct WindowControls {
    WindowControls();
    WindowControls(const WindowControls&) = delete;
    WindowControls& operator=(const WindowControls&) = delete;

    Form form;

    // The calculator.
    Control* entry = nullptr;               // the entry buffer: a hidden label
    Control* tape = nullptr;                // the paper tape
    std::array<Control*, 8> displayRows {}; // [1]..[7]
    Control* resultRow = nullptr;
    Control* overflowNote = nullptr; // shown once entries go past row 7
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
    std::array<CurrencyControls, currencies.size()> currency {};
    Control* rate(Currency c) const { return currency[indexOf(c)].rate; }
    Control* amount(Currency c) const { return currency[indexOf(c)].amount; }
    Control* transfer(Currency c) const { return currency[indexOf(c)].transfer; }
    Control *freeName = nullptr, *freeNameMirror = nullptr;
    Control *ratesHeading = nullptr, *saveRatesButton = nullptr;

    void set(Control* c, std::string text) { form.setText(*c, std::move(text)); }
    void enable(Control* c, bool on) { form.setEnabled(*c, on); }
    std::int64_t tapeCount() const { return tape->lines.count(); }
    std::string tapeLine(std::int64_t i) const { return tape->lines.line(i); }

protected:
    // The table's clicks, bound once the window's parts exist.
    std::vector<std::pair<Control*, Handler>> clicks_;
};

struct WindowModel : WindowControls, private TapeDisplay, private JournalSink {
    WindowModel(std::filesystem::path folder, MessageBoxes& boxes, Clock& clock);

    // The working folder: journals, Fkonf.dat, rate files. It keeps which
    // file each name stands for, so one name means one file for the run.
    Folder folder;
    MessageBoxes& boxes;
    Clock& clock;
    std::function<void()> onExit; // set by whoever shows the window

    NoticeLines notices;
    Journal journal;
    AddingMachine machine;
    Converter converter;
    RateFetch rateFetch; // its services are set by whoever shows the window
    TapeMenu tapeMenu;
    KeyTargets keys;

    // "Cls" and "Cls (Home)": every conversion field blanked, the notice
    // lines too where asked, then the calculator cleared.
    void clearAll(bool blankNotices);

private:
    // The tooltip of "Dagens kurs er:": where the rates in the fields came from.
    void showRateSource();
    // What the machine shows, on the window's controls.
    std::int64_t lineCount() const override { return tape->lines.count(); }
    std::string line(std::int64_t index) const override { return tape->lines.line(index); }
    void addLine(std::string text, std::string heard) override { form.addItem(*tape, std::move(text), heard); }
    void removeLine(std::int64_t index) override { form.removeItem(*tape, index); }
    void clearLines() override { form.setItems(*tape, {}); }
    std::int64_t selectedLine() const override { return tape->selected; }
    void selectLine(std::int64_t index) override { form.select(*tape, index); }
    void showRow(Row row, const std::string& text) override;
    void showOverflowNote(bool shown) override { form.setVisible(*overflowNote, shown); }
    void showKeys(const MachineKeys& keys) override;
    void focusOperator(Operator op) override;
    void clearNotices() override;
    void announce(const std::string& text) override { form.announce(text); }

    // The machine's postings, into the journal.
    Posted post(std::int64_t first, const std::vector<std::string>& texts) override;
    bool blank(const std::string& name, std::int64_t record, const std::string& text) override;
    Posted count() override;
    std::string name() const override { return journal.name(); }
    std::uint64_t lockouts() const override { return journal.lockouts(); }
    std::string counterText() const override { return journal.counterText(); }
    std::int64_t counter() const override { return journal.counter(); }
    std::int64_t nextRecord() const override { return journal.nextRecord(); }
    void showCounter(std::int64_t record) override { journal.showCounter(record); }
};

// Builds the window from its control table and binds every handler.
std::unique_ptr<WindowModel> makeWindowModel(const std::filesystem::path& folder, MessageBoxes& boxes, Clock& clock);

// Load of the window: runs once, before it is first shown.
void startUp(WindowModel& w);

// "Avslutte": hide the window and end the program.
void exitProgram(WindowModel& w);

} // namespace valkalk
