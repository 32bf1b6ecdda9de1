// SPDX-License-Identifier: GPL-3.0-or-later
// The journal files: twelve files of 20-byte Windows-1252 records, one of
// them selected (the name in the journal chooser) and receiving every
// posting; and Fkonf.dat, which remembers the selection between runs.
//
// These functions work on a folder and a file name and report what went
// wrong; the window's journal (journal.h) tells the user in Norwegian.
#pragma once

#include "common/file_io.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace valkalk {

inline constexpr int recordLength = 20;
// Record numbers, counts and the counter are 64 bits wide. The posting
// counter shows its number as text that is read as a double, which is
// exact up to 2^53: a journal of more records than that is refused, never
// written.
using RecordNumber = std::int64_t;
inline constexpr RecordNumber maxRecordNumber = RecordNumber(1) << 53;
// The counter was 16 bits wide; numbers above this are only ever appended.
inline constexpr RecordNumber maxGapRecord = 32767;

const std::vector<std::string>& journalNames();
// Whether two file names are the same whatever their letter case.
bool sameFileName(std::string_view a, std::string_view b);

struct JournalResult {
    JournalResult(File::Status s = File::Status::Ok, RecordNumber n = 0, RecordNumber at = 0, FileId f = {})
        : status(s), count(n), first(at), file(f)
    {}
    File::Status status = File::Status::Ok;
    RecordNumber count = 0; // records in the file afterwards
    RecordNumber first = 0; // where a write really began (see writeRecords)
    FileId file;            // the file that was counted or written
    bool ok() const { return status == File::Status::Ok; }
};

// What a window last knew of its journal: which file, and how many records
// it held after the window's own last count or write. Another program (a
// second window on the same file through a link) may have added records
// since; a posting then goes after them instead of over them.
struct JournalSeen {
    FileId file;
    RecordNumber count = -1; // -1: nothing known
};

// Whether name may be used as a journal: a plain file name that is not one
// of the program's own files (Fkonf.dat, a rate file, the program itself).
bool usableJournalName(std::string_view name);
// And not one of them through a link either.
bool usableJournal(const Folder& folder, std::string_view name);

// Length / 20, halves to the even number.
RecordNumber recordsIn(long long length);

// Length / 20 of the journal. A missing file is created empty, or without
// create counts 0 and stays missing. More records than maxRecordNumber:
// TooLarge.
JournalResult countRecords(const Folder& folder, const std::string& name, bool create = true);

// Stores texts as records first, first + 1, ... in one write, then counts.
// A number below 1 appends; so does a number past the end above
// maxGapRecord, and any number when the file holds more records than seen
// says (another program changed the file since). Records skipped by a number past the end
// are filled with blanks. The write lands whole or not at all: room for it
// is reserved before the first byte, and a write that fails part-way puts
// back the old bytes of the records it overwrote and cuts off what it
// added. With flush the records are on the disk when it returns. The file
// is held (File::lockExclusive) from the count to the end.
JournalResult writeRecords(const Folder& folder, const std::string& name, RecordNumber first,
                           const std::vector<std::string>& texts, bool flush = false, const JournalSeen* seen = nullptr);

// Overwrites record with blanks, but only while it still holds expected
// (as writeRecords stored it) and, where seen is given, the file is still
// the one seen and of its length: first is then the record, otherwise 0
// and nothing is written, as for a number outside the file.
JournalResult blankRecord(const Folder& folder, const std::string& name, RecordNumber record, const std::string& expected,
                          bool flush = false, const JournalSeen* seen = nullptr);

// Cuts the journal to length zero (creating it when missing).
JournalResult emptyRecords(const Folder& folder, const std::string& name);

// Fkonf.dat: the last comma- or line-separated item, rounded; anything
// unreadable or outside 0..11 gives 0. Written whole and at once: a kill
// leaves the old choice or the new one.
int readFileIndex(const Folder& folder);
File::Status writeFileIndex(const Folder& folder, int index);

// What the user is told of a typed journal name that cannot be used,
// wherever it is used: quoted, so that an empty one reads right too, and
// naming what a file of the program's own is for.
std::string badJournalName(const Folder& folder, const std::string& name);

} // namespace valkalk
