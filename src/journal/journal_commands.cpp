// SPDX-License-Identifier: GPL-3.0-or-later
// The journal's commands: a name chosen from the list, "lese alle", the
// tape's double-click, "Slette" and "Dt/kl.".
#include "common/titles.h"
#include "journal/journal.h"
#include "journal/tape_records.h"

#include <algorithm>

namespace valkalk {

namespace {

// A number with a blank between each group of three digits.
std::string grouped(long long n)
{
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
        out += digits[i];
    }
    return out;
}

// "1 linje", "12 345 linjer": a count as a listener hears it.
std::string counted(long long n, const char* one, const char* many) { return grouped(n) + " " + (n == 1 ? one : many); }

std::string megabytes(long long bytes) { return grouped(bytes / 1000000) + " MB"; }

// Why a journal was not read onto the tape, when it was too long for it.
std::string tooLong(const TapeRecords::ReadBack& back)
{
    std::string why;
    if (back.tooLong)
        why = "Filen er på " + megabytes(back.length) + " (" + grouped(back.result.count) +
              " poster), og båndet kan vise høyst " + grouped(TapeRecords::maxRecords) + " poster (" +
              megabytes(TapeRecords::maxRecords * recordLength) + ").";
    else if (back.memoryFree > 0)
        why = "Filen er på " + megabytes(back.length) + ", og maskinen har bare " + megabytes(back.memoryFree) + " ledig minne.";
    else
        why = "Filen er på " + megabytes(back.length) + ", og programmet fikk ikke så mye minne.";
    return why;
}

} // namespace

// A typed name is a plain file name in the working folder, and none of the
// program's own files; anything else (a folder, a drive, "..", nothing,
// Fkonf.dat) must touch no file at all.
bool Journal::usableOrWarn()
{
    if (usableJournal(folder_, name())) return true;
    boxes_.warn(badJournalName(folder_, name()), title::error);
    return false;
}

void Journal::warnUnreadable(File::Status status)
{
    boxes_.warn("Kan ikke lese journalfilen " + name() + ".\r\n" + fileProblem(status), title::error);
}

// Loads the tape; false (with a warning, the tape as it was) on failure.
// The records are read whole, and the file is closed again at once.
bool Journal::loadTape()
{
    if (!usableOrWarn()) return false;
    TapeRecords::ReadBack back = TapeRecords::read(folder_, name());
    if (!back.records) {
        if (back.tooLong || back.memoryFree >= 0)
            boxes_.warn("Kan ikke lese journalfilen " + name() + " inn på båndet.\r\n" + tooLong(back) +
                            "\r\nBåndet er ikke endret.",
                        title::error);
        else
            warnUnreadable(back.result.status);
        return false;
    }
    form_.setItemSource(*controls_.tape, std::move(back.records));
    counterAfterCount(back.result);
    return true;
}

// A typed name makes that file the selected journal, so the counter
// follows it: the next posting then lands after the file's last record,
// not over one of them at the number the previous journal had reached.
// Typing creates no file. A name that cannot be counted leaves no number.
void Journal::nameChanged()
{
    before_ = {shownName_, seen_, controls_.counter->text, counterShown_};
    shownName_ = name();
    // The list opens on the journal typed, where it is one of the list's.
    const std::vector<std::string>& names = journalNames();
    const auto row = std::find_if(names.begin(), names.end(), [this](const std::string& n) { return sameFileName(n, name()); });
    form_.select(*controls_.chooser, row == names.end() ? -1 : row - names.begin());
    if (!usableJournalName(name())) return;
    counterFromCount(countRecords(folder_, name(), false));
}

void Journal::selectJournal()
{
    // The chosen journal must open before anything is written: a name that
    // stands for a device, a FIFO or a folder changes nothing, Fkonf.dat
    // included, and leaves the journal and the counter as they were.
    JournalResult r;
    if (usableJournal(folder_, name()))
        r = countRecords(folder_, name());
    else
        r.status = File::Status::BadName;
    if (!r.ok()) {
        if (r.status == File::Status::BadName)
            boxes_.warn(badJournalName(folder_, name()), title::error);
        else
            warnUnreadable(r.status);
        const Before before = before_; // putting the name back changes it
        const std::vector<std::string>& names = journalNames();
        const auto row = std::find(names.begin(), names.end(), before.name);
        form_.select(*controls_.chooser, row == names.end() ? -1 : row - names.begin());
        set(controls_.chooser, before.name);
        set(controls_.counter, before.counterText);
        counterShown_ = before.counterShown;
        seen_ = before.seen;
        return;
    }
    const std::vector<std::string>& names = journalNames();
    auto it = std::find(names.begin(), names.end(), name());
    if (it != names.end()) fileIndex_ = static_cast<int>(it - names.begin());
    if (const File::Status saved = writeFileIndex(folder_, fileIndex_); saved != File::Status::Ok)
        boxes_.warn("Kan ikke lagre valget av journalfil i Fkonf.dat.\r\n" + fileProblem(saved) +
                        "\r\nValget gjelder til programmet avsluttes; ved neste start gjelder det forrige valget.",
                    title::error);
    counterAfterCount(r);
    form_.announce(name() + " valgt, " + counted(r.count, "post", "poster"));
}

void Journal::readAll()
{
    if (!loadTape()) return;
    const std::int64_t lines = controls_.tape->lines.count();
    if (lines > 0) form_.select(*controls_.tape, lines - 1);
    form_.announce("Leste inn " + counted(lines, "linje", "linjer") + " fra " + name());
}

void Journal::reloadTape()
{
    if (controls_.tape->selected < 0 || tapeReloads_ != 0) return;
    ++tapeReloads_;
    loadTape();
    form_.select(*controls_.tape, -1);
}

void Journal::emptyJournal()
{
    if (!usableOrWarn()) return;
    if (!boxes_.ask(" Alt slettes i filene: " + name() + ". Vil du det? ", title::message)) return;
    JournalResult r = emptyRecords(folder_, name());
    if (r.status == File::Status::BadName) {
        boxes_.warn(badJournalName(folder_, name()), title::error);
        return;
    }
    if (r.status == File::Status::Busy) {
        boxes_.warn(lockedBy("Innholdet er ikke slettet."), title::error);
        return;
    }
    if (!r.ok()) {
        boxes_.warn("Kan ikke slette innholdet i journalfilen " + name() + ".\r\n" + fileProblem(r.status), title::error);
        return;
    }
    counterAfterCount(r);
    form_.announce("Alt i " + name() + " er slettet");
}

void Journal::stampDateTime()
{
    const RecordNumber record = nextRecord();
    const LocalTime now = clock_.now();
    const std::string time = "  Kl:" + timeText(now);
    const JournalResult r = post(record, {time});
    // Kept out by another program's lock (the user is told): the stamp is
    // as if not pressed, on the tape too, so that pressed again it lands.
    if (r.status == File::Status::Busy) return;
    if (r.ok()) showCounter(r.first);
    form_.addItem(*controls_.tape, time);
    form_.addItem(*controls_.tape, "  Dat:" + dateText(now));
}

void Journal::bind()
{
    controls_.chooser->onClick = [this] { selectJournal(); };
    controls_.chooser->onChange = [this] { nameChanged(); };
    controls_.tape->onDblClick = [this] { reloadTape(); };
    controls_.readAllButton->onClick = [this] { readAll(); };
    controls_.emptyButton->onClick = [this] { emptyJournal(); };
    controls_.stampButton->onClick = [this] { stampDateTime(); };
}

} // namespace valkalk
