// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/main_window.h"

#include "common/numbers.h"
#include "converter/rate_fetch.h"
#include "converter/rates.h"
#include "help/notices.h"
#include "journal/journal.h"
#include "keyboard/keyboard.h"
#include "mainwindow/control_table.h"
#include "tape/tape_menu.h"

namespace valkalk {

MainWindow::MainWindow(std::filesystem::path dir, MessageBoxes& b, Clock& c)
    : folder(Folder::keepingChoices(std::move(dir))), boxes(b), clock(c)
{
    form.name = "Form1";
    form.caption = "Display-kalkulator og vekslo ";
    form.left = 540;
    form.top = 1245;
    form.width = 9000;
    form.height = 5205;
    form.defaultFont = Font {"MS Sans Serif", 8.25};
    form.iconName = "org.example.Valkalk";
    form.setBoxes(&boxes);
    // Closed from its frame, the window ends as "Avslutte" does, once the
    // focus has left its control (a typed rate is asked about first).
    form.onClose = [this] { exitProgram(*this); };

    // The one place the table's controls get their roles.
    for (ControlRow& row : mainControlTable()) {
        Control& c = form.add(std::move(row.control));
        if (row.click) c.onClick = [this, h = std::move(row.click)] { h(*this); };
        if (row.role) row.role(*this) = &c;
    }

    bindCorrections(*this);
    bindConverter(*this);
    bindJournal(*this);
    bindHelp(*this);
    bindRateFetch(*this);
    bindTapeMenu(*this);
}

std::int64_t MainWindow::counter() const { return toWhole64(readNumber(postingCounter->text)); }

std::int64_t MainWindow::nextRecord() const
{
    bool number = false;
    const double shown = readNumber(postingCounter->text, number);
    // A counter without a number ("", "abc") says nothing about where the
    // journal ends: the record goes after the last one (0 appends), never
    // over record 1. A number the user typed is meant, and is kept.
    return number ? toWhole64(shown + 1) : 0;
}

std::unique_ptr<MainWindow> makeMainWindow(const std::filesystem::path& folder, MessageBoxes& boxes, Clock& clock)
{
    return std::make_unique<MainWindow>(folder, boxes, clock);
}

void startUp(MainWindow& w)
{
    // Key preview: the window sees every key before the focused control.
    w.form.onKeyDown = [&w](int code, char typed) { keyDispatch(w, code, typed); };

    w.st = CalculatorState {};
    w.st.displayRow = 1;
    w.st.lastInput = LastInput::None;
    w.st.pendingOp = Operator::None;

    // From here on a failing step is passed over without a word.
    w.st.fileIndex = readFileIndex(w.folder);
    w.form.setItems(*w.journalChooser, journalNames());
    w.set(w.journalChooser, journalNames()[static_cast<size_t>(w.st.fileIndex)]);

    // A count that fails leaves the counter without a number: the stamp
    // then counts again as it appends, and never lands on record 1.
    counterFromCount(w, countRecords(w.folder, w.journalChooser->text));

    const std::int64_t record = w.nextRecord();
    const JournalResult stamp = writeRecords(w.folder, w.journalChooser->text, record,
                                             {"  Kl:" + timeText(w.clock.now())}, true, &w.journalSeen);
    if (stamp.ok()) w.journalSeen = {stamp.file, stamp.count};
    if (stamp.ok() || record > 0) w.showCounter(stamp.ok() ? stamp.first : record);
    w.addTapeLine("  Kl:" + timeText(w.clock.now()));

    loadRates(w);

    w.enable(w.sumBackInButton, false);
    w.enable(w.deleteLastButton, false);
    pressPlus(w);
}

void exitProgram(MainWindow& w)
{
    w.form.setShown(false);
    if (w.onExit) w.onExit();
}

} // namespace valkalk
