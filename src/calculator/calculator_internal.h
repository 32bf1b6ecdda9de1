// SPDX-License-Identifier: GPL-3.0-or-later
// Steps that several calculator operations share.
#pragma once

#include "calculator/calculator_state.h"
#include "common/numbers.h"
#include "mainwindow/main_window.h"

namespace valkalk {

// Who applies the pending operator to total and operand decides how a
// quotient is taken, what a zero divisor does, and whether the entry
// then shows the new total.
enum class ApplyMode {
    Button,  // an operator button, and the keypad's "/": the quotient rounded to ten decimals
    Program, // the program's own "+": the exact quotient; the entry shows the total
    Keypad,  // the keypad's + - *: exact, and silent about a zero divisor; the entry shows the total
    Equals,  // "=": rounded, and a zero divisor makes the total 0; the entry shows the total
};

void applyPending(MainWindow& w, ApplyMode mode);

inline double readLese(MainWindow& w) { return readNumber(w.entry->text); }

inline void enableOperators(MainWindow& w, bool on)
{
    for (Control* c : w.operatorButtons) w.enable(c, on);
}

// After a posting: when the user has a tape line selected at or before
// the journal's last record, the selection follows to the tape's end.
void followSelection(MainWindow& w, std::int64_t recordCount);

// The posting counter takes the selected journal's record count: the one a write just
// reported (ok), otherwise counted anew; it keeps its value when the file
// cannot be read.
struct JournalResult;
std::int64_t refreshCounter(MainWindow& w, const JournalResult* written = nullptr);

// Adds the entry's new tape line. With replace, the entry's own previous
// line goes: only that line, wherever it now stands, never one of an
// earlier entry or result, nor a time line stamped in between.
void putEntryLine(MainWindow& w, std::string line, bool replace);

// A posting just written at record of the selected journal: Del may take
// it back, and its button is enabled, until anything else happens.
void rememberPosting(MainWindow& w, std::int64_t record, std::string text);
// Del has nothing to take back: its button is disabled.
void forgetPosting(MainWindow& w);

// The display row showing the entry (T[1]..T[7]); none past 7.
Control* displayRowControl(MainWindow& w, int row);

} // namespace valkalk
