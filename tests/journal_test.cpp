// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal/journal.h"
#include "journal/tape_records.h"
#include "support/fakes.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace valkalk;
using valkalk::test::rec;
using valkalk::test::TempDir;

// Runs the journal functions and the file-index functions against real files in a temporary
// folder, a fresh one for each test. A journal is a row of 20-byte records with no separators, so
// a record's number alone fixes its byte position. Most tests lay down raw bytes, make a call and
// compare the bytes afterwards, because a misplaced record would shift or overwrite its
// neighbours. The last test covers Fkonf.dat, which holds a small number as text.
TEST(Journal, CountsLengthOverTwentyWithHalvesToEven)
{
    TempDir d;
    // The count is the length divided by 20, rounded to nearest with ties to even: 30 bytes are
    // 1.5 and give 2, 50 are 2.5 and also give 2, 70 are 3.5 and give 4.
    const struct {
        size_t bytes;
        int count;
    } cases[] = {{0, 0}, {19, 1}, {20, 1}, {30, 2}, {50, 2}, {70, 4}, {9, 0}, {11, 1}};
    for (const auto& c : cases) {
        d.write("forste.dad", std::string(c.bytes, 'x'));
        EXPECT_EQ(countRecords(d.path(), "forste.dad").count, c.count) << c.bytes;
    }
}

TEST(Journal, AMissingJournalIsCreatedEmpty)
{
    TempDir d;
    JournalResult r = countRecords(d.path(), "andre.dad");
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.count, 0);
    EXPECT_TRUE(d.exists("andre.dad"));
    EXPECT_EQ(d.read("andre.dad"), "");
}

TEST(Journal, RecordsArePaddedCutAndStoredInWindows1252)
{
    TempDir d;
    // The third text has 21 characters and loses its last 0; the shorter ones are padded with
    // blanks.
    JournalResult r =
        writeRecords(d.path(), "forste.dad", 1, {"+000005.00", "Ikke fullført", "+10000000000000000.00", std::string(20, '-')});
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.count, 4);
    EXPECT_EQ(d.read("forste.dad"),
              rec("+000005.00") + "Ikke fullf\xF8rt       " + "+10000000000000000.0" + std::string(20, '-'));
    // Overwrite in place.
    writeRecords(d.path(), "forste.dad", 2, {"x"});
    EXPECT_EQ(d.read("forste.dad").substr(recordLength, recordLength), rec("x"));
    EXPECT_EQ(d.read("forste.dad").size(), 80u);
}

TEST(Journal, SkippedRecordsAreFilledWithBlanks)
{
    TempDir d;
    d.write("forste.dad", rec("a"));
    JournalResult r = writeRecords(d.path(), "forste.dad", 4, {"d"});
    EXPECT_EQ(r.count, 4);
    EXPECT_EQ(d.read("forste.dad"), rec("a") + std::string(40, ' ') + rec("d"));
    // A torn file (30 bytes counts 2) is completed with blanks, not garbage.
    d.write("andre.dad", std::string(30, 'z'));
    // Record 3 starts at byte 40, so the 30 bytes present need 10 blanks before it.
    writeRecords(d.path(), "andre.dad", 3, {"c"});
    EXPECT_EQ(d.read("andre.dad"), std::string(30, 'z') + std::string(10, ' ') + rec("c"));
}

TEST(Journal, NumbersBelowOneOrFarPastTheLimitAppend)
{
    TempDir d;
    d.write("forste.dad", rec("a") + rec("b"));
    for (int n : {0, -5, 40000}) {
        JournalResult r = writeRecords(d.path(), "forste.dad", n, {"n"});
        EXPECT_TRUE(r.ok());
        // One record is written per call, so an append makes its number equal to the new count: 3,
        // 4, then 5.
        EXPECT_EQ(r.first, r.count) << n;
    }
    EXPECT_EQ(d.read("forste.dad"), rec("a") + rec("b") + rec("n") + rec("n") + rec("n"));
}

TEST(Journal, NamesMatchWithoutRegardToCase)
{
    TempDir d;
    d.write("FORSTE.DAD", rec("old"));
    writeRecords(d.path(), "forste.dad", 2, {"new"});
    // A second name here would mean the journal had been split in two.
    EXPECT_EQ(d.names(), std::vector<std::string> {"FORSTE.DAD"});
    EXPECT_EQ(d.read("FORSTE.DAD"), rec("old") + rec("new"));
}

TEST(Journal, AFailedWriteLeavesTheFileAsItWas)
{
    TempDir d;
    std::filesystem::create_directory(d.path() / "forste.dad");
    JournalResult r = writeRecords(d.path(), "forste.dad", 1, {"x"});
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.status, File::Status::IsFolder);
    EXPECT_FALSE(writeRecords(d.path(), "../forste.dad", 1, {"x"}).ok());
    EXPECT_FALSE(writeRecords(d.path(), "", 1, {"x"}).ok());
}

TEST(Journal, ReadsEveryRecordWithItsTrailingBlanks)
{
    TempDir d;
    // These 45 bytes are 2.25 records, so the count is 2 and the five-byte tail is not returned.
    d.write("forste.dad", rec("  Kl: 14:05:09") + rec("Ikke fullført") + "short");
    const TapeRecords::ReadBack back = TapeRecords::read(d.path(), "forste.dad");
    ASSERT_TRUE(back.records);
    EXPECT_EQ(back.result.count, 2);
    EXPECT_EQ(back.records->count(), 2);
    EXPECT_EQ(back.records->line(0), "  Kl: 14:05:09      ");
    EXPECT_EQ(back.records->line(1), "Ikke fullført       ");
}

// Commas and line ends both separate items, so "1,5" gives 5. Quotes are dropped and 4.4 becomes
// 4, while 11 is accepted and 12 gives 0.
TEST(Fkonf, TheLastItemCountsAndAnythingOddGivesZero)
{
    TempDir d;
    // clang-format off
    const struct { std::string bytes; int index; } cases[] = {
        {"3\r\n", 3}, {"1\r\n2\r\n7\r\n", 7}, {"1,5", 5}, {"", 0}, {"abc", 0}, {"-1\r\n", 0},
        {"12\r\n", 0}, {"1e9", 0}, {"11", 11}, {"4.4", 4}, {"\"6\"\r\n", 6}, {std::string("\0\xff\x01", 3), 0},
        {std::string(100000, '9') + "\r\n2\r\n", 2},
    };
    // clang-format on
    for (const auto& c : cases) {
        d.write("Fkonf.dat", c.bytes);
        EXPECT_EQ(readFileIndex(d.path()), c.index) << c.bytes.substr(0, 20);
    }
    std::filesystem::remove(d.path() / "Fkonf.dat");
    EXPECT_EQ(readFileIndex(d.path()), 0);
    EXPECT_EQ(writeFileIndex(d.path(), 4), File::Status::Ok);
    EXPECT_EQ(d.read("Fkonf.dat"), "4\r\n");
}
