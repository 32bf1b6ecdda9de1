// SPDX-License-Identifier: GPL-3.0-or-later
// The corrections: Del takes back the last posting, "C" and the clearings
// start over, "Sum inn igjen (Ins)" brings the last result back in.
#include "calculator/adding_machine.h"

#include "common/numbers.h"
#include "common/titles.h"

namespace valkalk {

namespace {

const std::string unfinishedText = "Ikke fullført";

} // namespace

// An entry or a running result that "=" never closed is noted in the
// journal as left unfinished.
std::optional<Posted> AddingMachine::abandonCheck()
{
    if (enteredValue() == 0 || keys_.sumBackIn) return std::nullopt;
    return journal_.post(journal_.nextRecord(), {unfinishedText});
}

// The Del rule. Del blanks the record its posting went to, so only while
// the journal's name, the counter and the tape are as that posting left
// them is that record still the entry the user sees last. Whatever changes
// one of them, a clearing, a read-back, a stamp, an emptying, another name
// or counter, typed or chosen, or any command yet to come, ends it (see
// journalOrTapeChanged), and its button goes grey with it.
void AddingMachine::rememberPosting(std::int64_t record, std::string text)
{
    lastPosting_ = {true, journal_.name(), record, std::move(text), journal_.counterText()};
    MachineKeys keys = keys_;
    keys.deleteLast = true;
    setKeys(keys);
}

void AddingMachine::forgetPosting()
{
    lastPosting_.armed = false;
    MachineKeys keys = keys_;
    keys.deleteLast = false;
    setKeys(keys);
}

void AddingMachine::journalOrTapeChanged()
{
    if (lastPosting_.armed) forgetPosting();
}

// Checked once more when Del comes, and against the file itself.
bool AddingMachine::postingStillHolds() const
{
    const LastPosting& p = lastPosting_;
    return p.armed && keys_.deleteLast && journal_.name() == p.journal && journal_.counterText() == p.counter;
}

void AddingMachine::deleteLastPosting(bool fromKey)
{
    if (!postingStillHolds()) {
        forgetPosting();
        return;
    }
    const LastPosting p = lastPosting_;
    if (s_.displayRow > 0) {
        if (s_.lastInput == LastInput::Nums) {
            if (!fromKey) boxes_.warn("Slett bare mulig etter pluss (+)", title::remember);
        } else if (s_.deleteCount <= 0 && s_.lastInput == LastInput::Ops) {
            // The posting stays, in the journal and on the screen, when it
            // cannot be blanked or someone else has written over it since.
            const std::uint64_t lockouts = journal_.lockouts();
            if (display_.lineCount() >= 1 && !journal_.blank(p.journal, p.record, p.text)) {
                // Kept out by another program's lock, Del may be pressed
                // again: the posting is still the one it takes back.
                if (journal_.lockouts() == lockouts) forgetPosting();
                return;
            }
            ++s_.deleteCount;
            if (const std::int64_t lines = display_.lineCount(); lines >= 1) {
                const std::string taken = display_.line(lines - 1);
                display_.removeLine(lines - 1);
                display_.announce("Slettet " + taken);
                setEntry(formatGeneral(saturate(enteredValue() - s_.operand)));
                s_.total = saturate(s_.total - s_.operand);
                percentClosed_ = false;
                if (s_.displayRow - 1 >= 1 && s_.displayRow - 1 <= 7) setRow(displayRow(s_.displayRow - 1), "0");
                // The next posting fills the blanked record.
                journal_.showCounter(p.record - 1);
            }
            --s_.displayRow;
        }
    }
    forgetPosting();
}

void AddingMachine::takeSumBackIn()
{
    Posted written;
    enableOperators(true);
    if (s_.stage == 0) {
        s_.resultShown = true;
        s_.opPresses = 0;
        s_.deleteCount = 0;
        ++s_.keyCount;
        clearRows();

        std::string record(1, symbolOf(s_.pendingOp));
        bool have = true;
        double value = 0;
        if (s_.total != 0) {
            value = s_.total;
        } else if (s_.operand != 0) {
            // After a percentage closed from the keyboard total is 0 and
            // its result is percentValue; after any other result of 0 the
            // sum is that 0, never the amount of an earlier percentage.
            value = percentClosed_ ? s_.percentValue : 0;
            s_.total = value;
            percentClosed_ = false;
        } else {
            have = false;
        }
        if (have) {
            setRow(Row::D1, formatGeneral(value));
            s_.tapeValue = value;
            record += mask2(value);
            display_.addLine(record);
        }
        written = journal_.post(journal_.nextRecord(), {record});
        if (written.ok) journal_.showCounter(written.first);
        ++s_.displayRow;
        s_.lastInput = LastInput::Nums;
    }
    enableSumBackIn(false);
    followSelection(refreshCounter(&written));
    pressPlus();
}

void AddingMachine::clearEntry()
{
    // The calculation left unfinished is written first: kept out by another
    // program's lock, C is as if not pressed, the calculation still there.
    const std::uint64_t lockouts = journal_.lockouts();
    const std::optional<Posted> unfinished = abandonCheck();
    if (journal_.lockouts() != lockouts) return;
    display_.clearLines();
    enableOperators(true);
    if (unfinished) {
        display_.addLine(unfinishedText);
        if (unfinished->ok) journal_.showCounter(unfinished->first);
    }
    setEntry("0.");
    for (Row r : {Row::D1, Row::D2, Row::Result, Row::D3, Row::D4, Row::D5, Row::D6, Row::D7}) setRow(r, "0");
    s_.displayRow = 1;
    s_.pointEntered = false;
    s_.stage = 0;
    s_.lastInput = LastInput::None;
    s_.pendingOp = Operator::None;
    enableSumBackIn(false);
    pressPlus();
}

void AddingMachine::deleteLast() { deleteLastPosting(false); }

void AddingMachine::keyDeleteLast()
{
    if (!keys_.deleteLast) return;
    deleteLastPosting(true);
}

void AddingMachine::sumBackIn()
{
    asOnePress([this] { takeSumBackIn(); });
}

void AddingMachine::keySumBackIn()
{
    if (!keys_.sumBackIn) return;
    sumBackIn();
}

} // namespace valkalk
