// SPDX-License-Identifier: GPL-3.0-or-later
// A file written beside the one the user chose: through a chain of links
// to the file at its end, whole or not at all, and what killed runs left
// beside it cleared away, but nothing that may be another window's work or
// another user's.
#include "common/file_beside.h"
#include "support/fakes.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace valkalk;
using valkalk::test::TempDir;
namespace fs = std::filesystem;

#ifndef _WIN32
namespace {

void age(const fs::path& p, std::chrono::minutes by)
{
    const timespec then {::time(nullptr) - std::chrono::duration_cast<std::chrono::seconds>(by).count(), 0};
    const timespec times[2] = {then, then};
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << p;
}

} // namespace
#endif

TEST(FileBeside, AChainOfLinksLeadsToTheFileAtItsEnd)
{
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links need a privilege on Windows";
#else
    for (bool exists : {true, false}) {
        TempDir dir;
        if (exists) {
            dir.write("real.pdf", "den gamle");
            ::chmod((dir.path() / "real.pdf").c_str(), 0640);
        }
        fs::create_symlink("link2.pdf", dir.path() / "link1.pdf");
        fs::create_symlink(dir.path() / "real.pdf", dir.path() / "link2.pdf");
        FileBeside file(dir.path() / "link1.pdf");
        ASSERT_TRUE(file.make());
        EXPECT_EQ(file.target(), dir.path() / "real.pdf");
        EXPECT_EQ(file.path().parent_path(), dir.path());
        ASSERT_TRUE(file.write("den nye", 7));
        EXPECT_EQ(dir.read("real.pdf"), exists ? "den gamle" : "");
        ASSERT_TRUE(file.commit());
        EXPECT_EQ(dir.read("real.pdf"), "den nye");
        EXPECT_EQ(fs::read_symlink(dir.path() / "link1.pdf"), "link2.pdf");
        EXPECT_EQ(fs::read_symlink(dir.path() / "link2.pdf"), dir.path() / "real.pdf");
        struct stat st {};
        ::stat((dir.path() / "real.pdf").c_str(), &st);
        if (exists) {
            EXPECT_EQ(st.st_mode & 07777, 0640u);
        }
        EXPECT_EQ(dir.names().size(), 3u) << "nothing beside them";
    }
#endif
}

TEST(FileBeside, WhatIsNotCommittedLeavesNoTraceAndAnOldFileAsItWas)
{
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links need a privilege on Windows (WindowsFiles.AFileBeside... holds the rest there)";
#else
    TempDir dir;
    dir.write("strimmel.txt", "den gamle");
    dir.write("fil", "ikke en mappe");
    dir.write("skrivebeskyttet.txt", "beholdes");
    ::chmod((dir.path() / "skrivebeskyttet.txt").c_str(), 0444);
    fs::create_directory(dir.path() / "mappe.txt");
    const auto before = dir.files();
    fs::create_symlink("runde.txt", dir.path() / "runde.txt");
    {
        FileBeside file(dir.path() / "strimmel.txt");
        ASSERT_TRUE(file.make());
        ASSERT_TRUE(file.write("halvveis", 8));
    } // stopped, or a write failed: never committed
    // Places nothing can be made: no such folder, a folder, a loop of links;
    // a file the user made read-only (root may write it anyway).
    for (const char* name : {"fil/strimmel.txt", "mappe.txt", "runde.txt", "skrivebeskyttet.txt"}) {
        if (::geteuid() == 0 && std::string(name) == "skrivebeskyttet.txt") continue;
        FileBeside file(dir.path() / name);
        EXPECT_FALSE(file.make()) << name;
        EXPECT_FALSE(file.commit()) << name;
    }
    fs::remove(dir.path() / "runde.txt");
    EXPECT_EQ(dir.files(), before);
#endif
}

TEST(FileBeside, OnlyOldLeftoversOfOursAreRemoved)
{
#ifdef _WIN32
    GTEST_SKIP() << "links and another uid are POSIX's (WindowsFiles.AFileBeside... holds the rest there)";
#else
    TempDir dir;
    const fs::path target = dir.path() / "strimmel.pdf";
    struct Entry {
        std::string name;
        bool old;
        bool removed;
    };
    // Only the program's mark makes a name its own: the user's ".backup"
    // and the like stay, however old.
    const std::vector<Entry> entries = {
        {".strimmel.pdf.valkalk-Ab12Cd", true, true},   // a killed run's
        {".strimmel.pdf.valkalk-Zz99yY", false, false}, // another window's, still being written
        {".strimmel.pdf.valkalk-Ab12C", true, false},   // not our pattern
        {".strimmel.pdf.valkalk-Ab12C-", true, false},  {".strimmel.pdf.valkalk-Ab12Cde", true, false},
        {"strimmel.pdf.valkalk-Ab12Cd", true, false},   {".strimmel.pdf.backup", true, false},
        {".strimmel.pdf.gammel", true, false},          {".strimmel.pdf.2024Q4", true, false},
        {".strimmel.pdf.Ab12Cd", true, false},          {".strimmel.pdf.ny", true, false},
        {".annen.pdf.valkalk-Ab12Cd", true, false}, // another target's
    };
    for (const Entry& e : entries) {
        dir.write(e.name, "rest");
        if (e.old) age(dir.path() / e.name, std::chrono::minutes(6));
    }
    // Named as ours, but no regular file: a folder, a link (its target stays).
    fs::create_directory(dir.path() / ".strimmel.pdf.valkalk-Mappe1");
    dir.write("viktig", "beholdes");
    fs::create_symlink("viktig", dir.path() / ".strimmel.pdf.valkalk-Lenke1");
    age(dir.path() / ".strimmel.pdf.valkalk-Mappe1", std::chrono::minutes(6));
    age(dir.path() / ".strimmel.pdf.valkalk-Lenke1", std::chrono::minutes(6));
    // Another user's (root can make one).
    if (::geteuid() == 0) {
        dir.write(".strimmel.pdf.valkalk-Annens", "hans");
        ASSERT_EQ(::chown((dir.path() / ".strimmel.pdf.valkalk-Annens").c_str(), 65534, 65534), 0);
        age(dir.path() / ".strimmel.pdf.valkalk-Annens", std::chrono::minutes(60));
    }

    EXPECT_EQ(removeLeftovers(target), 1);
    for (const Entry& e : entries) EXPECT_EQ(dir.exists(e.name), !e.removed) << e.name;
    for (const char* kept : {".strimmel.pdf.valkalk-Mappe1", ".strimmel.pdf.valkalk-Lenke1", "viktig"})
        EXPECT_TRUE(dir.exists(kept)) << kept;
    if (::geteuid() == 0) {
        EXPECT_TRUE(dir.exists(".strimmel.pdf.valkalk-Annens"));
    }

    // Writing the target clears them the same way, and leaves its own new
    // file's name for the next one to clear.
    age(dir.path() / ".strimmel.pdf.valkalk-Zz99yY", std::chrono::minutes(6));
    FileBeside file(target);
    ASSERT_TRUE(file.make());
    EXPECT_FALSE(dir.exists(".strimmel.pdf.valkalk-Zz99yY"));
    const std::string own = file.path().filename().string();
    EXPECT_EQ(own.size(), std::string(".strimmel.pdf.valkalk-Ab12Cd").size());
    EXPECT_TRUE(own.starts_with(".strimmel.pdf.valkalk-"));
#endif
}
