// SPDX-License-Identifier: GPL-3.0-or-later
// Journals of any length the file system holds: record numbers are 64 bits
// wide, a journal too long to number is refused, never written in the
// middle, and "lese alle" holds a journal of up to 2^24 records in about
// its own size, refusing a longer one before the tape changes. The
// journals are sparse: they cost no disk.
#include "common/codepage.h"
#include "journal/journal.h"
#include "support/child.h"
#include "support/scenario.h"

#ifndef _WIN32
#include <fcntl.h>
#endif
#include <filesystem>
#include <gtest/gtest.h>
#include <sched.h>
#ifndef _WIN32
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

using namespace valkalk;
using namespace valkalk::test;
namespace fs = std::filesystem;

#ifndef _WIN32
namespace {

// A journal of records records, of which only the first, the middle and
// the last are written; the rest is a hole.
void makeSparseJournal(const fs::path& file, long long records)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const std::pair<long long, const char*> marks[] = {{0, "first"}, {records / 2, "middle"}, {records - 1, "last"}};
    for (const auto& [record, text] : marks)
        ASSERT_EQ(::pwrite(fd, rec(text).data(), recordLength, record * recordLength), recordLength);
    ::close(fd);
}

// Address space for the whole process: the program, its libraries and
// what it reads. A journal read whole could never fit.
void limitAddressSpace()
{
    rlimit limit {1LL << 30, 1LL << 30};
    setrlimit(RLIMIT_AS, &limit);
}

bool underAddressSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

} // namespace
#endif

TEST(HugeJournals, LeseAlleHoldsTenMillionRecordsAndRefusesWhatWillNotFit)
{
#ifdef _WIN32
    GTEST_SKIP() << "sparse journals of many gigabytes under a limit on address space (setrlimit) in a forked child are POSIX's";
#else
    if (underAddressSanitizer()) GTEST_SKIP() << "the sanitizer reserves far more address space than the limit";
    struct Case {
        long long records;
        long long addressSpace; // for the whole process
        std::string refusal;    // what the user is told, if anything
    };
    const std::string head = "Kan ikke lese journalfilen forste.dad inn på båndet.\r\n";
    // clang-format off
    const Case cases[] = {
        {10'000'000, 1LL << 30, ""}, // 200 MB
        {100'000'000, 1LL << 30,
         head + "Filen er på 2 000 MB (100 000 001 poster), og båndet kan vise høyst 16 777 216 poster (335 MB).\r\n"
                "Båndet er ikke endret."},
        {10'000'000, 160LL << 20, head + "Filen er på 200 MB, og programmet fikk ikke så mye minne.\r\nBåndet er ikke endret."},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        Harness h;
        makeSparseJournal(h.dir.path() / "forste.dad", c.records);
        const std::string verdict = inChild(
            [&]() -> std::string {
                h.start();
                rlimit limit {static_cast<rlim_t>(c.addressSpace), static_cast<rlim_t>(c.addressSpace)};
                setrlimit(RLIMIT_AS, &limit);
                const long long records = c.records;
                const std::string n = std::to_string(records + 1); // with the stamp
                CHECK_IN_CHILD(h.text("Text2") == n);
                h.run("click:Command10");
                const ListLines& tape = h.w->tape->lines;
                if (!c.refusal.empty()) {
                    CHECK_IN_CHILD(h.boxes.shown.size() == 1 && h.boxes.shown[0].text == c.refusal);
                    CHECK_IN_CHILD(tape.count() == 1 && tape.line(0) == h.stamp());
                    CHECK_IN_CHILD(h.text("Text2") == n);
                    return "";
                }
                CHECK_IN_CHILD(h.boxes.shown.empty());
                CHECK_IN_CHILD(h.text("Text2") == n);
                CHECK_IN_CHILD(tape.count() == records + 1);
                CHECK_IN_CHILD(h.w->tape->selected == records);
                CHECK_IN_CHILD(tape.line(0) == rec("first"));
                CHECK_IN_CHILD(tape.line(records / 2) == rec("middle"));
                CHECK_IN_CHILD(tape.line(records - 1) == rec("last"));
                CHECK_IN_CHILD(tape.line(records) == rec(h.stamp()));
                CHECK_IN_CHILD(tape.line(1) == std::string(recordLength, '\0'));
                // Lines added afterwards follow the read-back, and Del takes its own.
                h.run("5 + 7 + Del");
                CHECK_IN_CHILD(tape.count() == records + 2);
                CHECK_IN_CHILD(tape.line(records + 1) == "+000005.00");
                CHECK_IN_CHILD(h.text("Text2") == std::to_string(records + 2));
                return "";
            },
            false, 120);
        EXPECT_EQ(verdict, "");
    }
#endif
}

TEST(HugeJournals, AtStartUpA50GigabyteJournalCountsAndTheStampGoesAfterItsLastRecord)
{
#ifdef _WIN32
    GTEST_SKIP() << "sparse journals of many gigabytes under a limit on address space (setrlimit) in a forked child are POSIX's";
#else
    const long long records = 2'500'000'000LL; // past what 32 bits can count
    Harness h;
    makeSparseJournal(h.dir.path() / "forste.dad", records);
    const std::string verdict = inChild(
        [&]() -> std::string {
            if (!underAddressSanitizer()) limitAddressSpace();
            h.start();
            CHECK_IN_CHILD(h.boxes.shown.empty());
            CHECK_IN_CHILD(h.text("Text2") == "2500000001");
            h.run("5 +");
            CHECK_IN_CHILD(h.text("Text2") == "2500000002");
            CHECK_IN_CHILD(h.tape() == (std::vector<std::string> {h.stamp(), "+000005.00"}));
            return "";
        },
        false, 120);
    EXPECT_EQ(verdict, "");
    EXPECT_EQ(fs::file_size(h.dir.path() / "forste.dad"), static_cast<uintmax_t>(records + 2) * recordLength);
    const int fd = ::open((h.dir.path() / "forste.dad").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::string tail(60, ' ');
    ASSERT_EQ(::pread(fd, tail.data(), tail.size(), (records - 1) * recordLength), 3 * recordLength);
    ::close(fd);
    EXPECT_EQ(tail, rec("last") + rec(h.stamp()) + rec("+000005.00"));
#endif
}

TEST(HugeJournals, AJournalTooLongToNumberIsRefusedAndNeverWritten)
{
#ifdef _WIN32
    GTEST_SKIP() << "a sparse journal on a tmpfs of its own needs fork and mount";
#else
    Harness h;
    const std::string verdict = inChild(
        [&]() -> std::string {
            // More records than a double counts exactly: a sparse file that
            // only a tmpfs of the child's own can hold.
            if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("valkalk-test", h.dir.path().c_str(), "tmpfs", 0, "size=1m") != 0)
                return "skip";
            const long long length = (maxRecordNumber + 1) * recordLength;
            const int fd = ::open((h.dir.path() / "forste.dad").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            CHECK_IN_CHILD(fd >= 0 && ::ftruncate(fd, length) == 0);
            ::close(fd);
            h.start();
            CHECK_IN_CHILD(h.boxes.shown.empty());
            CHECK_IN_CHILD(h.text("Text2") == "");
            h.run("5 + click:Command10");
            const std::string tooLong = "Filen har flere poster enn programmet kan nummerere.";
            CHECK_IN_CHILD(h.boxes.shown.size() == 2);
            CHECK_IN_CHILD(h.boxes.shown[0].text ==
                           "Kan ikke skrive til journalfilen forste.dad.\r\n" + tooLong + "\r\nPosteringen er ikke lagret.");
            CHECK_IN_CHILD(h.boxes.shown[1].text ==
                           "Kan ikke lese journalfilen forste.dad inn på båndet.\r\nFilen er på 180 143 985 094 MB "
                           "(9 007 199 254 740 993 poster), og båndet kan vise høyst 16 777 216 poster "
                           "(335 MB).\r\nBåndet er ikke endret.");
            CHECK_IN_CHILD(static_cast<long long>(fs::file_size(h.dir.path() / "forste.dad")) == length);
            struct stat st {};
            CHECK_IN_CHILD(::stat((h.dir.path() / "forste.dad").c_str(), &st) == 0 && st.st_blocks == 0);
            return "";
        },
        false, 30);
    if (verdict == "skip") GTEST_SKIP() << "no tmpfs may be mounted here, and no other file system holds such a file";
    EXPECT_EQ(verdict, "");
#endif
}
