// SPDX-License-Identifier: GPL-3.0-or-later
// The journal's state and its counter: start-up, postings and counts.
#include "journal/journal.h"

#include "common/numbers.h"
#include "common/titles.h"

namespace valkalk {

Journal::Journal(Form& form, const JournalControls& controls, const Folder& folder, MessageBoxes& boxes, Clock& clock)
    : form_(form), controls_(controls), folder_(folder), boxes_(boxes), clock_(clock)
{}

RecordNumber Journal::counter() const { return toWhole64(readNumber(controls_.counter->text)); }

RecordNumber Journal::nextRecord() const
{
    bool number = false;
    const double shown = readNumber(controls_.counter->text, number);
    // A counter without a number ("", "abc") says nothing about where the
    // journal ends: the record goes after the last one (0 appends), never
    // over record 1. A number the user typed is meant, and is kept.
    return number ? toWhole64(shown + 1) : 0;
}

void Journal::showCounterText(std::string text)
{
    counterShown_ = text;
    set(controls_.counter, std::move(text));
}

void Journal::counterAfterCount(const JournalResult& r)
{
    if (!r.ok()) return;
    markSeen(r);
    showCounter(r.count);
}

void Journal::counterFromCount(const JournalResult& r)
{
    if (r.ok()) {
        counterAfterCount(r);
        return;
    }
    seen_ = {};
    showCounterText("");
}

void Journal::startUp()
{
    fileIndex_ = readFileIndex(folder_);
    form_.setItems(*controls_.chooser, journalNames());
    set(controls_.chooser, journalNames()[static_cast<size_t>(fileIndex_)]);
    // The list opens on the journal in use.
    form_.select(*controls_.chooser, fileIndex_);
    for (const std::string& journal : journalNames()) removeOldLockFile(folder_, journal);

    // A count that fails leaves the counter without a number: the stamp
    // then counts again as it appends, and never lands on record 1.
    counterFromCount(countRecords(folder_, name()));
    startTime_ = "  Kl:" + timeText(clock_.now());
    // The tape's line reads the clock again: a second may have passed.
    form_.addItem(*controls_.tape, "  Kl:" + timeText(clock_.now()));
}

void Journal::startStamp()
{
    const RecordNumber record = nextRecord();
    const JournalResult stamp = writeRecords(folder_, name(), record, {startTime_}, true, &seen_);
    if (stamp.ok()) markSeen(stamp);
    // Kept out by another program's lock, the stamp leaves no number for a
    // record that was never written: the next posting takes its place.
    if (stamp.status == File::Status::Busy) return;
    if (stamp.ok() || record > 0) showCounter(stamp.ok() ? stamp.first : record);
}

void Journal::warnNotWritten(File::Status status, const std::string& undone)
{
    if (status == File::Status::Busy) {
        boxes_.warn(lockedBy(undone), title::error);
        return;
    }
    const std::string problem = status == File::Status::BadName
                                    ? badJournalName(folder_, name())
                                    : "Kan ikke skrive til journalfilen " + name() + ".\r\n" + fileProblem(status);
    boxes_.warn(problem + "\r\n" + undone, title::error);
}

std::string Journal::lockedBy(const std::string& undone) const
{
    return "Journalen " + name() + " er låst av et annet program. " + undone;
}

JournalResult Journal::post(RecordNumber first, const std::vector<std::string>& texts)
{
    JournalResult r = writeRecords(folder_, name(), first, texts, true, guard());
    if (r.status == File::Status::Busy) ++lockouts_;
    if (r.ok())
        markSeen(r);
    else
        warnNotWritten(r.status,
                       r.status == File::Status::Busy ? "Posteringen er ikke ført inn." : "Posteringen er ikke lagret.");
    return r;
}

bool Journal::blank(const std::string& journal, RecordNumber record, const std::string& text)
{
    // The posting is this window's last write: the journal must still be
    // that file, of that length, besides holding the posting's text.
    const JournalResult r = blankRecord(folder_, journal, record, text, true, &seen_);
    if (r.status == File::Status::Busy) ++lockouts_;
    if (!r.ok()) {
        warnNotWritten(r.status, "Posteringen er ikke slettet.");
        return false;
    }
    if (r.first != record) {
        boxes_.warn("Journalfilen " + journal + " er endret etter posteringen.\r\nPosteringen er ikke slettet.", title::error);
        return false;
    }
    markSeen(r);
    return true;
}

JournalResult Journal::count() { return countRecords(folder_, name()); }

} // namespace valkalk
