// SPDX-License-Identifier: GPL-3.0-or-later
// The journal files: twelve files of 20-byte Windows-1252 records, one of
// them selected (the name in Combo1) and receiving every posting; and
// Fkonf.dat, which remembers the selection between runs.
//
// The plain functions work on a folder and a file name and report what
// went wrong; the window-level ones (postRecords, warnNotWritten) tell the
// user in Norwegian when a file step fails, since a posting the tape shows
// must never silently miss the journal.
#pragma once

#include "common/file_io.h"

#include <filesystem>
#include <string>
#include <vector>

namespace valkalk {

struct MainWindow;

inline constexpr int recordLength = 20;
// The counter was 16 bits wide; numbers above this are only ever appended.
inline constexpr int maxGapRecord = 32767;

const std::vector<std::string>& journalNames();

struct JournalResult {
    File::Status status = File::Status::Ok;
    int count = 0; // records in the file afterwards
    int first = 0; // where a write really began (see writeRecords)
    bool ok() const { return status == File::Status::Ok; }
};

// Length / 20, halves to the even number. A missing file is created empty,
// or without create counts 0 and stays missing.
JournalResult countRecords(const Folder& folder, const std::string& name, bool create = true);

// Stores texts as records first, first + 1, ... in one write, then counts.
// A number below 1 appends; so does a number past the end above
// maxGapRecord. Records skipped by a number past the end are filled with
// blanks. A failed write leaves the file as it was.
JournalResult writeRecords(const Folder& folder, const std::string& name, int first,
                           const std::vector<std::string>& texts, bool flush = false);

// Every record as a 20-character line, trailing blanks kept.
JournalResult readRecords(const Folder& folder, const std::string& name, std::vector<std::string>& lines);

// Overwrites record with blanks, but only while it still holds expected
// (as writeRecords stored it): first is then the record, otherwise 0 and
// nothing is written, as for a number outside the file.
JournalResult blankRecord(const Folder& folder, const std::string& name, int record, const std::string& expected);

// Cuts the journal to length zero (creating it when missing).
JournalResult emptyRecords(const Folder& folder, const std::string& name);

// Fkonf.dat: the last comma- or line-separated item, rounded; anything
// unreadable or outside 0..11 gives 0.
int readFileIndex(const Folder& folder);
bool writeFileIndex(const Folder& folder, int index);

// Norwegian words for what went wrong with a file.
std::string fileProblem(File::Status status);

// Window level: writes into the selected journal and tells the user when
// that fails (nothing is stored then: result not ok).
JournalResult postRecords(MainWindow& w, int first, const std::vector<std::string>& texts);
// Tells the user the selected journal could not be written, and what that
// left undone.
void warnNotWritten(MainWindow& w, File::Status status, const std::string& undone);

// The journal commands: each acts on the file Combo1 names and leaves
// Text2 showing its record count.
void selectJournal(MainWindow& w); // a name chosen from Combo1's list
void loadTape(MainWindow& w);      // the whole journal onto the tape
void readAll(MainWindow& w);       // "lese alle"
void reloadTape(MainWindow& w);    // double-click on the tape, once a run
void emptyJournal(MainWindow& w);  // "Slette", after a Yes
void stampDateTime(MainWindow& w); // "Dt/kl."
void bindJournal(MainWindow& w);

} // namespace valkalk
