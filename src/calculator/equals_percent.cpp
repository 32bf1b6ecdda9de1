// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculator/calculator_internal.h"
#include "journal/journal.h"

namespace valkalk {

namespace {

const std::string tapeBox(24, '-');
const std::string resultDashes(20, '-');
const std::string percentDashes(17, '-');

void equals(MainWindow& w, bool fromKey)
{
    CalculatorState& s = w.st;
    std::int64_t record = w.nextRecord();
    JournalResult written {File::Status::Failed, 0, 0};

    if (s.lastInput == LastInput::Pro) {
        if (s.resultShown == 1) record = w.counter();
        written = postRecords(w, record, {w.displayRows[2]->text, percentDashes, formatGeneral(s.percentValue), percentDashes});
        w.set(w.entry, formatGeneral(s.percentValue));
        w.set(w.resultRow, "= " + w.entry->text);
        w.addTapeLine(tapeBox);
        w.addTapeLine("= " + w.entry->text);
        w.addTapeLine(tapeBox);
        s.stage = 0;
        s.lastInput = LastInput::Ops;
        s.pendingOp = Operator::Plus;
        s.displayRow = 1;
    }

    s.keyCount = 0;
    if (s.lastInput != LastInput::Nums) {
        s.pointEntered = 0;
        // From the keyboard a missing entry counts as 0.
        if (fromKey) w.set(w.entry, "");
    }
    s.resultShown = 0;
    s.lastInput = LastInput::Nums;
    ++s.stage;

    if (s.stage == 1) {
        s.total = readLese(w);
    } else if (s.stage == 2) {
        s.operand = readLese(w);
        applyPending(w, ApplyMode::Equals);
        w.set(w.resultRow, "= " + w.entry->text);
        w.addTapeLine(tapeBox);
        w.addTapeLine("= " + w.entry->text);
        w.addTapeLine(tapeBox);
        written = postRecords(
            w, record, {symbolOf(s.pendingOp) + mask2(s.operand), resultDashes, "= " + w.entry->text, resultDashes});
    }

    s.stage = 0;
    s.lastInput = LastInput::Ops;
    s.pendingOp = Operator::Plus;
    s.displayRow = 1;
    followSelection(w, refreshCounter(w, &written));
    enableOperators(w, false);
    w.enable(w.sumBackInButton, true);
    forgetPosting(w);
    s.resultShown = 0;
}

} // namespace

void equalsPress(MainWindow& w) { equals(w, false); }

void keyEquals(MainWindow& w) { equals(w, true); }

void percentPress(MainWindow& w)
{
    CalculatorState& s = w.st;
    s.keyCount = 0;
    ++s.displayRow;
    const std::int64_t record = w.nextRecord();
    s.tapeValue = readNumber(w.displayRows[1]->text);
    std::int64_t counter = record;
    if (s.resultShown == 0) {
        JournalResult r = postRecords(w, record, {"+" + mask2(s.tapeValue)});
        counter = r.ok() ? r.first : w.counter();
        s.total = s.operand / 100;
        w.set(w.entry, formatGeneral(s.total));
    } else {
        // A sum taken back in is the base: nothing is written now, the
        // number is kept for the "=" that closes the percentage. A number
        // is kept once: pressed again, it stays the one after the journal's
        // end, so no record is left unwritten in between.
        JournalResult r = countRecords(w.folder, w.journalChooser->text);
        if (r.ok() && (counter < 1 || r.count + 1 < counter) && r.count + 1 >= 1) counter = r.count + 1;
        const double old = s.total;
        s.total = s.total / 100;
        s.operand = old;
        w.set(w.entry, formatGeneral(s.total));
        s.displayRow = 2;
    }
    s.stage = 1;
    s.lastInput = LastInput::Pro;
    w.showCounter(counter);
}

} // namespace valkalk
