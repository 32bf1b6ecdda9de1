// SPDX-License-Identifier: GPL-3.0-or-later
// The machine's own bookkeeping: its rows, its buttons, the entry's tape
// line, and the counter after a posting.
#include "calculator/adding_machine.h"

#include "common/numbers.h"

#include <utility>

namespace valkalk {

AddingMachine::AddingMachine(TapeDisplay& display, JournalSink& journal, MessageBoxes& boxes)
    : display_(display), journal_(journal), boxes_(boxes)
{
    rows_.fill("0");
    // As the window's buttons start: every one enabled.
    keys_.operatorButtons.fill(true);
    keys_.sumBackIn = keys_.deleteLast = true;
}

void AddingMachine::reset()
{
    s_ = CalculatorState {};
    s_.displayRow = 1;
    s_.lastInput = LastInput::None;
    s_.pendingOp = Operator::None;
}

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
    const bool ownLine = replace && old >= 0 && old < display_.lineCount() && display_.line(old) == entryText_;
    entryText_ = line;
    display_.addLine(std::move(line), std::move(heard));
    if (ownLine) display_.removeLine(old);
    entryLine_ = display_.lineCount() - 1;
}

void AddingMachine::followSelection(std::int64_t recordCount)
{
    const std::int64_t selected = display_.selectedLine();
    if (selected >= 0 && recordCount - 1 >= selected) display_.selectLine(display_.lineCount() - 1);
}

std::int64_t AddingMachine::refreshCounter(const Posted* written)
{
    const Posted r = (written && written->ok) ? *written : journal_.count();
    if (!r.ok) return journal_.counter(); // as it stands: a count of earlier, or no number
    journal_.showCounter(r.count);
    return r.count;
}

} // namespace valkalk
