// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculator/calculator_state.h"
#include "common/titles.h"
#include "journal/journal.h"
#include "journal/tape_records.h"
#include "mainwindow/main_window.h"

#include <algorithm>

namespace valkalk {

namespace {

// A typed name is a plain file name in the working folder, and none of the
// program's own files; anything else (a folder, a drive, "..", nothing,
// Fkonf.dat) must touch no file at all.
bool plainNameOrWarn(MainWindow& w)
{
    if (usableJournal(w.folder, w.journalChooser->text)) return true;
    w.boxes.warn(badJournalName(w.folder, w.journalChooser->text), title::error);
    return false;
}

void warnUnreadable(MainWindow& w, File::Status status)
{
    w.boxes.warn("Kan ikke lese journalfilen " + w.journalChooser->text + ".\r\n" + fileProblem(status), title::error);
}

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

std::string megabytes(long long bytes) { return grouped(bytes / 1000000) + " MB"; }

// Why a journal was not read onto the tape, when it was too long for it.
void warnTooLong(MainWindow& w, const TapeRecords::ReadBack& back)
{
    std::string why;
    if (back.tooLong)
        why = "Filen er på " + megabytes(back.length) + " (" + grouped(back.result.count) + " poster), og båndet kan vise høyst " +
              grouped(TapeRecords::maxRecords) + " poster (" + megabytes(TapeRecords::maxRecords * recordLength) + ").";
    else if (back.memoryFree > 0)
        why = "Filen er på " + megabytes(back.length) + ", og maskinen har bare " + megabytes(back.memoryFree) + " ledig minne.";
    else
        why = "Filen er på " + megabytes(back.length) + ", og programmet fikk ikke så mye minne.";
    w.boxes.warn("Kan ikke lese journalfilen " + w.journalChooser->text + " inn på båndet.\r\n" + why +
                     "\r\nBåndet er ikke endret.",
                 title::error);
}

// Loads the tape; false (with a warning, the tape as it was) on failure.
// The records are read whole, and the file is closed again at once.
bool loadTapeLines(MainWindow& w)
{
    if (!plainNameOrWarn(w)) return false;
    TapeRecords::ReadBack back = TapeRecords::read(w.folder, w.journalChooser->text);
    if (!back.records) {
        if (back.tooLong || back.memoryFree >= 0) warnTooLong(w, back);
        else warnUnreadable(w, back.result.status);
        return false;
    }
    w.form.setItemSource(*w.tape, std::move(back.records));
    counterAfterCount(w, back.result);
    return true;
}

// A typed name makes that file the selected journal, so the counter
// follows it: the next posting then lands after the file's last record,
// not over one of them at the number the previous journal had reached.
// Typing creates no file. A name that cannot be counted leaves no number.
void counterFollowsName(MainWindow& w)
{
    if (!usableJournalName(w.journalChooser->text)) return;
    counterFromCount(w, countRecords(w.folder, w.journalChooser->text, false));
}

} // namespace

void selectJournal(MainWindow& w)
{
    // The chosen journal must open before anything is written: a name that
    // stands for a device, a FIFO or a folder changes nothing, Fkonf.dat
    // included, and leaves the journal and the counter as they were.
    JournalResult r;
    if (usableJournal(w.folder, w.journalChooser->text)) r = countRecords(w.folder, w.journalChooser->text);
    else r.status = File::Status::BadName;
    if (!r.ok()) {
        if (r.status == File::Status::BadName) w.boxes.warn(badJournalName(w.folder, w.journalChooser->text), title::error);
        else warnUnreadable(w, r.status);
        const MainWindow::JournalBefore before = w.journalBefore; // putting the name back changes it
        const std::vector<std::string>& names = journalNames();
        const auto row = std::find(names.begin(), names.end(), before.name);
        w.form.select(*w.journalChooser, row == names.end() ? -1 : row - names.begin());
        w.set(w.journalChooser, before.name);
        w.restoreCounter(before.counterText, before.counterShown);
        w.journalSeen = before.seen;
        return;
    }
    const std::vector<std::string>& names = journalNames();
    auto it = std::find(names.begin(), names.end(), w.journalChooser->text);
    if (it != names.end()) w.st.fileIndex = static_cast<int>(it - names.begin());
    if (const File::Status saved = writeFileIndex(w.folder, w.st.fileIndex); saved != File::Status::Ok)
        w.boxes.warn("Kan ikke lagre valget av journalfil i Fkonf.dat.\r\n" + fileProblem(saved) +
                         "\r\nValget gjelder til programmet avsluttes; ved neste start gjelder det forrige valget.",
                     title::error);
    counterAfterCount(w, r);
}

void loadTape(MainWindow& w) { loadTapeLines(w); }

void readAll(MainWindow& w)
{
    if (loadTapeLines(w) && w.tapeCount() > 0) w.form.select(*w.tape, w.tapeCount() - 1);
}

void reloadTape(MainWindow& w)
{
    if (w.tape->selected < 0 || w.st.tapeReloads != 0) return;
    ++w.st.tapeReloads;
    loadTapeLines(w);
    w.form.select(*w.tape, -1);
}

void emptyJournal(MainWindow& w)
{
    if (!plainNameOrWarn(w)) return;
    if (!w.boxes.ask(" Alt slettes i filene: " + w.journalChooser->text + ". Vil du det? ", title::message)) return;
    JournalResult r = emptyRecords(w.folder, w.journalChooser->text);
    if (r.status == File::Status::BadName) {
        w.boxes.warn(badJournalName(w.folder, w.journalChooser->text), title::error);
        return;
    }
    if (!r.ok()) {
        w.boxes.warn("Kan ikke slette innholdet i journalfilen " + w.journalChooser->text + ".\r\n" + fileProblem(r.status),
                     title::error);
        return;
    }
    counterAfterCount(w, r);
}

void stampDateTime(MainWindow& w)
{
    const RecordNumber record = w.nextRecord();
    const LocalTime now = w.clock.now();
    const std::string time = "  Kl:" + timeText(now);
    JournalResult r = postRecords(w, record, {time});
    counterAfterPosting(w, r);
    w.addTapeLine(time);
    w.addTapeLine("  Dat:" + dateText(now));
}

void bindJournal(MainWindow& w)
{
    w.journalChooser->onClick = [&w] { selectJournal(w); };
    w.journalChooser->onChange = [&w] {
        w.journalBefore = {w.journalName, w.journalSeen, w.postingCounter->text, w.counterShown()};
        w.journalName = w.journalChooser->text;
        counterFollowsName(w);
    };
    w.tape->onDblClick = [&w] { reloadTape(w); };
    w.readAllButton->onClick = [&w] { readAll(w); };
    w.emptyJournalButton->onClick = [&w] { emptyJournal(w); };
    w.stampButton->onClick = [&w] { stampDateTime(w); };
}

} // namespace valkalk
