// SPDX-License-Identifier: GPL-3.0-or-later
// Digits and the point: the entry grows in the entry buffer, on the tape
// (one line per entry) and in its display row; after a percent press they
// make the percentage instead.
#include "calculator/adding_machine.h"

#include "common/numbers.h"

namespace valkalk {

// Percent mode: the digits typed after the percent press form the
// percentage, shown in row 2 and as the tape's last line. Only the first
// entry of a calculation can be a percentage base (row 2).
void AddingMachine::showPercentage()
{
    s_.percentValue = saturate(s_.total * enteredValue());
    setRow(Row::D2, entry_ + "%");
    putEntryLine(entry_ + "%", true);
    s_.lastInput = LastInput::Pro;
}

void AddingMachine::percentDigit(int digit)
{
    if (s_.displayRow != 2) return;
    const std::string d = std::to_string(digit);
    if (s_.keyCount == 1) {
        s_.percentValue = saturate(s_.total * digit);
        s_.percentDigits = digit;
        setRow(Row::D2, d + "% ");
        putEntryLine(d + "%", false);
        return;
    }
    if (s_.keyCount == 2)
        setEntry(std::to_string(s_.percentDigits) + d);
    else
        setEntry(entry_ + d);
    showPercentage();
}

void AddingMachine::percentPoint()
{
    if (s_.displayRow != 2) return;
    if (s_.keyCount == 1) {
        // A leading point starts the percentage at "0.", shown as such,
        // and the digits that follow become its decimals.
        s_.percentDigits = 0;
        setEntry("0.");
        s_.percentValue = 0;
        setRow(Row::D2, "0.%");
        putEntryLine("0.%", false);
        s_.keyCount = 3;
        return;
    }
    if (s_.keyCount == 2) {
        setEntry(std::to_string(s_.percentDigits) + ".");
        showPercentage();
        s_.keyCount = 3;
        return;
    }
    setEntry(entry_ + ".");
    showPercentage();
}

void AddingMachine::digitPress(int digit)
{
    display_.clearNotices();
    enableOperators(true);
    forgetPosting();

    s_.opPresses = 0;
    s_.deleteCount = 0;
    ++s_.keyCount;

    if (s_.lastInput != LastInput::Nums && s_.lastInput != LastInput::Pro) {
        s_.resultShown = false;
        setEntry("");
        s_.pointEntered = false;
        entryLine_ = -1;
    }
    if (s_.stage == 0) clearRows();
    if (s_.lastInput == LastInput::Pro) {
        percentDigit(digit);
        return;
    }

    s_.resultShown = false;
    setEntry(entry_ + std::to_string(digit));
    s_.tapeValue = enteredValue();
    // The tape keeps one line per entry: the entry's previous line goes,
    // whatever operator is pending.
    // A listener hears the entry as it grows, not its padded line.
    putEntryLine(symbolOf(s_.pendingOp) + mask2(s_.tapeValue), s_.keyCount > 1, entry_);
    s_.operand = enteredValue();
    if (s_.displayRow == 1)
        setRow(Row::D1, entry_);
    else if (s_.displayRow >= 2 && s_.displayRow <= 7)
        setRow(displayRow(s_.displayRow), symbolOf(s_.pendingOp) + (" " + entry_));
    s_.lastInput = LastInput::Nums;
}

void AddingMachine::pointPress()
{
    ++s_.keyCount;
    if (s_.lastInput == LastInput::Pro) {
        percentPoint();
        return;
    }
    if (s_.lastInput != LastInput::Nums) {
        setEntry("0.");
        entryLine_ = -1;
    } else if (!s_.pointEntered) {
        setEntry(entry_ + ".");
    }
    s_.pointEntered = true;
    s_.lastInput = LastInput::Nums;
}

} // namespace valkalk
