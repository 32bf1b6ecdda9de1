// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculator/calculator_internal.h"
#include "common/titles.h"
#include "journal/journal.h"

namespace valkalk {

namespace {

// A zero divisor leaves the total as it was, or makes it 0 at "=", and
// says so unless it came from the keypad.
void divideByZero(MainWindow& w, ApplyMode mode)
{
    if (mode != ApplyMode::Keypad)
        w.boxes.warn("Kan ikke dele med 0!", mode == ApplyMode::Equals ? title::error : title::calculator);
    if (mode == ApplyMode::Equals) w.st.total = 0;
}

ApplyMode modeOf(PressKind kind, Operator op)
{
    switch (kind) {
    case PressKind::Button: break;
    case PressKind::Program: return ApplyMode::Program;
    // The keypad's "/" divides as its button does.
    case PressKind::Key: return op == Operator::Divide ? ApplyMode::Button : ApplyMode::Keypad;
    }
    return ApplyMode::Button;
}

} // namespace

void applyPending(MainWindow& w, ApplyMode mode)
{
    CalculatorState& s = w.st;
    switch (s.pendingOp) {
    case Operator::Plus: s.total = s.total + s.operand; break;
    case Operator::Minus: s.total = s.total - s.operand; break;
    case Operator::Times: s.total = s.total * s.operand; break;
    case Operator::Divide:
        if (s.operand == 0) {
            divideByZero(w, mode);
            break;
        }
        s.total = s.total / s.operand;
        if (mode == ApplyMode::Button || mode == ApplyMode::Equals) s.total = roundedTo(s.total, 10);
        break;
    case Operator::None: break;
    }
    s.total = saturate(s.total);
    if (mode != ApplyMode::Button) w.set(w.entry, formatGeneral(s.total));
}

void followSelection(MainWindow& w, std::int64_t recordCount)
{
    const std::int64_t selected = w.tape->selected;
    if (selected >= 0 && recordCount - 1 >= selected) w.form.select(*w.tape, w.tapeCount() - 1);
}

std::int64_t refreshCounter(MainWindow& w, const JournalResult* written)
{
    JournalResult r = (written && written->ok()) ? *written : countRecords(w.folder, w.journalChooser->text);
    if (!r.ok()) return w.counter();
    counterAfterCount(w, r);
    return r.count;
}

void putEntryLine(MainWindow& w, std::string line, bool replace)
{
    CalculatorState& s = w.st;
    const std::int64_t old = s.entryLine;
    const bool ownLine = replace && old >= 0 && old < w.tapeCount() && w.tape->lines.line(old) == s.entryText;
    s.entryText = line;
    w.addTapeLine(std::move(line));
    if (ownLine) w.form.removeItem(*w.tape, old);
    s.entryLine = w.tapeCount() - 1;
}

Control* displayRowControl(MainWindow& w, int row)
{
    return (row >= 1 && row <= 7) ? w.displayRows[static_cast<size_t>(row)] : nullptr;
}

void postEntry(MainWindow& w, std::int64_t recordNumber)
{
    std::string record = symbolOf(w.st.pendingOp) + mask2(w.st.tapeValue);
    JournalResult r = postRecords(w, recordNumber, {record});
    if (!r.ok()) {
        forgetPosting(w);
        return;
    }
    counterAfterCount(w, r);
    rememberPosting(w, r.first, std::move(record));
}

void operatorPress(MainWindow& w, Operator op, PressKind kind)
{
    CalculatorState& s = w.st;
    Control* pressed = w.operatorButton(op);
    const ApplyMode mode = modeOf(kind, op);

    if (kind != PressKind::Program) ++s.opPresses;
    if (s.opPresses >= 2) {
        // A second operator without a digit between: lock the operators.
        enableOperators(w, false);
        return;
    }
    if (kind == PressKind::Key) w.form.setFocus(*pressed);

    s.tapeValue = readLese(w);
    const std::int64_t record = w.nextRecord();
    bool posted = false;
    if (s.resultShown != 1 && readNumber(mask2(s.tapeValue)) != 0) {
        postEntry(w, record);
        posted = true;
    }

    s.keyCount = 0;
    if (s.lastInput == LastInput::Nums) ++s.stage;
    if (s.resultShown == 1) {
        s.operand = 0;
        applyPending(w, mode);
        s.stage = 1;
    } else if (s.stage == 1) {
        s.displayRow = 2;
        s.total = readLese(w);
    } else if (s.stage == 2) {
        s.operand = readLese(w);
        ++s.displayRow;
        applyPending(w, mode);
        s.stage = 1;
    }

    if (s.displayRow > 7) w.form.setVisible(*w.overflowNote, true);
    s.lastInput = LastInput::Ops;
    s.pendingOp = op;
    s.keyCount = 0;
    followSelection(w, posted ? w.counter() : 0);
    s.deleteCount = 0;
    w.enable(w.sumBackInButton, false);
}

void pressPlus(MainWindow& w)
{
    operatorPress(w, Operator::Plus, PressKind::Program);
    Control* plus = w.operatorButton(Operator::Plus);
    for (Control* c : w.operatorButtons)
        if (c != plus) w.enable(c, false);
    if (plus->enabled && w.form.shown()) w.form.setFocus(*plus);
}

} // namespace valkalk
