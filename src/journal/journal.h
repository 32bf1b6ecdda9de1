// SPDX-License-Identifier: GPL-3.0-or-later
// The window's journal: the chooser of the twelve journal files, the
// posting counter beside it, the tape when a journal is read back onto it,
// and the commands "lese alle", "Slette" and "Dt/kl.". It writes the
// calculator's postings into the selected journal and keeps the counter's
// rule, telling the user in Norwegian when a file step fails: a posting the
// tape shows must never silently miss the journal.
//
// The counter holds a record number, which the user may also type: what a
// posting or a count last left there. The next posting goes to the number
// after it; a counter without a number appends. A number the user typed is
// meant as typed.
//
// The journal changed behind this window's back: the window keeps which
// file its journal was, and how many records it held, when the window
// last wrote it or took it up (start-up, a choice, a typed name, "lese
// alle", "Slette"); a count alone changes nothing of that. A posting at a
// number the program wrote lands there only while the file is still that
// file of that length; otherwise it goes at the end, after whatever
// another program wrote. Del blanks its record only while the same holds
// (and the record still holds what it wrote); otherwise it blanks nothing.
#pragma once

#include "common/file_io.h"
#include "common/services.h"
#include "forms/form.h"
#include "journal/journal_files.h"

#include <cstdint>
#include <string>
#include <vector>

namespace valkalk {

struct JournalControls {
    Control *chooser = nullptr, *counter = nullptr, *tape = nullptr;
    Control *readAllButton = nullptr, *emptyButton = nullptr, *stampButton = nullptr;
};

class Journal {
public:
    Journal(Form& form, const JournalControls& controls, const Folder& folder, MessageBoxes& boxes, Clock& clock);

    // Binds the chooser, the tape's double-click and the three buttons.
    void bind();
    // Start-up: Fkonf.dat's choice into the chooser, the journal counted,
    // and the time stamp put on the tape; startStamp writes the stamp into
    // the journal. A step that fails is passed over without a word.
    void startUp();
    void startStamp();

    // The commands, each on the file the chooser names.
    void selectJournal(); // a name chosen from the chooser's list
    void readAll();       // "lese alle"
    void reloadTape();    // a double-click on the tape, once a run
    void emptyJournal();  // "Slette", after a Yes
    void stampDateTime(); // "Dt/kl."

    // Postings into the selected journal, on to the disk; the user is told
    // when one fails (nothing is stored then: the result is not ok).
    JournalResult post(RecordNumber first, const std::vector<std::string>& texts);
    // Del: blanks record while it still holds text; false, the user told
    // why, when it could not or someone else has written the file since.
    bool blank(const std::string& journal, RecordNumber record, const std::string& text);
    // The selected journal's records, counted anew. What the window last
    // saw of it stays as it was: counting is not writing.
    JournalResult count();

    const std::string& name() const { return controls_.chooser->text; }
    const std::string& counterText() const { return controls_.counter->text; }
    RecordNumber counter() const;    // its number, 0 when its text holds none
    RecordNumber nextRecord() const; // where a new posting goes: 0 appends
    void showCounter(RecordNumber record) { showCounterText(std::to_string(record)); }

    int fileIndex() const { return fileIndex_; }
    int tapeReloads() const { return tapeReloads_; }
    // How many writes another program's lock has kept out so far.
    std::uint64_t lockouts() const { return lockouts_; }

private:
    std::uint64_t lockouts_ = 0;
    // A count that failed leaves the counter without a number, so that the
    // next posting counts again and appends.
    void counterFromCount(const JournalResult& r);
    void counterAfterCount(const JournalResult& r);
    // The one step that records the journal as this window now knows it:
    // after its own write, or when it takes the journal up.
    void markSeen(const JournalResult& r) { seen_ = {r.file, r.count}; }
    // What a write at the counter's number is checked against: nothing
    // when the user typed the number, which is meant as typed.
    const JournalSeen* guard() const { return counterTyped() ? nullptr : &seen_; }
    void showCounterText(std::string text);
    bool counterTyped() const { return controls_.counter->text != counterShown_; }
    void nameChanged();
    bool usableOrWarn();
    void warnUnreadable(File::Status status);
    void warnNotWritten(File::Status status, const std::string& undone);
    // What the user is told of a write another program's lock kept out.
    std::string lockedBy(const std::string& undone) const;
    bool loadTape();
    void set(Control* c, std::string text) { form_.setText(*c, std::move(text)); }

    Form& form_;
    JournalControls controls_;
    const Folder& folder_;
    MessageBoxes& boxes_;
    Clock& clock_;

    int fileIndex_ = 0;        // the chosen name's place in the list, kept in Fkonf.dat
    std::string startTime_;    // the start-up stamp's time
    int tapeReloads_ = 0;      // reloads by double-click this run
    std::string counterShown_; // the counter's text as the program last wrote it
    // The selected journal as this window last counted or wrote it.
    JournalSeen seen_;
    // The journal as it was before the chooser's text last changed: a
    // journal chosen from the list that cannot be counted gives way to it.
    struct Before {
        std::string name;
        JournalSeen seen;
        std::string counterText, counterShown;
    } before_;
    std::string shownName_; // the chooser's text as of its last change
};

} // namespace valkalk
