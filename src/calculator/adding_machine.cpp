// SPDX-License-Identifier: GPL-3.0-or-later
// The machine's own bookkeeping: its rows, its buttons, the entry's tape
// line, and the counter after a posting.
#include "calculator/adding_machine.h"

#include "common/numbers.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace valkalk {

AddingMachine::AddingMachine(TapeDisplay& display, JournalSink& journal, MessageBoxes& boxes)
    : display_(display), journal_(journal), boxes_(boxes)
{
    rows_.fill("0");
    // As the window's buttons start: every one enabled.
    keys_.operatorButtons.fill(true);
    // Both flags start true here, and start() turns them off before its first "+".
    keys_.sumBackIn = keys_.deleteLast = true;
}

// Replaces only s_; the entry text, rows, keys and remembered posting keep their values.
void AddingMachine::reset()
{
    s_ = CalculatorState {};
    s_.displayRow = 1;
    s_.lastInput = LastInput::None;
    s_.pendingOp = Operator::None;
}

// Both correction keys go off in one setKeys call, before pressPlus() runs the opening "+".
void AddingMachine::start()
{
    MachineKeys keys = keys_;
    keys.sumBackIn = keys.deleteLast = false;
    setKeys(keys);
    pressPlus();
}

double AddingMachine::enteredValue() const { return readNumber(entry_); }

void AddingMachine::setEntry(std::string text)
{
    entry_ = std::move(text);
    display_.showRow(Row::Entry, entry_);
}

// rows_ mirrors what the display was last told, and asOnePress() compares against it to find the
// rows to put back, so row changes must go through here.
void AddingMachine::setRow(Row row, const std::string& text)
{
    rows_[static_cast<size_t>(row)] = text;
    display_.showRow(row, text);
}

void AddingMachine::clearRows()
{
    for (int r = 1; r <= 7; ++r) setRow(displayRow(r), "0");
    setRow(Row::Result, "0");
    overflowShown_ = false;
    display_.showOverflowNote(false);
}

void AddingMachine::setKeys(const MachineKeys& keys)
{
    keys_ = keys;
    display_.showKeys(keys_);
}

void AddingMachine::enableOperators(bool on)
{
    MachineKeys keys = keys_;
    keys.operatorButtons.fill(on);
    setKeys(keys);
}

void AddingMachine::enableSumBackIn(bool on)
{
    MachineKeys keys = keys_;
    keys.sumBackIn = on;
    setKeys(keys);
}

void AddingMachine::putEntryLine(std::string line, bool replace, std::string heard)
{
    const std::int64_t old = entryLine_;
    // The index alone is not proof, since lines may have come or gone since; the text at that
    // index must still match too. Otherwise the old line stays and the new one is just added.
    const bool ownLine = replace && old >= 0 && old < display_.lineCount() && display_.line(old) == entryText_;
    entryText_ = line;
    display_.addLine(std::move(line), std::move(heard));
    // The new line goes in at the end first, so old still points at the same line. With 6 lines
    // and old = 5, the add makes 7, the removal 6, and entryLine_ is 5 again.
    if (ownLine) display_.removeLine(old);
    entryLine_ = display_.lineCount() - 1;
}

void AddingMachine::followSelection(std::int64_t recordCount)
{
    const std::int64_t selected = display_.selectedLine();
    // With 10 records, a selection at index 9 or lower moves to the last line; one at 10 stays.
    if (selected >= 0 && recordCount - 1 >= selected) display_.selectLine(display_.lineCount() - 1);
}

std::int64_t AddingMachine::refreshCounter(const Posted* written)
{
    // A null or failed write falls back to counting the journal anew.
    const Posted r = (written && written->ok) ? *written : journal_.count();
    if (!r.ok) return journal_.counter(); // as it stands: a count of earlier, or no number
    journal_.showCounter(r.count);
    return r.count;
}

void AddingMachine::asOnePress(const std::function<void()>& press)
{
    // The tape's last lines are kept as they were: a press adds a few and
    // replaces at most its entry's own line, the last but a few.
    constexpr std::int64_t kept = 16;
    const std::int64_t lines = display_.lineCount();
    const std::int64_t from = std::max<std::int64_t>(0, lines - kept);
    std::vector<std::string> tail;
    for (std::int64_t i = from; i < lines; ++i) tail.push_back(display_.line(i));
    const std::int64_t selected = display_.selectedLine();
    const CalculatorState state = s_;
    const std::string entry = entry_;
    const std::array<std::string, 9> rows = rows_;
    const MachineKeys keys = keys_;
    const bool overflowShown = overflowShown_, percentClosed = percentClosed_;
    const std::int64_t entryLine = entryLine_;
    const std::string entryText = entryText_;
    const LastPosting lastPosting = lastPosting_;
    const std::uint64_t lockouts = journal_.lockouts();

    press();
    // An unchanged lockout count means no lock got in the way, so the press stands and the copies
    // are dropped.
    if (journal_.lockouts() == lockouts) return;

    while (display_.lineCount() > from) display_.removeLine(display_.lineCount() - 1);
    for (std::string& line : tail) display_.addLine(std::move(line));
    // Done after the lines are back, so that the saved index exists again.
    if (selected >= 0 && selected < display_.lineCount()) display_.selectLine(selected);
    s_ = state;
    if (entry_ != entry) setEntry(entry);
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (rows_[r] != rows[r]) setRow(static_cast<Row>(r), rows[r]);
    if (overflowShown_ != overflowShown) display_.showOverflowNote(overflowShown);
    overflowShown_ = overflowShown;
    percentClosed_ = percentClosed;
    entryLine_ = entryLine;
    entryText_ = entryText;
    // Must follow the tape's repair: those line changes can reach journalOrTapeChanged(), which
    // disarms the posting and greys its key. Restoring posting and keys last undoes that.
    lastPosting_ = lastPosting;
    setKeys(keys);
}

} // namespace valkalk
