// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal/journal.h"

#include "common/codepage.h"
#include "common/numbers.h"
#include "common/titles.h"
#include "journal/journal_snapshot.h"
#include "mainwindow/main_window.h"

#include <algorithm>

namespace valkalk {

namespace fs = std::filesystem;

const std::vector<std::string>& journalNames()
{
    static const std::vector<std::string> names = {
        "forste.dad", "andre.dad", "tredje.dad", "fjerde.dad", "femte.dad", "sjette.dad",
        "syvende.dad", "aattnde.dad", "niende.dad", "tiende.dad", "ellvte.dad", "tolvte.dad",
    };
    return names;
}

RecordNumber recordsIn(long long length)
{
    long long q = length / recordLength, r = length % recordLength;
    if (r * 2 > recordLength || (r * 2 == recordLength && q % 2 == 1)) ++q;
    return q;
}

JournalResult countRecords(const Folder& folder, const std::string& name, bool create)
{
    File f = create ? File::openOrCreate(folder, name) : File::open(folder, name, File::Access::Read, false);
    if (!f.isOpen()) return {f.status() == File::Status::NotFound && !create ? File::Status::Ok : f.status(), 0, 0};
    long long length = f.size();
    if (length < 0) return {f.status(), 0, 0};
    const RecordNumber count = recordsIn(length);
    if (count > maxRecordNumber) return {File::Status::TooLarge, 0, 0};
    return {File::Status::Ok, count, 0};
}

JournalResult writeRecords(const Folder& folder, const std::string& name, RecordNumber first,
                           const std::vector<std::string>& texts, const OverwriteWatch& watch, bool flush)
{
    File f = File::open(folder, name, File::Access::ReadWrite, true);
    if (!f.isOpen()) return {f.status(), 0, first};
    const long long length = f.size();
    if (length < 0) return {f.status(), 0, first};
    const RecordNumber count = recordsIn(length);
    if (count > maxRecordNumber) return {File::Status::TooLarge, 0, first};

    if (first < 1 || (first > count + 1 && first > maxGapRecord)) first = count + 1;
    if (first - 1 + static_cast<RecordNumber>(texts.size()) > maxRecordNumber)
        return {File::Status::TooLarge, count, first};
    long long offset = (first - 1) * recordLength;

    std::string block;
    if (offset > length) {
        block.assign(static_cast<size_t>(offset - length), ' ');
        offset = length;
    }
    for (const std::string& t : texts) block += fitRecord(t, recordLength);

    // The bytes the write is about to cover, for the undo and for the tape.
    std::string old;
    if (offset < length) {
        old.assign(static_cast<size_t>(std::min<long long>(length - offset, static_cast<long long>(block.size()))), ' ');
        size_t got = 0;
        if (!f.readAt(offset, old.data(), old.size(), got)) return {f.status(), count, first};
        old.resize(got);
        if (watch && got > 0) watch(f.id(), first, old);
    }

    if (!f.reserve(offset, static_cast<long long>(block.size())))
        return {f.status() == File::Status::Ok ? File::Status::Failed : f.status(), count, first};
    if (!f.writeOrRollBack(offset, block, old, flush)) return {f.status(), count, first};
    // The length after the write follows from it; no second look needed.
    const long long after = std::max(length, offset + static_cast<long long>(block.size()));
    return {File::Status::Ok, recordsIn(after), first};
}

JournalResult blankRecord(const Folder& folder, const std::string& name, RecordNumber record,
                          const std::string& expected, const OverwriteWatch& watch)
{
    File f = File::open(folder, name, File::Access::ReadWrite, true);
    if (!f.isOpen()) return {f.status(), 0, 0};
    long long length = f.size();
    if (length < 0) return {f.status(), 0, 0};
    const RecordNumber count = recordsIn(length);
    if (record < 1 || record > count) return {File::Status::Ok, count, 0};
    const long long offset = (record - 1) * recordLength;
    const std::string want = fitRecord(expected, recordLength);
    std::string held(recordLength, ' ');
    size_t got = 0;
    if (!f.readAt(offset, held.data(), held.size(), got)) return {f.status(), count, 0};
    if (got != held.size() || held != want) return {File::Status::Ok, count, 0};
    if (watch) watch(f.id(), record, held);
    const std::string blanks(recordLength, ' ');
    if (!f.writeOrRollBack(offset, blanks, held)) return {f.status(), count, 0};
    return {File::Status::Ok, count, record};
}

JournalResult emptyRecords(const Folder& folder, const std::string& name)
{
    File f = File::open(folder, name, File::Access::ReadWrite, true);
    if (!f.isOpen()) return {f.status(), 0, 0};
    if (!f.truncate(0)) return {f.status(), 0, 0};
    return {File::Status::Ok, 0, 0};
}

int readFileIndex(const Folder& folder)
{
    File f = File::open(folder, "Fkonf.dat", File::Access::Read, false);
    if (!f.isOpen()) return 0;
    long long length = f.size();
    if (length <= 0) return 0;
    // The last item is at the end; a huge file need not be read whole.
    const long long tail = std::min<long long>(length, 4096);
    std::string data(static_cast<size_t>(tail), '\0');
    size_t got = 0;
    if (!f.readAt(length - tail, data.data(), data.size(), got)) return 0;
    data.resize(got);

    std::string last;
    size_t start = 0;
    for (size_t i = 0; i <= data.size(); ++i) {
        if (i == data.size() || data[i] == ',' || data[i] == '\r' || data[i] == '\n') {
            std::string item = data.substr(start, i - start);
            item.erase(std::remove(item.begin(), item.end(), '"'), item.end());
            if (item.find_first_not_of(" \t") != std::string::npos) last = item;
            start = i + 1;
        }
    }
    int index = toWhole(readNumber(last));
    return (index >= 0 && index < static_cast<int>(journalNames().size())) ? index : 0;
}

File::Status writeFileIndex(const Folder& folder, int index)
{
    return replaceFile(folder, "Fkonf.dat", std::to_string(index) + "\r\n");
}

std::string badJournalName(const std::string& name)
{
    const bool blank = name.find_first_not_of(" \t") == std::string::npos;
    return "\"" + name + "\" kan ikke brukes som journalfil.\r\n" +
           (blank ? "Skriv navnet på en journalfil." : "Skriv bare et filnavn, uten mappe eller stasjon.");
}

void warnNotWritten(MainWindow& w, File::Status status, const std::string& undone)
{
    const std::string& name = w.journalChooser->text;
    const std::string problem = status == File::Status::BadName
                                    ? badJournalName(name)
                                    : "Kan ikke skrive til journalfilen " + name + ".\r\n" + fileProblem(status);
    w.boxes.warn(problem + "\r\n" + undone, title::error);
}

void counterAfterPosting(MainWindow& w, const JournalResult& r)
{
    if (r.ok()) w.showCounter(r.first);
}

void counterAfterCount(MainWindow& w, const JournalResult& r)
{
    if (r.ok()) w.showCounter(r.count);
}

OverwriteWatch tapeWatch(MainWindow& w)
{
    return [&w](const FileId& file, RecordNumber first, std::string_view old) {
        if (auto snapshot = w.tapeSnapshot.lock()) snapshot->overwriting(file, first, old);
    };
}

JournalResult postRecords(MainWindow& w, RecordNumber first, const std::vector<std::string>& texts)
{
    JournalResult r = writeRecords(w.folder, w.journalChooser->text, first, texts, tapeWatch(w));
    if (!r.ok()) warnNotWritten(w, r.status, "Posteringen er ikke lagret.");
    return r;
}

} // namespace valkalk
