// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculator/calculator_internal.h"
#include "journal/journal.h"

namespace valkalk {

namespace {

constexpr ApplyMode buttonMode {true, true, false};
constexpr ApplyMode programMode {false, true, true};
constexpr ApplyMode keyMode {false, false, true};

} // namespace

std::int64_t nextRecordNumber(MainWindow& w)
{
    bool number = false;
    const double counter = readNumber(w.postingCounter->text, number);
    // A counter without a number ("", "abc") says nothing about where the
    // journal ends: the record goes after the last one (0 appends), never
    // over record 1. A number the user typed is meant, and is kept.
    return number ? toWhole64(counter + 1) : 0;
}

void applyPending(MainWindow& w, ApplyMode mode)
{
    CalculatorState& s = w.st;
    switch (s.pendingOp) {
    case '+': s.total = s.total + s.operand; break;
    case '-': s.total = s.total - s.operand; break;
    case 'x': s.total = s.total * s.operand; break;
    case '/':
        if (s.operand != 0) {
            s.total = s.total / s.operand;
            if (mode.roundQuotient) s.total = roundedTo(s.total, 10);
        } else if (mode.warnOnZero) {
            w.boxes.warn("Kan ikke dele med 0!", "Calculator");
        }
        break;
    default: break;
    }
    s.total = saturate(s.total);
    if (mode.writeTotalToLese) w.set(w.entry, formatGeneral(s.total));
}

void followSelection(MainWindow& w, std::int64_t recordCount)
{
    const std::int64_t selected = w.tape->selected;
    if (selected >= 0 && recordCount - 1 >= selected) w.form.select(*w.tape, w.tapeCount() - 1);
}

std::int64_t refreshCounter(MainWindow& w, const JournalResult* written)
{
    JournalResult r = (written && written->ok()) ? *written : countRecords(w.folder, w.journalChooser->text);
    if (!r.ok()) return toWhole64(readNumber(w.postingCounter->text));
    w.set(w.postingCounter, std::to_string(r.count));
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
    std::string record = std::string(1, w.st.pendingOp) + mask2(w.st.tapeValue);
    JournalResult r = postRecords(w, recordNumber, {record});
    if (!r.ok()) {
        forgetPosting(w);
        return;
    }
    w.set(w.postingCounter, std::to_string(r.count));
    rememberPosting(w, r.first, std::move(record));
}

void operatorPress(MainWindow& w, int index, PressKind kind)
{
    CalculatorState& s = w.st;
    Control* pressed = w.operatorButtons[static_cast<size_t>(index)];
    const ApplyMode mode = kind == PressKind::Program ? programMode
                           : (kind == PressKind::Key && index != 3) ? keyMode
                                                                    : buttonMode;

    if (kind != PressKind::Program) ++s.opPresses;
    if (s.opPresses >= 2) {
        // A second operator without a digit between: lock the operators.
        enableOperators(w, false);
        return;
    }
    if (kind == PressKind::Key) w.form.setFocus(*pressed);

    s.tapeLines = w.tapeCount();
    s.tapeValue = readLese(w);
    const std::int64_t record = nextRecordNumber(w);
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
    s.pendingOp = pressed->text.empty() ? ' ' : pressed->text[0];
    s.keyCount = 0;
    followSelection(w, posted ? toWhole64(readNumber(w.postingCounter->text)) : 0);
    s.deleteCount = 0;
    w.enable(w.sumBackInButton, false);
}

void pressPlus(MainWindow& w)
{
    operatorPress(w, 0, PressKind::Program);
    for (int i = 1; i < 4; ++i) w.enable(w.operatorButtons[static_cast<size_t>(i)], false);
    if (w.operatorButtons[0]->enabled && w.form.shown()) w.form.setFocus(*w.operatorButtons[0]);
}

} // namespace valkalk
