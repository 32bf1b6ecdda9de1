// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculator/calculator_internal.h"
#include "help/notices.h"

namespace valkalk {

namespace {

// Percent mode: the digits typed after the percent press form the
// percentage, shown in T2 and as the tape's last line. Only the first
// entry of a calculation can be a percentage base (row 2).
void showPercentage(MainWindow& w)
{
    CalculatorState& s = w.st;
    s.percentValue = saturate(s.total * readLese(w));
    w.set(w.displayRows[2], w.entry->text + "%");
    putEntryLine(w, w.entry->text + "%", true);
    s.lastInput = LastInput::Pro;
}

void percentDigit(MainWindow& w, int digit)
{
    CalculatorState& s = w.st;
    if (s.displayRow != 2) return;
    const std::string d = std::to_string(digit);
    if (s.keyCount == 1) {
        s.percentValue = saturate(s.total * digit);
        s.percentDigits = digit;
        w.set(w.displayRows[2], d + "% ");
        putEntryLine(w, d + "%", false);
        return;
    }
    if (s.keyCount == 2) w.set(w.entry, std::to_string(s.percentDigits) + d);
    else w.set(w.entry, w.entry->text + d);
    showPercentage(w);
}

void percentPoint(MainWindow& w)
{
    CalculatorState& s = w.st;
    if (s.displayRow != 2) return;
    if (s.keyCount == 1) {
        // A leading point starts the percentage at "0.", shown as such,
        // and the digits that follow become its decimals.
        s.percentDigits = 0;
        w.set(w.entry, "0.");
        s.percentValue = 0;
        w.set(w.displayRows[2], "0.%");
        putEntryLine(w, "0.%", false);
        s.keyCount = 3;
        return;
    }
    if (s.keyCount == 2) {
        w.set(w.entry, std::to_string(s.percentDigits) + ".");
        showPercentage(w);
        s.keyCount = 3;
        return;
    }
    w.set(w.entry, w.entry->text + ".");
    showPercentage(w);
}

} // namespace

void digitPress(MainWindow& w, int digit)
{
    CalculatorState& s = w.st;
    clearNotices(w);
    w.enable(w.upperNotice, false);
    w.enable(w.lowerNotice, false);

    enableOperators(w, true);
    forgetPosting(w);

    s.opPresses = 0;
    s.deleteCount = 0;
    ++s.keyCount;

    if (s.lastInput != LastInput::Nums && s.lastInput != LastInput::Pro) {
        s.resultShown = 0;
        w.set(w.entry, "");
        s.pointEntered = 0;
        s.entryLine = -1;
    }
    if (s.stage == 0) {
        for (int r = 1; r <= 7; ++r) w.set(w.displayRows[static_cast<size_t>(r)], "0");
        w.set(w.resultRow, "0");
        w.form.setVisible(*w.overflowNote, false);
    }
    if (s.lastInput == LastInput::Pro) {
        percentDigit(w, digit);
        return;
    }

    s.resultShown = 0;
    w.set(w.entry, w.entry->text + std::to_string(digit));
    s.tapeValue = readLese(w);
    // The tape keeps one line per entry: the entry's previous line goes.
    putEntryLine(w, symbolOf(s.pendingOp) + mask2(s.tapeValue), s.keyCount > 1);
    s.operand = readLese(w);
    if (s.displayRow == 1) w.set(w.displayRows[1], w.entry->text);
    else if (Control* row = displayRowControl(w, s.displayRow))
        w.set(row, symbolOf(s.pendingOp) + (" " + w.entry->text));
    s.lastInput = LastInput::Nums;
}

void pointPress(MainWindow& w)
{
    CalculatorState& s = w.st;
    ++s.keyCount;
    if (s.lastInput == LastInput::Pro) {
        percentPoint(w);
        return;
    }
    if (s.lastInput != LastInput::Nums) {
        w.set(w.entry, "0.");
        s.entryLine = -1;
    } else if (s.pointEntered == 0) {
        w.set(w.entry, w.entry->text + ".");
    }
    s.pointEntered = -1;
    s.lastInput = LastInput::Nums;
}

} // namespace valkalk
