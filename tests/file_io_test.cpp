// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/file_beside.h"
#include "common/file_io.h"
#include "support/child.h"
#include "support/fakes.h"

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#endif
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace valkalk;
using valkalk::test::TempDir;
namespace fs = std::filesystem;

using Claim = FolderClaim::Status;

TEST(FolderClaim, OneHolderPerFolderWhateverPathLeadsThere)
{
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links need a privilege on Windows (WindowsFiles.OneFolderIsOneClaimWhateverItsSpelling holds the "
                    "point there)";
#else
    TempDir work, other;
    fs::create_directory(work.path() / "sub");
    fs::create_symlink(work.path(), other.path() / "link");

    FolderClaim first = FolderClaim::take(work.path());
    ASSERT_EQ(first.status(), Claim::Taken);
    EXPECT_FALSE(first.key().empty());

    const fs::path samePlace[] = {work.path(), other.path() / "link", work.path() / "sub" / "..",
                                  other.path() / "link" / "sub" / ".."};
    for (const fs::path& p : samePlace) {
        FolderClaim again = FolderClaim::take(p);
        EXPECT_EQ(again.status(), Claim::HeldElsewhere) << p;
        EXPECT_EQ(again.key(), first.key()) << p;
    }

    FolderClaim elsewhere = FolderClaim::take(work.path() / "sub");
    EXPECT_EQ(elsewhere.status(), Claim::Taken);
    EXPECT_NE(elsewhere.key(), first.key());

    // The folder holds what it held: the claim makes no file.
    EXPECT_EQ(std::distance(fs::directory_iterator(work.path()), fs::directory_iterator()), 1);

    first.release();
    EXPECT_EQ(FolderClaim::take(other.path() / "link").status(), Claim::Taken);
#endif
}

TEST(FolderClaim, AMovedClaimStaysHeldAndAMissingFolderHasNone)
{
    TempDir work;
    std::optional<FolderClaim> holder;
    {
        FolderClaim taken = FolderClaim::take(work.path());
        holder.emplace(std::move(taken));
    } // the moved-from claim is gone; the folder must stay held
    EXPECT_EQ(FolderClaim::take(work.path()).status(), Claim::HeldElsewhere);

    FolderClaim none = FolderClaim::take(work.path() / "gone");
    EXPECT_EQ(none.status(), Claim::Unavailable);
    EXPECT_TRUE(none.key().empty());
}

namespace {

using Status = File::Status;
using valkalk::test::OddFile;

} // namespace

TEST(Files, OnlyARegularFileIsOpenedAndNothingElseIsTouched)
{
#ifdef _WIN32
    GTEST_SKIP() << "FIFOs, sockets and links to /dev are POSIX's (WindowsFiles.DeviceNames... holds the point there)";
#else
    using Access = File::Access;
    const OddFile kinds[] = {OddFile::Fifo, OddFile::Socket, OddFile::DevNull, OddFile::DevZero};
    for (OddFile kind : kinds) {
        TempDir d;
        d.makeOdd("forste.dad", kind);
        fs::create_symlink("forste.dad", d.path() / "link.dad"); // behind a link of our own too
        // Unguarded: a FIFO opened without O_NONBLOCK would hang here for good.
        std::string verdict = valkalk::test::inChild(
            [&]() -> std::string {
                for (const char* name : {"forste.dad", "FORSTE.DAD", "link.dad"})
                    for (Access access : {Access::Read, Access::ReadWrite}) {
                        File f = File::open(d.path(), name, access, true);
                        CHECK_IN_CHILD(!f.isOpen() && f.status() == Status::NotRegular);
                    }
                CHECK_IN_CHILD(replaceFile(d.path(), "forste.dad", "x") == Status::NotRegular);
                return "";
            },
            false, 10);
        EXPECT_EQ(verdict, "") << oddFileName(kind);
        const fs::file_status st = fs::symlink_status(d.path() / "forste.dad");
        const fs::file_type type = kind == OddFile::Fifo     ? fs::file_type::fifo
                                   : kind == OddFile::Socket ? fs::file_type::socket
                                                             : fs::file_type::symlink;
        EXPECT_EQ(st.type(), type) << oddFileName(kind);
        EXPECT_EQ(d.names(), (std::vector<std::string> {"forste.dad", "link.dad"})) << oddFileName(kind);
    }
    TempDir d;
    fs::create_directory(d.path() / "mappe.dad");
    EXPECT_EQ(File::open(d.path(), "mappe.dad", File::Access::Read, true).status(), Status::IsFolder);
    EXPECT_EQ(replaceFile(d.path(), "mappe.dad", "x"), Status::IsFolder);
#endif
}

TEST(Files, ANameIsFoundWhateverItsCaseAndFollowsWhatOthersDoToTheFolder)
{
    TempDir d;
    const Folder folder(d.path()); // one listing for every look below
    auto found = [&](const char* name) { return toUtf8(folder.resolve(name).filename()); };
    d.write("NKRKURS.KRS", "a");
    EXPECT_EQ(found("nkrkurs.krs"), "NKRKURS.KRS");
#ifndef _WIN32                   // a Windows folder cannot hold two names that differ only in case
    d.write("Nkrkurs.krs", "b"); // another program, at once
    EXPECT_EQ(found("nkrkurs.krs"), "NKRKURS.KRS") << "the first in byte order";
    EXPECT_EQ(found("Nkrkurs.krs"), "Nkrkurs.krs") << "the name as written first";
    fs::remove(d.path() / "NKRKURS.KRS");
    EXPECT_EQ(found("nkrkurs.krs"), "Nkrkurs.krs");
#endif
    EXPECT_EQ(found("dkkurs.krs"), "dkkurs.krs") << "none there: the name as asked";
    // A file the program makes itself is found at once, in its own case.
    File made = File::open(folder, "Dkkurs.krs", File::Access::ReadWrite, true);
    ASSERT_TRUE(made.isOpen());
    EXPECT_EQ(found("DKKURS.KRS"), "Dkkurs.krs");
}

TEST(Files, AKillWhileReplacingLeavesTheOldContentOrTheNew)
{
#ifdef _WIN32
    GTEST_SKIP() << "needs a forked child to kill";
#else
    // The child ends itself just before one of the calls; the step after
    // the last call is a replacement that runs to its end.
    for (int step = 1;; ++step) {
        ASSERT_LT(step, 20) << "the replacement never finished";
        TempDir d;
        d.write("Fkonf.dat", "3\r\n");
        const pid_t pid = fork();
        if (pid == 0) {
            int calls = 0;
            setFileFaultsForTesting([&calls, step](FileCall, long long n) {
                if (++calls == step) raise(SIGKILL);
                return n;
            });
            _exit(replaceFile(d.path(), "Fkonf.dat", "7\r\n") == Status::Ok ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        const bool finished = WIFEXITED(status);
        const std::string now = d.read("Fkonf.dat");
        if (finished) {
            EXPECT_EQ(WEXITSTATUS(status), 0);
            EXPECT_EQ(now, "7\r\n");
            EXPECT_EQ(d.names(), (std::vector<std::string> {"Fkonf.dat"})) << "nothing left beside it";
            break;
        }
        EXPECT_EQ(now, "3\r\n") << "killed at step " << step;
        // What a kill leaves beside it is marked as the program's own, and
        // cleared by a replacement once it is old enough to be no live work.
        for (const std::string& name : d.names()) {
            if (name == "Fkonf.dat") continue;
            EXPECT_EQ(temporaryTarget(name), "Fkonf.dat") << name;
            const timespec then {::time(nullptr) - 600, 0}, times[2] = {then, then};
            ::utimensat(AT_FDCWD, (d.path() / name).c_str(), times, AT_SYMLINK_NOFOLLOW);
        }
        EXPECT_EQ(replaceFile(d.path(), "Fkonf.dat", "5\r\n"), Status::Ok);
        EXPECT_EQ(d.read("Fkonf.dat"), "5\r\n");
        EXPECT_EQ(d.names(), (std::vector<std::string> {"Fkonf.dat"})) << "killed at step " << step;
    }
#endif
}

TEST(Files, AFailedReplacementKeepsTheOldContentAndALinkStaysALink)
{
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links need a privilege on Windows";
#else
    for (FileCall failing : {FileCall::Create, FileCall::Write, FileCall::Flush, FileCall::Rename}) {
        TempDir d;
        d.write("real.dat", "3\r\n");
        fs::create_symlink("real.dat", d.path() / "Fkonf.dat");
        {
            valkalk::test::ScopedFileFaults faults([failing](FileCall call, long long n) -> long long {
                if (call != failing) return n;
                errno = ENOSPC;
                return -1;
            });
            EXPECT_EQ(replaceFile(d.path(), "Fkonf.dat", "7\r\n"), Status::NoSpace);
        }
        EXPECT_EQ(d.read("real.dat"), "3\r\n");
        EXPECT_EQ(d.names(), (std::vector<std::string> {"Fkonf.dat", "real.dat"}));
        EXPECT_EQ(replaceFile(d.path(), "Fkonf.dat", "7\r\n"), Status::Ok);
        EXPECT_TRUE(fs::is_symlink(d.path() / "Fkonf.dat"));
        EXPECT_EQ(d.read("real.dat"), "7\r\n");
    }
#endif
}
