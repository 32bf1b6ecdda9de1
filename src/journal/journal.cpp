// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal/journal.h"

#include "common/codepage.h"
#include "common/numbers.h"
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

namespace {

int recordsIn(long long length)
{
    long long q = length / recordLength, r = length % recordLength;
    if (r * 2 > recordLength || (r * 2 == recordLength && q % 2 == 1)) ++q;
    return static_cast<int>(std::min<long long>(q, 0x7fffffff));
}

} // namespace

JournalResult countRecords(const Folder& folder, const std::string& name, bool create)
{
    File f = File::open(folder, name, File::Access::Read, false);
    if (!f.isOpen() && f.status() == File::Status::NotFound) {
        if (!create) return {File::Status::Ok, 0, 0};
        f = File::open(folder, name, File::Access::ReadWrite, true);
    }
    if (!f.isOpen()) return {f.status(), 0, 0};
    long long length = f.size();
    if (length < 0) return {f.status(), 0, 0};
    return {File::Status::Ok, recordsIn(length), 0};
}

JournalResult writeRecords(const Folder& folder, const std::string& name, int first,
                           const std::vector<std::string>& texts, bool flush)
{
    File f = File::open(folder, name, File::Access::ReadWrite, true);
    if (!f.isOpen()) return {f.status(), 0, first};
    const long long length = f.size();
    if (length < 0) return {f.status(), 0, first};
    const int count = recordsIn(length);

    if (first < 1 || (first > count + 1 && first > maxGapRecord)) first = count + 1;
    long long offset = static_cast<long long>(first - 1) * recordLength;

    std::string block;
    if (offset > length) {
        block.assign(static_cast<size_t>(offset - length), ' ');
        offset = length;
    }
    for (const std::string& t : texts) block += fitRecord(t, recordLength);

    if (!f.writeAt(offset, block.data(), block.size()) || (flush && !f.flushToDisk())) {
        File::Status why = f.status();
        // Never leave a torn record behind: give back what the write added.
        if (f.size() > length) f.truncate(length);
        return {why == File::Status::Ok ? File::Status::Failed : why, count, first};
    }
    // The length after the write follows from it; no second look needed.
    const long long after = std::max(length, offset + static_cast<long long>(block.size()));
    return {File::Status::Ok, recordsIn(after), first};
}

JournalResult readRecords(const Folder& folder, const std::string& name, std::vector<std::string>& lines)
{
    lines.clear();
    File f = File::open(folder, name, File::Access::Read, false);
    if (!f.isOpen() && f.status() == File::Status::NotFound)
        f = File::open(folder, name, File::Access::ReadWrite, true);
    if (!f.isOpen()) return {f.status(), 0, 0};
    long long length = f.size();
    if (length < 0) return {f.status(), 0, 0};
    const int n = recordsIn(length);
    std::string data(static_cast<size_t>(n) * recordLength, ' ');
    size_t got = 0;
    if (!f.readAt(0, data.data(), data.size(), got)) return {f.status(), 0, 0};
    // A last record cut short (a file of 30 bytes counts 2) reads as blanks.
    std::fill(data.begin() + static_cast<long>(got), data.end(), ' ');
    lines.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        lines.push_back(fromCp1252(std::string_view(data).substr(static_cast<size_t>(i) * recordLength, recordLength)));
    return {File::Status::Ok, n, 0};
}

JournalResult blankRecord(const Folder& folder, const std::string& name, int record, const std::string& expected)
{
    File f = File::open(folder, name, File::Access::ReadWrite, true);
    if (!f.isOpen()) return {f.status(), 0, 0};
    long long length = f.size();
    if (length < 0) return {f.status(), 0, 0};
    const int count = recordsIn(length);
    if (record < 1 || record > count) return {File::Status::Ok, count, 0};
    const long long offset = static_cast<long long>(record - 1) * recordLength;
    const std::string want = fitRecord(expected, recordLength);
    std::string held(recordLength, ' ');
    size_t got = 0;
    if (!f.readAt(offset, held.data(), held.size(), got)) return {f.status(), count, 0};
    if (got != held.size() || held != want) return {File::Status::Ok, count, 0};
    const std::string blanks(recordLength, ' ');
    if (!f.writeAt(offset, blanks.data(), blanks.size())) {
        if (f.size() > length) f.truncate(length);
        return {f.status() == File::Status::Ok ? File::Status::Failed : f.status(), count, 0};
    }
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

bool writeFileIndex(const Folder& folder, int index)
{
    File f = File::open(folder, "Fkonf.dat", File::Access::ReadWrite, true);
    if (!f.isOpen()) return false;
    std::string line = std::to_string(index) + "\r\n";
    return f.truncate(0) && f.writeAt(0, line.data(), line.size());
}

std::string fileProblem(File::Status status)
{
    switch (status) {
    case File::Status::Ok: return "";
    case File::Status::BadName: return "Navnet er ikke et gyldig filnavn i programmets mappe.";
    case File::Status::NotFound: return "Mappen finnes ikke.";
    case File::Status::Denied: return "Filen eller mappen er skrivebeskyttet.";
    case File::Status::IsFolder: return "Det finnes en mappe med dette navnet.";
    case File::Status::NoSpace: return "Disken er full.";
    case File::Status::Failed: break;
    }
    return "Filen kan ikke brukes.";
}

void warnNotWritten(MainWindow& w, File::Status status, const std::string& undone)
{
    w.boxes.warn("Kan ikke skrive til journalfilen " + w.Combo1->text + ".\r\n" + fileProblem(status) + "\r\n" + undone,
                 "Feil!");
}

JournalResult postRecords(MainWindow& w, int first, const std::vector<std::string>& texts)
{
    JournalResult r = writeRecords(w.folder, w.Combo1->text, first, texts);
    if (!r.ok()) warnNotWritten(w, r.status, "Posteringen er ikke lagret.");
    return r;
}

} // namespace valkalk
