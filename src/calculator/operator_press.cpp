// SPDX-License-Identifier: GPL-3.0-or-later
// An operator press posts the entry and folds it into total by the
// operator pending before it.
#include "calculator/adding_machine.h"

#include "common/numbers.h"
#include "common/titles.h"

namespace valkalk {

AddingMachine::ApplyMode AddingMachine::modeOf(PressKind kind, Operator op)
{
    switch (kind) {
    case PressKind::Button: break;
    case PressKind::Program: return ApplyMode::Program;
    // The keypad's "/" divides as its button does.
    case PressKind::Key: return op == Operator::Divide ? ApplyMode::Button : ApplyMode::Keypad;
    }
    return ApplyMode::Button;
}

// A zero divisor leaves the total as it was, or makes it 0 at "=", and
// says so unless it came from the keypad.
void AddingMachine::divideByZero(ApplyMode mode)
{
    if (mode != ApplyMode::Keypad)
        boxes_.warn("Kan ikke dele med 0!", mode == ApplyMode::Equals ? title::error : title::calculator);
    if (mode == ApplyMode::Equals) s_.total = 0;
}

void AddingMachine::applyPending(ApplyMode mode)
{
    switch (s_.pendingOp) {
    case Operator::Plus: s_.total = s_.total + s_.operand; break;
    case Operator::Minus: s_.total = s_.total - s_.operand; break;
    case Operator::Times: s_.total = s_.total * s_.operand; break;
    case Operator::Divide:
        if (s_.operand == 0) {
            divideByZero(mode);
            break;
        }
        s_.total = s_.total / s_.operand;
        if (mode == ApplyMode::Button || mode == ApplyMode::Equals) s_.total = roundedTo(s_.total, 10);
        break;
    case Operator::None: break;
    }
    s_.total = saturate(s_.total);
    if (mode != ApplyMode::Button) setEntry(formatGeneral(s_.total));
}

bool AddingMachine::postEntry(std::int64_t recordNumber)
{
    std::string record = symbolOf(s_.pendingOp) + mask2(s_.tapeValue);
    const Posted r = journal_.post(recordNumber, {record});
    if (!r.ok) {
        forgetPosting();
        return !r.lockedOut;
    }
    journal_.showCounter(r.count);
    rememberPosting(r.first, std::move(record));
    return true;
}

void AddingMachine::operatorPress(Operator op, PressKind kind)
{
    const ApplyMode mode = modeOf(kind, op);

    if (kind != PressKind::Program) ++s_.opPresses;
    if (s_.opPresses >= 2) {
        // A second operator without a digit between: lock the operators.
        enableOperators(false);
        return;
    }
    if (kind == PressKind::Key) display_.focusOperator(op);

    const double tapeValueBefore = s_.tapeValue;
    s_.tapeValue = enteredValue();
    const std::int64_t record = journal_.nextRecord();
    bool posted = false;
    if (!s_.resultShown && readNumber(mask2(s_.tapeValue)) != 0) {
        if (!postEntry(record)) {
            // Kept out by another program's lock: the press is as if not
            // made, the entry still on the tape and in its row, so the
            // same press posts it once the journal is free.
            s_.tapeValue = tapeValueBefore;
            if (kind != PressKind::Program) --s_.opPresses;
            return;
        }
        posted = true;
    }

    s_.keyCount = 0;
    if (s_.lastInput == LastInput::Nums) ++s_.stage;
    if (s_.resultShown || s_.stage == 1 || s_.stage == 2) percentClosed_ = false;
    if (s_.resultShown) {
        s_.operand = 0;
        applyPending(mode);
        s_.stage = 1;
    } else if (s_.stage == 1) {
        s_.displayRow = 2;
        s_.total = enteredValue();
    } else if (s_.stage == 2) {
        s_.operand = enteredValue();
        ++s_.displayRow;
        applyPending(mode);
        s_.stage = 1;
    }

    if (s_.displayRow > 7 && !overflowShown_) {
        overflowShown_ = true;
        display_.showOverflowNote(true);
    }
    s_.lastInput = LastInput::Ops;
    s_.pendingOp = op;
    s_.keyCount = 0;
    followSelection(posted ? journal_.counter() : 0);
    s_.deleteCount = 0;
    enableSumBackIn(false);
}

void AddingMachine::pressPlus()
{
    operatorPress(Operator::Plus, PressKind::Program);
    MachineKeys keys = keys_;
    for (const OperatorInfo& o : operators)
        if (o.op != Operator::Plus) keys.operatorButtons[buttonIndex(o.op)] = false;
    setKeys(keys);
    if (operatorEnabled(Operator::Plus)) display_.focusOperator(Operator::Plus);
}

} // namespace valkalk
