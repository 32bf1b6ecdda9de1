// SPDX-License-Identifier: GPL-3.0-or-later
// A posting lands whole or changes nothing, so that "Posteringen er ikke
// lagret." is true: also where it reuses records (after Del, after an
// edited counter) and the disk fills up part-way through.
#include "common/codepage.h"
#include "common/process.h"
#include "journal/journal.h"
#include "support/child.h"
#include "support/scenario.h"

#include <cerrno>
#ifndef _WIN32
#include <csignal>
#endif
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sched.h>
#endif
#ifndef _WIN32
#include <sys/mount.h>
#include <sys/resource.h>
#endif

using namespace valkalk;
using namespace valkalk::test;
namespace fs = std::filesystem;

namespace {

// How one posting's file calls go wrong: at the nth call of a kind, a
// short write of some bytes or a failure.
struct Fault {
    const char* name;
    FileCall call;
    int nth;         // counted from 1
    long long allow; // bytes a write lets through; -1 fails the call
    int error;
};

// clang-format off
const Fault faults[] = {
    {"no room to reserve", FileCall::Reserve, 1, -1, ENOSPC},
    {"the first write fails", FileCall::Write, 1, -1, ENOSPC},
    {"short inside the old records", FileCall::Write, 1, 30, ENOSPC},
    {"short past the old end", FileCall::Write, 1, 50, EFBIG},
    {"short, then the next fails", FileCall::Write, 2, -1, ENOSPC},
    {"the flush fails", FileCall::Flush, 1, -1, EIO},
};
// clang-format on

// The hook: the chosen call of the chosen kind goes wrong once. A short
// write is followed by a failing one, as a disk that has just filled
// gives; what was already the file's can still be written after that.
std::function<long long(FileCall, long long)> inject(const Fault& f)
{
    return [f, seen = 0](FileCall call, long long n) mutable -> long long {
        if (call != f.call) return n;
        ++seen;
        if (seen == (f.allow < 0 ? f.nth : f.nth + 1)) {
            errno = f.error;
            return -1;
        }
        if (seen == f.nth) return std::min(n, f.allow);
        if (seen < f.nth) return std::min<long long>(n, 10); // short writes before
        return n;
    };
}

std::string records(int n)
{
    std::string bytes;
    for (int i = 1; i <= n; ++i) bytes += rec("+" + std::to_string(100000 + i) + ".00");
    return bytes;
}

} // namespace

TEST(WholePostings, AFailedWriteGivesBackEveryByteItTook)
{
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        TempDir d;
        const std::string before = records(4);
        d.write("forste.dad", before);
        JournalResult r;
        {
            ScopedFileFaults faulty(inject(fault));
            // Records 3 and 4 are overwritten, 5 and 6 added.
            r = writeRecords(d.path(), "forste.dad", 3, {"+000007.00", std::string(20, '-'), "= 7", std::string(20, '-')},
                             fault.call == FileCall::Flush);
        }
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.count, 4);
        EXPECT_EQ(d.read("forste.dad"), before);
    }
}

TEST(WholePostings, DelOnAFailingDiskLeavesTheRecord)
{
    TempDir d;
    const std::string before = records(3);
    d.write("forste.dad", before);
    ScopedFileFaults faulty(inject({"short", FileCall::Write, 1, 7, ENOSPC}));
    JournalResult r = blankRecord(d.path(), "forste.dad", 2, "+100002.00");
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(d.read("forste.dad"), before);
}

namespace {

#ifndef _WIN32
// A small file system of the child's own where it may have one, filled
// up: a private mount of a tmpfs. False where it may not.
bool mountSmallDisk(const fs::path& at)
{
    if (::unshare(CLONE_NEWNS) != 0) return false;
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    return ::mount("valkalk-test", at.c_str(), "tmpfs", 0, "size=256k") == 0;
}

// Takes every free block of the file system at.
void fillUp(const fs::path& at)
{
    std::ofstream filler(at / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {}
    for (int i = 0; i < 64; ++i) std::ofstream(at / ("small" + std::to_string(i))) << 'x'; // the last odd bytes
}

#endif

enum class Disk { SmallTmpfs, FileSizeLimit };

// A scenario in a fresh folder on a disk that fills up just before its
// last action: the journal must then hold what it held, byte for byte.
struct FullRow {
    const char* name;
    int records;         // in the journal before start-up; chosen so that the file ends on a page
    const char* setUp;   // postings that fit
    const char* failing; // the posting that meets the full disk
};

// Before the failing posting the journal holds 1024 records, 5 pages of
// 4 KB: any growth needs a new one.
// clang-format off
const FullRow fullRows[] = {
    // Del blanks record 1024 and lowers the counter: "=" writes its block
    // over the blanked record and on past the end.
    {"AfterDel", 1021, "7 + 2 + Del", "3 ="},
    // An edited counter: "=" writes over records 1022 to 1024 and on.
    {"AfterAnEditedCounter", 1022, "4 + type:Text2:1021 1", "="},
};
// clang-format on

void PrintTo(const FullRow& row, std::ostream* os) { *os << row.name; }

#ifndef _WIN32
std::string runOnFullDisk(const FullRow& row, Disk disk, const fs::path& folder)
{
    return inChild(
        [&]() -> std::string {
            keepRunningAtFileSizeLimit(); // as the program does first thing
            if (disk == Disk::SmallTmpfs && !mountSmallDisk(folder)) return "skip";
            TempDir::writeFile(folder / "forste.dad", records(row.records));
            Harness h;
            h.w = makeWindowModel(folder, h.boxes, h.clock);
            startUp(*h.w);
            h.w->form.setShown(true);
            h.run(row.setUp);
            const std::string before = TempDir::readFile(folder / "forste.dad");
            CHECK_IN_CHILD(before.size() % 4096 == 0);
            CHECK_IN_CHILD(h.boxes.shown.empty());
            if (disk == Disk::SmallTmpfs) {
                fillUp(folder);
            } else {
                // Room for half a record more: the write stops part-way.
                rlimit limit {before.size() + 10, before.size() + 10};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            h.run(row.failing);
            CHECK_IN_CHILD(h.boxes.shown.size() == 1);
            CHECK_IN_CHILD(h.boxes.shown[0].text == "Kan ikke skrive til journalfilen forste.dad.\r\nDisken er full.\r\n"
                                                    "Posteringen er ikke lagret.");
            const std::string after = TempDir::readFile(folder / "forste.dad");
            CHECK_IN_CHILD(after.size() == before.size());
            for (size_t r = 0; r < after.size(); r += recordLength)
                if (after.compare(r, recordLength, before, r, recordLength) != 0)
                    return "record " + std::to_string(r / 20 + 1) + " became '" + after.substr(r, 20) + "'";
            return "";
        },
        false, 60);
}
#endif

} // namespace

class FullDisk : public testing::TestWithParam<FullRow> {};

TEST_P(FullDisk, APostingThatReusesRecordsLandsWholeOrNotAtAll)
{
#ifdef _WIN32
    GTEST_SKIP() << "a real full disk (a tmpfs of its own, or a file-size limit) needs fork and mount: WholePostings, through "
                    "the fault seam, holds the point there";
#else
    TempDir limited, mounted;
    EXPECT_EQ(runOnFullDisk(GetParam(), Disk::FileSizeLimit, limited.path()), "");
    const std::string onTmpfs = runOnFullDisk(GetParam(), Disk::SmallTmpfs, mounted.path());
    if (onTmpfs == "skip") GTEST_SKIP() << "no tmpfs may be mounted here; the file size limit stood in";
    EXPECT_EQ(onTmpfs, "");
#endif
}

INSTANTIATE_TEST_SUITE_P(Rows, FullDisk, testing::ValuesIn(fullRows),
                         [](const testing::TestParamInfo<FullRow>& info) { return std::string(info.param.name); });
