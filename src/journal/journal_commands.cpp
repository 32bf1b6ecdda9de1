// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculator/calculator_state.h"
#include "common/titles.h"
#include "journal/journal.h"
#include "journal/journal_snapshot.h"
#include "mainwindow/main_window.h"

#include <algorithm>

namespace valkalk {

namespace {

// A typed name is a plain file name in the working folder; anything else
// (a folder, a drive, "..", nothing) must touch no file at all.
bool plainNameOrWarn(MainWindow& w)
{
    if (isPlainFileName(w.journalChooser->text)) return true;
    w.boxes.warn(badJournalName(w.journalChooser->text), title::error);
    return false;
}

void warnUnreadable(MainWindow& w, File::Status status)
{
    w.boxes.warn("Kan ikke lese journalfilen " + w.journalChooser->text + ".\r\n" + fileProblem(status), title::error);
}

// Loads the tape; false (with a warning, the tape as it was) on failure.
// The tape reads the records when it shows them: nothing is read here.
bool loadTapeLines(MainWindow& w)
{
    if (!plainNameOrWarn(w)) return false;
    JournalResult r;
    std::shared_ptr<JournalSnapshot> snapshot = JournalSnapshot::take(w.folder, w.journalChooser->text, r);
    if (!snapshot) {
        warnUnreadable(w, r.status);
        return false;
    }
    w.tapeSnapshot = snapshot;
    w.form.setItemSource(*w.tape, std::move(snapshot));
    counterAfterCount(w, r);
    return true;
}

// Before the journal the tape was read from is emptied, the tape's lines
// move to a private copy: the tape keeps all its lines. False when the
// journal must stay as it is: the user stopped the copy, or it could not
// be made and the user would rather keep the journal than the tape.
bool tapeKeepsItsLines(MainWindow& w)
{
    std::shared_ptr<JournalSnapshot> snapshot = w.tapeSnapshot.lock();
    if (!snapshot || snapshot->count() == 0) return true;
    {
        File f = File::open(w.folder, w.journalChooser->text, File::Access::Read, false);
        if (!f.isOpen() || !snapshot->readsFrom(f.id())) return true;
    }
    bool stopped = false;
    File::Status why = File::Status::Ok;
    const std::string text = "Tar vare på linjene på båndet før " + w.journalChooser->text + " tømmes ...";
    const bool kept = snapshot->moveToPrivateCopy(w.folder.path(), [&](long long done, long long total) {
        stopped = w.progress && !w.progress->step(text, done, total);
        return !stopped;
    }, why);
    if (w.progress) w.progress->finish();
    if (kept) return true;
    if (stopped) return false;
    if (!w.boxes.ask("Båndet viser linjene fra journalfilen " + w.journalChooser->text +
                         ", og de kan ikke tas vare på når filen tømmes.\r\n" + fileProblem(why) +
                         "\r\nVil du tømme journalfilen likevel? Da tømmes også båndet. ",
                     title::message))
        return false;
    w.form.setItems(*w.tape, {});
    return true;
}

// A typed name makes that file the selected journal, so the counter
// follows it: the next posting then lands after the file's last record,
// not over one of them at the number the previous journal had reached.
// Typing creates no file.
void counterFollowsName(MainWindow& w)
{
    if (!isPlainFileName(w.journalChooser->text)) return;
    JournalResult r = countRecords(w.folder, w.journalChooser->text, false);
    counterAfterCount(w, r);
}

} // namespace

void selectJournal(MainWindow& w)
{
    // The chosen journal must open before anything is written: a name that
    // stands for a device, a FIFO or a folder changes nothing, Fkonf.dat
    // included.
    if (!plainNameOrWarn(w)) return;
    JournalResult r = countRecords(w.folder, w.journalChooser->text);
    if (!r.ok()) {
        warnUnreadable(w, r.status);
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
    if (!tapeKeepsItsLines(w)) return;
    JournalResult r = emptyRecords(w.folder, w.journalChooser->text);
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
    w.journalChooser->onChange = [&w] { counterFollowsName(w); };
    w.tape->onDblClick = [&w] { reloadTape(w); };
    w.readAllButton->onClick = [&w] { readAll(w); };
    w.emptyJournalButton->onClick = [&w] { emptyJournal(w); };
    w.stampButton->onClick = [&w] { stampDateTime(w); };
}

} // namespace valkalk
