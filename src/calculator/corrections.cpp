// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculator/calculator_internal.h"
#include "common/titles.h"
#include "help/notices.h"
#include "journal/journal.h"

namespace valkalk {

namespace {

// An entry or a running result that "=" never closed is noted in the
// journal as left unfinished.
void abandonCheck(MainWindow& w)
{
    if (readLese(w) == 0 || w.sumBackInButton->enabled) return;
    const std::string unfinished = "Ikke fullført";
    JournalResult r = postRecords(w, w.nextRecord(), {unfinished});
    w.addTapeLine(unfinished);
    counterAfterPosting(w, r);
}

// Whether Del may still act on the posting it was enabled for (see
// bindCorrections); checked once more here, and against the file itself.
bool postingStillHolds(MainWindow& w)
{
    const CalculatorState::LastPosting& p = w.st.lastPosting;
    return p.armed && w.deleteLastButton->enabled && w.journalChooser->text == p.journal && w.postingCounter->text == p.counter;
}

void deleteLastPosting(MainWindow& w, bool fromKey)
{
    CalculatorState& s = w.st;
    if (!postingStillHolds(w)) {
        forgetPosting(w);
        return;
    }
    const CalculatorState::LastPosting p = s.lastPosting;
    if (s.displayRow > 0) {
        if (s.lastInput == LastInput::Nums) {
            if (!fromKey) w.boxes.warn("Slett bare mulig etter pluss (+)", title::remember);
        } else if (s.deleteCount <= 0 && s.lastInput == LastInput::Ops) {
            if (w.tapeCount() >= 1) {
                JournalResult r = blankRecord(w.folder, p.journal, p.record, p.text, true);
                if (!r.ok()) {
                    // The posting stays, in the journal and on the screen.
                    warnNotWritten(w, r.status, "Posteringen er ikke slettet.");
                    forgetPosting(w);
                    return;
                }
                if (r.first != p.record) {
                    // Someone else has written the file since: not ours to blank.
                    w.boxes.warn("Journalfilen " + p.journal + " er endret etter posteringen.\r\n"
                                 "Posteringen er ikke slettet.",
                                 title::error);
                    forgetPosting(w);
                    return;
                }
            }
            ++s.deleteCount;
            if (const std::int64_t lines = w.tapeCount(); lines >= 1) {
                w.form.removeItem(*w.tape, lines - 1);
                w.set(w.entry, formatGeneral(saturate(readLese(w) - s.operand)));
                s.total = saturate(s.total - s.operand);
                if (Control* row = displayRowControl(w, s.displayRow - 1)) w.set(row, "0");
                // The next posting fills the blanked record.
                w.showCounter(p.record - 1);
            }
            --s.displayRow;
        }
    }
    forgetPosting(w);
}

void takeSumBackIn(MainWindow& w)
{
    CalculatorState& s = w.st;
    JournalResult written {File::Status::Failed, 0, 0};
    enableOperators(w, true);
    if (s.stage == 0) {
        s.resultShown = 1;
        s.opPresses = 0;
        s.deleteCount = 0;
        ++s.keyCount;
        for (int r = 1; r <= 7; ++r) w.set(w.displayRows[static_cast<size_t>(r)], "0");
        w.set(w.resultRow, "0");
        w.form.setVisible(*w.overflowNote, false);

        std::string record(1, symbolOf(s.pendingOp));
        bool have = true;
        double value = 0;
        if (s.total != 0) {
            value = s.total;
        } else if (s.operand != 0) {
            // After a percentage closed from the keyboard total is 0.
            value = s.percentValue;
            s.total = s.percentValue;
        } else {
            have = false;
        }
        if (have) {
            w.set(w.displayRows[1], formatGeneral(value));
            s.tapeValue = value;
            record += mask2(value);
            w.addTapeLine(record);
        }
        written = postRecords(w, w.nextRecord(), {record});
        counterAfterPosting(w, written);
        ++s.displayRow;
        s.lastInput = LastInput::Nums;
    }
    w.enable(w.sumBackInButton, false);
    followSelection(w, refreshCounter(w, &written));
    pressPlus(w);
}

} // namespace

void clearEntry(MainWindow& w)
{
    CalculatorState& s = w.st;
    w.form.setItems(*w.tape, {});
    enableOperators(w, true);
    abandonCheck(w);
    w.set(w.entry, "0.");
    for (Control* c : {w.displayRows[1], w.displayRows[2], w.resultRow, w.displayRows[3], w.displayRows[4], w.displayRows[5], w.displayRows[6], w.displayRows[7]}) w.set(c, "0");
    s.displayRow = 1;
    s.pointEntered = 0;
    s.stage = 0;
    s.lastInput = LastInput::None;
    s.pendingOp = Operator::None;
    w.enable(w.sumBackInButton, false);
    pressPlus(w);
}

void clearAll(MainWindow& w, bool blankNotices)
{
    // activeField first, so the blanks below convert nothing.
    w.st.activeField = 0;
    const std::string b19(19, ' '), b20(20, ' ');
    w.set(w.amount(Currency::Dkk), b19);
    w.set(w.amount(Currency::Sek), b20);
    for (Control* c : {w.amount(Currency::Eur), w.amount(Currency::Nkr), w.amount(Currency::Chf), w.amount(Currency::Usd), w.amount(Currency::Free)}) w.set(c, b19);
    if (blankNotices) clearNotices(w);
    clearEntry(w);
}

void rememberPosting(MainWindow& w, std::int64_t record, std::string text)
{
    w.st.lastPosting = {true, w.journalChooser->text, record, std::move(text), w.postingCounter->text};
    w.enable(w.deleteLastButton, true);
}

void forgetPosting(MainWindow& w)
{
    w.st.lastPosting.armed = false;
    w.enable(w.deleteLastButton, false);
}

// The one rule for Del: it blanks the record its posting went to, so only
// while the journal name, the counter and the tape are as that posting
// left them is that record still the entry the user sees last. Whatever
// changes one of them, a clearing, a read-back, a stamp, an emptying,
// another name or counter, typed or chosen, or any command yet to come,
// ends it here, and its button goes grey with it.
void bindCorrections(MainWindow& w)
{
    w.form.listenToContent([&w](Control& c) {
        if (w.st.lastPosting.armed && (&c == w.postingCounter || &c == w.journalChooser || &c == w.tape)) forgetPosting(w);
    });
}

void deleteLast(MainWindow& w) { deleteLastPosting(w, false); }

void keyDeleteLast(MainWindow& w)
{
    if (!w.deleteLastButton->enabled) return;
    deleteLastPosting(w, true);
}

void sumBackIn(MainWindow& w) { takeSumBackIn(w); }

void keySumBackIn(MainWindow& w)
{
    if (!w.sumBackInButton->enabled) return;
    takeSumBackIn(w);
}

} // namespace valkalk
