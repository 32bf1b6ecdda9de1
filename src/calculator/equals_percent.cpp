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

    const bool closesPercentage = s_.lastInput == LastInput::Pro;
    if (closesPercentage) {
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
    percentClosed_ = closesPercentage;
    followSelection(refreshCounter(&written));
    enableOperators(false);
    enableSumBackIn(true);
    forgetPosting();
    s_.resultShown = false;
}

void AddingMachine::equalsPress()
{
    asOnePress([this] { equals(false); });
}

void AddingMachine::keyEquals()
{
    asOnePress([this] { equals(true); });
}

// The percent key acts on the first entry of a calculation, or on a sum
// taken back in. On a later entry, or pressed again while its percentage
// is typed, there is nothing of this calculation to take a percentage of:
// it does nothing, posts nothing, and no amount of an earlier calculation
// can reach the result. With no entry typed yet the base is 0, as a
// missing entry counts at the keypad's "=".
bool AddingMachine::percentCanAct() const
{
    if (s_.lastInput == LastInput::Pro) return false;
    return s_.resultShown || s_.displayRow == 1;
}

void AddingMachine::percentPress()
{
    asOnePress([this] { percentNow(); });
}

void AddingMachine::percentNow()
{
    if (!percentCanAct()) return;
    // Until its digits come, the percentage is of nothing.
    s_.percentValue = 0;
    percentClosed_ = false;
    if (!s_.resultShown && !(s_.lastInput == LastInput::Nums && entryLine_ >= 0)) {
        s_.operand = 0;
        // The rows of the calculation before are no base.
        for (Row r : {Row::D1, Row::D2, Row::D3, Row::D4, Row::D5, Row::D6, Row::D7, Row::Result})
            if (rows_[static_cast<size_t>(r)] != "0") {
                clearRows();
                break;
            }
    }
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
        // The base is posted: a calculation is under way, which "C" notes
        // as left unfinished, and which no sum taken back in joins.
        enableSumBackIn(false);
    } else {
        // A sum taken back in is the base: nothing is written now, the
        // number is kept for the "=" that closes the percentage, never
        // one past the journal's end, so no record is left unwritten in
        // between. The count only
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
