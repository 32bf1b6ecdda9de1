// SPDX-License-Identifier: GPL-3.0-or-later
// The adding machine: the calculator's own state and every operation of
// its keypad, apart from any window.
//
//   buttons and keys ──► AddingMachine ──► TapeDisplay (tape, rows, its buttons)
//                              │
//                              └─────────► JournalSink (postings, the counter)
//
// An entry is typed into the entry buffer (digitPress, pointPress), shown
// on the tape and in its display row as it grows; an operator press posts
// it to the journal and folds it into total by the pending operator; "="
// closes the calculation with a result block; the percent key makes the
// entry a percentage's base. The corrections take the last posting back
// (the Del rule, kept here whole), start over, or bring the last result
// back in. The state keeps the names the calculator has always had
// (pendingOp, keyCount, ...), so that each step can be read beside them.
#pragma once

#include "calculator/journal_sink.h"
#include "calculator/operators.h"
#include "calculator/tape_display.h"
#include "common/services.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace valkalk {

enum class LastInput { None, Nums, Ops, Pro };

// Who pressed an operator: the button, the program's own "+" (pressPlus),
// or a keypad key. They differ in how they divide and what they show.
enum class PressKind { Button, Program, Key };

struct CalculatorState {
    double total = 0, operand = 0, percentValue = 0, tapeValue = 0;
    bool pointEntered = false; // the entry holds a point
    bool resultShown = false;  // a sum taken back in is the entry
    int stage = 0, displayRow = 1, keyCount = 0, deleteCount = 0;
    int percentDigits = 0, opPresses = 0;
    LastInput lastInput = LastInput::None;
    Operator pendingOp = Operator::None;
};

class AddingMachine {
public:
    AddingMachine(TapeDisplay& display, JournalSink& journal, MessageBoxes& boxes);

    // Start-up: the state as a new window has it; then, once the journal
    // and the rates are ready, its buttons and the program's own "+".
    void reset();
    void start();

    void digitPress(int digit);
    void pointPress();
    void operatorPress(Operator op, PressKind kind = PressKind::Button);
    void pressPlus();
    void equalsPress();
    void keyEquals();
    void percentPress();
    void clearEntry();
    void deleteLast();
    void keyDeleteLast();
    void sumBackIn();
    void keySumBackIn();

    // The Del rule: Del takes back the posting just made, and nothing else,
    // only while the journal's name, the counter and the tape stay as that
    // posting left them. The window calls this whenever one of them
    // changes, by anyone.
    void journalOrTapeChanged();

    const CalculatorState& state() const { return s_; }
    // The entry buffer: the number being typed or the last result.
    const std::string& entry() const { return entry_; }
    const MachineKeys& keys() const { return keys_; }
    bool operatorEnabled(Operator op) const { return keys_.operatorButtons[buttonIndex(op)]; }

private:
    // Who applies the pending operator decides how a quotient is taken,
    // what a zero divisor does, and whether the entry then shows the total.
    enum class ApplyMode {
        Button,  // an operator button, and the keypad's "/": the quotient rounded to ten decimals
        Program, // the program's own "+": the exact quotient; the entry shows the total
        Keypad,  // the keypad's + - *: exact, and silent about a zero divisor; the entry shows the total
        Equals,  // "=": rounded, and a zero divisor makes the total 0; the entry shows the total
    };
    static ApplyMode modeOf(PressKind kind, Operator op);
    void applyPending(ApplyMode mode);
    void divideByZero(ApplyMode mode);

    double enteredValue() const;
    void setEntry(std::string text);
    void setRow(Row row, const std::string& text);
    void clearRows(); // the seven rows and the result to "0", the note hidden
    void setKeys(const MachineKeys& keys);
    void enableOperators(bool on);
    void enableSumBackIn(bool on);

    // Adds the entry's new tape line. With replace, the entry's own
    // previous line goes: only that line, wherever it now stands, never one
    // of an earlier entry or result, nor a time line stamped in between.
    // heard: what a listener is told of the line (the entry as typed).
    void putEntryLine(std::string line, bool replace, std::string heard = {});
    // After a posting: when the user has a tape line selected at or before
    // the journal's last record, the selection follows to the tape's end.
    void followSelection(std::int64_t recordCount);
    // The counter takes the journal's record count: the one a write just
    // reported, otherwise counted anew; it keeps its value when the file
    // cannot be read.
    std::int64_t refreshCounter(const Posted* written = nullptr);

    // False when another program held the journal and nothing was written.
    bool postEntry(std::int64_t record);
    // Runs a press that writes the journal. Where another program's lock
    // kept its writing out (the user is told), the press is undone whole:
    // the tape's lines, the rows, the keys and the machine's state as they
    // were, so that the same press, made again, posts it.
    void asOnePress(const std::function<void()>& press);
    bool percentCanAct() const;
    void showPercentage();
    void percentDigit(int digit);
    void percentPoint();
    void equals(bool fromKey);
    // Writes "Ikke fullført" where an entry or a running result is left
    // unfinished; what became of the write, or nothing where none is left.
    std::optional<Posted> abandonCheck();
    void percentNow();
    void takeSumBackIn();

    // The Del rule's three steps.
    void rememberPosting(std::int64_t record, std::string text);
    void forgetPosting();
    bool postingStillHolds() const;
    void deleteLastPosting(bool fromKey);

    TapeDisplay& display_;
    JournalSink& journal_;
    MessageBoxes& boxes_;

    CalculatorState s_;
    std::string entry_ = "0";
    std::array<std::string, 9> rows_; // by Row: what each shows
    MachineKeys keys_;
    bool overflowShown_ = false;
    // The last "=" closed a percentage and total has not changed since:
    // when the keypad closed it, total is 0 and the result is percentValue.
    bool percentClosed_ = false;
    // The tape line of the entry (or percentage) being typed, which its
    // next key replaces: its index and text, -1 while it has none.
    std::int64_t entryLine_ = -1;
    std::string entryText_;
    // The posting Del may take back: where it went and what the window
    // showed right after it.
    struct LastPosting {
        bool armed = false;
        std::string journal; // the selected journal's name
        std::int64_t record = 0;
        std::string text;    // the record as written
        std::string counter; // the counter's text
    } lastPosting_;
};

} // namespace valkalk
