// SPDX-License-Identifier: GPL-3.0-or-later
// The file model where Windows does it its own way: the counterparts of
// the POSIX tests that fork, make FIFOs or play with users. Another
// writer is a second handle with its own LockFileEx (Windows' locks
// belong to the handle, so this process's second handle is as foreign to
// the lock as another program's), another program's open file is a
// handle without delete sharing, and a device is a name Windows keeps.
#include "common/file_beside.h"
#include "common/file_calls.h"
#include "common/file_io.h"
#include "journal/journal_files.h"
#include "platform/windows/win_calls.h"
#include "support/fakes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <thread>

using namespace valkalk;
using valkalk::test::rec;
using valkalk::test::TempDir;
namespace fs = std::filesystem;

namespace {

HANDLE openWith(const fs::path& p, DWORD rights, DWORD share)
{
    return ::CreateFileW(p.c_str(), rights, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The byte every writer of a journal locks, as the program's own lock takes it.
OVERLAPPED lockByte()
{
    OVERLAPPED o {};
    o.OffsetHigh = 1u << 30; // 2^62
    return o;
}

// The fault seam for one test.
struct Faults {
    explicit Faults(std::function<long long(FileCall, long long)> hook) { setFileFaultsForTesting(std::move(hook)); }
    ~Faults() { setFileFaultsForTesting(nullptr); }
};

} // namespace

TEST(WindowsFiles, AJournalAnotherHandleLocksWaitsForItAndChangesNothingWhenItStays)
{
    TempDir d;
    d.write("forste.dad", rec("a"));
    const HANDLE other =
        openWith(d.path() / "forste.dad", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    OVERLAPPED o = lockByte();
    ASSERT_TRUE(::LockFileEx(other, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &o));

    const auto start = std::chrono::steady_clock::now();
    const JournalResult held = writeRecords(d.path(), "forste.dad", 2, {"b"});
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(lockWaitMs - 100));
    EXPECT_EQ(held.status, File::Status::Busy);
    EXPECT_EQ(fileProblem(held.status), "Et annet program holder på med filen. Prøv igjen om litt.");
    EXPECT_EQ(d.read("forste.dad"), rec("a"));
    // The lock lies past the records: reading them is never held up.
    EXPECT_EQ(countRecords(d.path(), "forste.dad").count, 1);

    // Let go while the write waits: it lands then, whole.
    std::thread letGo([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        OVERLAPPED u = lockByte();
        ::UnlockFileEx(other, 0, 1, 0, &u);
    });
    const JournalResult waited = writeRecords(d.path(), "forste.dad", 2, {"b"});
    letGo.join();
    ::CloseHandle(other);
    EXPECT_TRUE(waited.ok());
    EXPECT_EQ(d.read("forste.dad"), rec("a") + rec("b"));
}

TEST(WindowsFiles, DeviceNamesAndCharactersWindowsForbidsAreRefusedBeforeAnythingIsOpened)
{
    TempDir d;
    int opens = 0;
    const Faults count([&](FileCall call, long long n) {
        if (call == FileCall::Open || call == FileCall::Create) ++opens;
        return n;
    });
    for (const char* name : {"CON", "con.dad", "NUL", "nul.txt", "Aux", "PRN.dad", "COM1", "com9.dad", "LPT1", "lpt9.x.y",
                             "con .dad", "a<b.dad", "a>b", "a\"b", "a|b", "a?b", "a*b", "punktum.", "blank "}) {
        EXPECT_FALSE(isPlainFileName(name)) << name;
        EXPECT_FALSE(usableJournalName(name)) << name;
        EXPECT_EQ(writeRecords(d.path(), name, 1, {"x"}).status, File::Status::BadName) << name;
        EXPECT_EQ(countRecords(d.path(), name).status, File::Status::BadName) << name;
    }
    EXPECT_EQ(opens, 0);
    EXPECT_TRUE(d.names().empty());
    // Typed as a journal's name: what is wrong with it, in so many words.
    EXPECT_EQ(badJournalName(d.path(), "nul.dad"),
              "\"nul.dad\" kan ikke brukes som journalfil.\r\nnul er et navn Windows holder av til en enhet, også med "
              "etternavn (CON, PRN, AUX, NUL, COM1–COM9, LPT1–LPT9). Skriv et annet navn.");
    EXPECT_EQ(badJournalName(d.path(), "a?b.dad"), "\"a?b.dad\" kan ikke brukes som journalfil.\r\nEt filnavn i Windows kan "
                                                   "ikke ha tegnene < > \" | ? *. Skriv et annet navn.");
    EXPECT_EQ(badJournalName(d.path(), "dag."),
              "\"dag.\" kan ikke brukes som journalfil.\r\nEt filnavn i Windows kan ikke slutte med punktum eller mellomrom.");
    // Names that only look like a device's are names like any other.
    for (const char* name : {"CONTO.dad", "com10.dad", "nulls.dad", "lpt.dad", "Døgn æøå €.dad"})
        EXPECT_TRUE(usableJournalName(name)) << name;
}

TEST(WindowsFiles, AFileAnotherProgramHoldsWithoutDeleteSharingKeepsItsContentWhole)
{
    TempDir d;
    d.write("Nkrkurs.krs", "gammel");
    const HANDLE other = openWith(d.path() / "Nkrkurs.krs", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    const File::Status held = replaceFile(d.path(), "Nkrkurs.krs", "ny");
    ::CloseHandle(other);
    EXPECT_EQ(held, File::Status::Busy) << fileProblem(held);
    EXPECT_EQ(d.read("Nkrkurs.krs"), "gammel");
    EXPECT_EQ(d.names(), std::vector<std::string> {"Nkrkurs.krs"}) << "no new file left beside it";
    EXPECT_EQ(replaceFile(d.path(), "Nkrkurs.krs", "ny"), File::Status::Ok);
    EXPECT_EQ(d.read("Nkrkurs.krs"), "ny");
}

TEST(WindowsFiles, AFullDiskPartWayLeavesTheJournalAsItWas)
{
    TempDir d;
    d.write("forste.dad", rec("a") + rec("b"));
    int writes = 0;
    const Faults full([&](FileCall call, long long n) -> long long {
        if (call != FileCall::Write) return n;
        ++writes;
        if (writes == 1) return 5; // a short write, then no room at all
        if (writes > 2) return n;  // the old bytes put back need none
        errno = ENOSPC;
        return -1;
    });
    const JournalResult r = writeRecords(d.path(), "forste.dad", 2, {"x", "y"});
    EXPECT_EQ(r.status, File::Status::NoSpace);
    EXPECT_EQ(d.read("forste.dad"), rec("a") + rec("b"));
}

TEST(WindowsFiles, Win32ErrorsMeanWhatTheirErrnoCousinsMean)
{
    const struct {
        DWORD error;
        File::Status status;
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, File::Status::NotFound}, {ERROR_PATH_NOT_FOUND, File::Status::NotFound},
        {ERROR_ACCESS_DENIED, File::Status::Denied},    {ERROR_WRITE_PROTECT, File::Status::Denied},
        {ERROR_SHARING_VIOLATION, File::Status::Busy},  {ERROR_LOCK_VIOLATION, File::Status::Busy},
        {ERROR_DISK_FULL, File::Status::NoSpace},       {ERROR_HANDLE_DISK_FULL, File::Status::NoSpace},
        {ERROR_FILE_TOO_LARGE, File::Status::NoSpace},  {ERROR_CRC, File::Status::Failed},
    };
    for (const auto& c : cases) EXPECT_EQ(file_calls::statusOf(win::errnoOf(c.error)), c.status) << c.error;
}

TEST(WindowsFiles, TwoSpellingsOfANameAreOneFile)
{
    TempDir d;
    const Folder folder(d.path());
    d.write("FORSTE.DAD", rec("a"));
    EXPECT_TRUE(writeRecords(folder, "forste.dad", 2, {"b"}).ok());
    EXPECT_EQ(d.names(), std::vector<std::string> {"FORSTE.DAD"});
    EXPECT_EQ(d.read("FORSTE.DAD"), rec("a") + rec("b"));
    ASSERT_TRUE(fileIdOf(folder, "forste.dad"));
    EXPECT_EQ(fileIdOf(folder, "forste.dad"), fileIdOf(folder, "Forste.Dad"));
}

TEST(WindowsFiles, UnicodePathsWorkThroughout)
{
    TempDir d;
    const fs::path dir = d.path() / fromUtf8("Døgn æøå €");
    fs::create_directory(dir);
    EXPECT_TRUE(writeRecords(dir, "Døgn æøå €.dad", 1, {"x"}).ok());
    EXPECT_TRUE(fs::exists(dir / fromUtf8("Døgn æøå €.dad")));
    EXPECT_EQ(countRecords(dir, "døgn æøå €.DAD").count, 1);
    EXPECT_EQ(replaceFile(dir, "Fkonf.dat", "Døgn æøå €.dad"), File::Status::Ok);
    EXPECT_EQ(TempDir::readFile(dir / "Fkonf.dat"), "Døgn æøå €.dad");
    FolderClaim claim = FolderClaim::take(dir, {d.path()});
    EXPECT_EQ(claim.status(), FolderClaim::Status::Taken);
}

TEST(WindowsFiles, OneFolderIsOneClaimWhateverItsSpelling)
{
    TempDir d, place;
    fs::create_directory(d.path() / "Arbeid");
    FolderClaim first = FolderClaim::take(d.path() / "Arbeid", {place.path()});
    ASSERT_EQ(first.status(), FolderClaim::Status::Taken);
    EXPECT_FALSE(first.key().empty());
    for (const fs::path& spelling : {d.path() / "ARBEID", d.path() / "arbeid" / ".", d.path() / "Arbeid" / ".." / "Arbeid"}) {
        const FolderClaim again = FolderClaim::take(spelling, {place.path()});
        EXPECT_EQ(again.status(), FolderClaim::Status::HeldElsewhere) << spelling;
        EXPECT_EQ(again.key(), first.key()) << spelling;
    }
    first.release();
    EXPECT_EQ(FolderClaim::take(d.path() / "arbeid", {place.path()}).status(), FolderClaim::Status::Taken);
    EXPECT_TRUE(FolderClaim::userPlace().own);
}

TEST(WindowsFiles, AFileBesideTakesItsTargetsPlaceOnlyWhenCommittedAndOldLeftoversGo)
{
    TempDir d;
    d.write("strimmel.txt", "den gamle");
    {
        FileBeside file(d.path() / "strimmel.txt");
        ASSERT_TRUE(file.make());
        ASSERT_TRUE(file.write("halvveis", 8));
    } // never committed: no trace
    EXPECT_EQ(d.names(), std::vector<std::string> {"strimmel.txt"});
    EXPECT_EQ(d.read("strimmel.txt"), "den gamle");

    // What a killed run left, old enough, goes; a fresh one and the user's
    // own names stay.
    const std::string old = temporaryName("strimmel.txt"), fresh = temporaryName("strimmel.txt");
    d.write(old, "rest");
    d.write(fresh, "under arbeid");
    d.write(".strimmel.txt.backup", "brukerens");
    const HANDLE h =
        openWith(d.path() / fromUtf8(old), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    FILETIME now {};
    ::GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t {};
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    t.QuadPart -= 3600ull * 10'000'000; // an hour ago
    const FILETIME then {t.LowPart, t.HighPart};
    ASSERT_TRUE(::SetFileTime(h, nullptr, nullptr, &then));
    ::CloseHandle(h);

    FileBeside file(d.path() / "strimmel.txt");
    ASSERT_TRUE(file.make());
    EXPECT_FALSE(d.exists(old));
    EXPECT_TRUE(d.exists(fresh) && d.exists(".strimmel.txt.backup"));
    ASSERT_TRUE(file.write("den nye", 7));
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(d.read("strimmel.txt"), "den nye");
    EXPECT_EQ(d.names(), (std::vector<std::string> {".strimmel.txt.backup", fresh, "strimmel.txt"}));

    // A folder or a read-only file under the chosen name is nothing to replace.
    fs::create_directory(d.path() / "mappe.txt");
    d.write("skrivebeskyttet.txt", "beholdes");
    fs::permissions(d.path() / "skrivebeskyttet.txt", fs::perms::owner_read);
    for (const char* name : {"mappe.txt", "skrivebeskyttet.txt"}) {
        FileBeside refused(d.path() / name);
        EXPECT_FALSE(refused.make()) << name;
    }
    EXPECT_EQ(d.read("skrivebeskyttet.txt"), "beholdes");
    fs::permissions(d.path() / "skrivebeskyttet.txt", fs::perms::owner_all);
}
