// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal/journal_files.h"

#include "common/codepage.h"
#include "common/file_beside.h"
#include "common/numbers.h"
#include "converter/currencies.h"
#include "converter/rate_source.h"

#include <algorithm>
#include <optional>

namespace valkalk {

namespace fs = std::filesystem;

const std::vector<std::string>& journalNames()
{
    // clang-format off
    static const std::vector<std::string> names = {
        "forste.dad", "andre.dad", "tredje.dad", "fjerde.dad", "femte.dad", "sjette.dad",
        "syvende.dad", "aattnde.dad", "niende.dad", "tiende.dad", "ellvte.dad", "tolvte.dad",
    };
    // clang-format on
    return names;
}

bool sameFileName(std::string_view a, std::string_view b)
{
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

namespace {

// The program's own files, and what each is for in the words the user is
// told. A posting into one of them would turn a rate into a record, or
// make the next start open another journal.
struct Own {
    std::string file, role;
};

const std::vector<Own>& ownFiles()
{
    static const std::vector<Own> own = [] {
        // clang-format off
        std::vector<Own> list = {
            {"Fkonf.dat", "programmets fil for valget av journalfil"},
            {freeNameFile, "programmets fil for navnet på den valgfrie valutaen"},
            {rateSourceFile, "programmets fil for hvor kursene kom fra"},
        };
        // clang-format on
        for (const CurrencyInfo& c : currencies)
            if (c.saveFile)
                list.push_back({c.saveFile, c.currency == Currency::Free
                                                ? std::string("programmets fil for kursen på den valgfrie valutaen")
                                                : std::string("programmets fil for kursen på ") + c.label});
        for (const char* program : {"valkalk", "install", "libvalkalk_core.so", "libvalkalk_qtview.so"})
            list.push_back({program, "en av programfilene til valutakalkulatoren"});
        return list;
    }();
    return own;
}

std::optional<std::string> ownFileRole(std::string_view name)
{
    for (const Own& o : ownFiles())
        if (sameFileName(name, o.file)) return o.role;
    // Each data file is replaced through a new file beside it.
    std::string lowered(name);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const std::string_view dataRole = "programmets fil for";
    if (const auto target = temporaryTarget(lowered))
        for (const Own& o : ownFiles())
            if (sameFileName(*target, o.file) && o.role.starts_with(dataRole))
                return "programmets mellomfil for" + o.role.substr(dataRole.size());
    return std::nullopt;
}

// What the file with this id is for, when it is one of the program's own
// reached by another name (a link).
std::optional<std::string> ownFileBehind(const Folder& folder, const FileId& id)
{
    for (const Own& o : ownFiles())
        if (fileIdOf(folder, o.file) == id) return o.role;
    return std::nullopt;
}

// Whether an open journal is one of the program's own files by a link.
bool isOwnFile(const Folder& folder, const File& f) { return f.hasOtherNames() && ownFileBehind(folder, f.id()); }

} // namespace

bool usableJournalName(std::string_view name) { return isPlainFileName(name) && !ownFileRole(name); }

bool usableJournal(const Folder& folder, std::string_view name)
{
    if (!usableJournalName(name)) return false;
    const std::optional<FileId> id = fileIdOf(folder, name);
    return !id || !ownFileBehind(folder, *id);
}

RecordNumber recordsIn(long long length)
{
    long long q = length / recordLength, r = length % recordLength;
    if (r * 2 > recordLength || (r * 2 == recordLength && q % 2 == 1)) ++q;
    return q;
}

JournalResult countRecords(const Folder& folder, const std::string& name, bool create)
{
    if (!usableJournalName(name)) return {File::Status::BadName, 0, 0};
    File f = create ? File::openOrCreate(folder, name) : File::open(folder, name, File::Access::Read, false);
    if (!f.isOpen()) return {f.status() == File::Status::NotFound && !create ? File::Status::Ok : f.status(), 0, 0};
    long long length = f.size();
    if (length < 0) return {f.status(), 0, 0};
    const RecordNumber count = recordsIn(length);
    if (count > maxRecordNumber) return {File::Status::TooLarge, 0, 0};
    return {File::Status::Ok, count, 0, f.id()};
}

JournalResult writeRecords(const Folder& folder, const std::string& name, RecordNumber first,
                           const std::vector<std::string>& texts, bool flush, const JournalSeen* seen)
{
    if (!usableJournalName(name)) return {File::Status::BadName, 0, first};
    File f = File::open(folder, name, File::Access::ReadWrite, true);
    if (f.isOpen() && isOwnFile(folder, f)) return {File::Status::BadName, 0, first};
    if (!f.isOpen() || !f.lockExclusive()) return {f.status(), 0, first};
    const long long length = f.size();
    if (length < 0) return {f.status(), 0, first};
    const RecordNumber count = recordsIn(length);
    if (count > maxRecordNumber) return {File::Status::TooLarge, 0, first};

    // Another program has changed the journal since this window last saw
    // it: records added are theirs and stay, and a journal cut short or
    // replaced gives the window's number no meaning. Either way the posting
    // goes at the end.
    if (seen && seen->count >= 0 && (seen->file != f.id() || count != seen->count)) first = 0;
    if (first < 1 || (first > count + 1 && first > maxGapRecord)) first = count + 1;
    if (first - 1 + static_cast<RecordNumber>(texts.size()) > maxRecordNumber) return {File::Status::TooLarge, count, first};
    long long offset = (first - 1) * recordLength;

    std::string block;
    if (offset > length) {
        block.assign(static_cast<size_t>(offset - length), ' ');
        offset = length;
    }
    for (const std::string& t : texts) block += fitRecord(t, recordLength);

    // The bytes the write is about to cover, to give back if it fails.
    std::string old;
    if (offset < length) {
        old.assign(static_cast<size_t>(std::min<long long>(length - offset, static_cast<long long>(block.size()))), ' ');
        size_t got = 0;
        if (!f.readAt(offset, old.data(), old.size(), got)) return {f.status(), count, first};
        old.resize(got);
    }

    if (!f.reserve(offset, static_cast<long long>(block.size())))
        return {f.status() == File::Status::Ok ? File::Status::Failed : f.status(), count, first};
    if (!f.writeOrRollBack(offset, block, old, flush)) return {f.status(), count, first};
    // The length after the write follows from it; no second look needed.
    const long long after = std::max(length, offset + static_cast<long long>(block.size()));
    return {File::Status::Ok, recordsIn(after), first, f.id()};
}

JournalResult blankRecord(const Folder& folder, const std::string& name, RecordNumber record, const std::string& expected,
                          bool flush, const JournalSeen* seen)
{
    if (!usableJournalName(name)) return {File::Status::BadName, 0, 0};
    File f = File::open(folder, name, File::Access::ReadWrite, true);
    if (f.isOpen() && isOwnFile(folder, f)) return {File::Status::BadName, 0, 0};
    if (!f.isOpen() || !f.lockExclusive()) return {f.status(), 0, 0};
    long long length = f.size();
    if (length < 0) return {f.status(), 0, 0};
    const RecordNumber count = recordsIn(length);
    if (record < 1 || record > count) return {File::Status::Ok, count, 0, f.id()};
    if (seen && (seen->count < 0 || seen->file != f.id() || seen->count != count)) return {File::Status::Ok, count, 0, f.id()};
    const long long offset = (record - 1) * recordLength;
    const std::string want = fitRecord(expected, recordLength);
    std::string held(recordLength, ' ');
    size_t got = 0;
    if (!f.readAt(offset, held.data(), held.size(), got)) return {f.status(), count, 0};
    if (got != held.size() || held != want) return {File::Status::Ok, count, 0, f.id()};
    const std::string blanks(recordLength, ' ');
    if (!f.writeOrRollBack(offset, blanks, held, flush)) return {f.status(), count, 0};
    return {File::Status::Ok, count, record, f.id()};
}

JournalResult emptyRecords(const Folder& folder, const std::string& name)
{
    if (!usableJournalName(name)) return {File::Status::BadName, 0, 0};
    File f = File::open(folder, name, File::Access::ReadWrite, true);
    if (f.isOpen() && isOwnFile(folder, f)) return {File::Status::BadName, 0, 0};
    if (!f.isOpen() || !f.lockExclusive()) return {f.status(), 0, 0};
    if (!f.truncate(0) || !f.flushToDisk()) return {f.status(), 0, 0};
    return {File::Status::Ok, 0, 0, f.id()};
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

std::string badJournalName(const Folder& folder, const std::string& name)
{
    const bool blank = name.find_first_not_of(" \t") == std::string::npos;
    std::string why = "Skriv bare et filnavn, uten mappe eller stasjon.";
    if (blank) why = "Skriv navnet på en journalfil.";
#ifdef _WIN32
    else if (const std::string problem = windowsNameProblem(name); !problem.empty())
        why = problem;
#endif
    else if (const auto role = ownFileRole(name))
        why = "Det er " + *role + ". Skriv navnet på en journalfil.";
    else if (const auto id = isPlainFileName(name) ? fileIdOf(folder, name) : std::nullopt)
        if (const auto behind = ownFileBehind(folder, *id))
            why = "Den er samme fil som " + *behind + ". Skriv navnet på en journalfil.";
    return "\"" + name + "\" kan ikke brukes som journalfil.\r\n" + why;
}

} // namespace valkalk
