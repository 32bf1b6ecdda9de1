// SPDX-License-Identifier: GPL-3.0-or-later
// "=" closes a calculation with a boxed result; the percent key makes the
// entry a percentage's base, and "=" then closes the percentage.
#include "calculator/adding_machine.h"

#include "common/numbers.h"

namespace valkalk {

namespace {

const std::string tapeBox(24, '-');
const std::string resultDashes(20, '-');
const std::string percentDashes(17, '-');

} // namespace

void AddingMachine::equals(bool fromKey)
{
    std::int64_t record = journal_.nextRecord();
    Posted written;

    if (s_.lastInput == LastInput::Pro) {
        if (s_.resultShown) record = journal_.counter();
        written = journal_.post(
            record, {rows_[static_cast<size_t>(Row::D2)], percentDashes, formatGeneral(s_.percentValue), percentDashes});
        setEntry(formatGeneral(s_.percentValue));
        setRow(Row::Result, "= " + entry_);
        display_.addLine(tapeBox);
        display_.addLine("= " + entry_);
        display_.addLine(tapeBox);
        s_.stage = 0;
        s_.lastInput = LastInput::Ops;
        s_.pendingOp = Operator::Plus;
        s_.displayRow = 1;
    }

    s_.keyCount = 0;
    if (s_.lastInput != LastInput::Nums) {
        s_.pointEntered = false;
        // From the keyboard a missing entry counts as 0.
        if (fromKey) setEntry("");
    }
    s_.resultShown = false;
    s_.lastInput = LastInput::Nums;
    ++s_.stage;

    if (s_.stage == 1) {
        s_.total = enteredValue();
    } else if (s_.stage == 2) {
        s_.operand = enteredValue();
        applyPending(ApplyMode::Equals);
        setRow(Row::Result, "= " + entry_);
        display_.addLine(tapeBox);
        display_.addLine("= " + entry_);
        display_.addLine(tapeBox);
        written = journal_.post(record, {symbolOf(s_.pendingOp) + mask2(s_.operand), resultDashes, "= " + entry_, resultDashes});
    }

    s_.stage = 0;
    s_.lastInput = LastInput::Ops;
    s_.pendingOp = Operator::Plus;
    s_.displayRow = 1;
    followSelection(refreshCounter(&written));
    enableOperators(false);
    enableSumBackIn(true);
    forgetPosting();
    s_.resultShown = false;
}

void AddingMachine::equalsPress() { equals(false); }

void AddingMachine::keyEquals() { equals(true); }

void AddingMachine::percentPress()
{
    s_.keyCount = 0;
    ++s_.displayRow;
    const std::int64_t record = journal_.nextRecord();
    s_.tapeValue = readNumber(rows_[static_cast<size_t>(Row::D1)]);
    if (!s_.resultShown) {
        const Posted r = journal_.post(record, {"+" + mask2(s_.tapeValue)});
        // A posting that failed leaves the counter as a count of the file
        // has it, or without a number: never one that came from no count.
        if (r.ok)
            journal_.showCounter(r.first);
        else
            refreshCounter();
        s_.total = s_.operand / 100;
        setEntry(formatGeneral(s_.total));
    } else {
        // A sum taken back in is the base: nothing is written now, the
        // number is kept for the "=" that closes the percentage. A number
        // is kept once: pressed again, it stays the one after the journal's
        // end, so no record is left unwritten in between. The count only
        // looks: what the window last wrote stays what it knows of the
        // journal, so "=" still sees another program's records added since.
        std::int64_t counter = record;
        const Posted r = journal_.count();
        if (r.ok && (counter < 1 || r.count + 1 < counter)) counter = r.count + 1;
        if (counter >= 1) journal_.showCounter(counter);
        const double old = s_.total;
        s_.total = s_.total / 100;
        s_.operand = old;
        setEntry(formatGeneral(s_.total));
        s_.displayRow = 2;
    }
    s_.stage = 1;
    s_.lastInput = LastInput::Pro;
}

} // namespace valkalk
