// SPDX-License-Identifier: GPL-3.0-or-later
// One posting through the whole core against the raw floor of the same
// file work: open, positioned write of 20 bytes, fdatasync, close. A
// posting is on the disk before the window shows it, so the flush belongs
// to the floor; what the core adds (the lock, the count, the room reserved,
// the old bytes kept for a rollback) is what the ratio shows.
#include "bench_journals.h"
#include "bench_ratios.h"
#include "calculator/adding_machine.h"
#include "converter/currencies.h"
#include "journal/journal.h"
#include "support/fakes.h"
#include "window/window_model.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace valkalk::bench {

namespace {

void RawFloor(benchmark::State& state)
{
    test::TempDir dir;
    const std::string path = (dir.path() / "forste.dad").string();
    const char record[20] = {'+', '0', '0', '0', '0', '0', '5', '.', '0', '0', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    off_t offset = 0;
    for (auto _ : state) {
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        benchmark::DoNotOptimize(::pwrite(fd, record, sizeof record, offset));
        ::fdatasync(fd);
        ::close(fd);
        offset += 20;
    }
}
BENCHMARK(RawFloor);

void PostingThroughTheCore(benchmark::State& state)
{
    test::TempDir dir;
    test::ScriptedBoxes boxes;
    test::FixedClock clock;
    auto w = makeWindowModel(dir.path(), boxes, clock);
    startUp(*w);
    for (auto _ : state) {
        w->machine.digitPress(5);
        w->machine.operatorPress(Operator::Plus);
        if (w->tape->lines.count() > 1000) {
            state.PauseTiming();
            w->form.setItems(*w->tape, {});
            state.ResumeTiming();
        }
    }
}
BENCHMARK(PostingThroughTheCore);
Ratio postingRatio("PostingThroughTheCore", "RawFloor");

void WriteRecordsAlone(benchmark::State& state)
{
    test::TempDir dir;
    int n = 1;
    for (auto _ : state) benchmark::DoNotOptimize(writeRecords(dir.path(), "forste.dad", n++, {"+000005.00"}, true));
}
BENCHMARK(WriteRecordsAlone);
Ratio writeRatio("WriteRecordsAlone", "RawFloor");

// "lese alle" in the core alone, the drawing left out: the journal read
// into the tape, against one read() of it into memory of its own.
void ReadBackFloor(benchmark::State& state, long long records)
{
    const std::filesystem::path file = journalOf(records) / "forste.dad";
    std::unique_ptr<char[]> buffer;
    for (auto _ : state) readWhole(file, buffer, true);
}

void ReadBackThroughTheCore(benchmark::State& state, long long records)
{
    test::ScriptedBoxes boxes;
    test::FixedClock clock;
    // A copy of the journal: start-up stamps it.
    test::TempDir dir;
    std::filesystem::copy_file(journalOf(records) / "forste.dad", dir.path() / "forste.dad");
    auto w = makeWindowModel(dir.path(), boxes, clock);
    startUp(*w);
    for (auto _ : state) w->journal.readAll();
    if (!boxes.shown.empty()) state.SkipWithError("lese alle failed");
}

#define READ_BACK(records, suffix)                                                                                               \
    void ReadBackFloor##suffix(benchmark::State& s) { ReadBackFloor(s, records); }                                               \
    BENCHMARK(ReadBackFloor##suffix)->Unit(benchmark::kMicrosecond);                                                             \
    void ReadBackThroughTheCore##suffix(benchmark::State& s) { ReadBackThroughTheCore(s, records); }                             \
    BENCHMARK(ReadBackThroughTheCore##suffix)->Unit(benchmark::kMicrosecond);                                                    \
    Ratio readBack##suffix("ReadBackThroughTheCore" #suffix, "ReadBackFloor" #suffix);

READ_BACK(32767, 32767)
READ_BACK(1000000, 1e6)
READ_BACK(10000000, 1e7)

// A working folder as the installer leaves it (the rate files with a
// capital first letter, which the program asks for in small letters) and a
// journal, beside files of others: none, or 300,000. Made once a run, its
// times set back an hour, as a folder that nobody is changing.
const std::filesystem::path& crowdedFolder(int others)
{
    static std::map<int, std::unique_ptr<test::TempDir>> dirs;
    auto& dir = dirs[others];
    if (!dir) {
        dir = std::make_unique<test::TempDir>();
        for (const CurrencyInfo& c : currencies)
            if (c.medium) dir->write(c.medium, "1         ");
        dir->write(freeNameFile, "1         ");
        dir->write("forste.dad", std::string(20, ' '));
        for (int i = 0; i < others; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "bilde%06d.jpg", i);
            ::close(::open((dir->path() / name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        }
        const timespec hourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
        ::utimensat(AT_FDCWD, dir->path().c_str(), hourAgo, 0);
        // Setting the times is itself a change (ctime) that no clock can
        // set back, and the program reads a folder changed in the last two
        // seconds afresh at every look: let those seconds pass, so that a
        // benchmark run alone measures a quiet folder too.
        std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    }
    return dir->path();
}

void StartUpIn(benchmark::State& state, int others)
{
    const std::filesystem::path& folder = crowdedFolder(others);
    test::ScriptedBoxes boxes;
    test::FixedClock clock;
    for (auto _ : state) {
        auto w = makeWindowModel(folder, boxes, clock);
        startUp(*w);
        benchmark::DoNotOptimize(w->rate(Currency::Dkk)->text);
    }
}

void StartUpInAnEmptyFolder(benchmark::State& state) { StartUpIn(state, 0); }
BENCHMARK(StartUpInAnEmptyFolder)->Unit(benchmark::kMicrosecond)->MinTime(2);
void StartUpAmong300000Files(benchmark::State& state) { StartUpIn(state, 300000); }
BENCHMARK(StartUpAmong300000Files)->Unit(benchmark::kMicrosecond)->MinTime(2);
Ratio crowdedStart("StartUpAmong300000Files", "StartUpInAnEmptyFolder");

// A key typed into the journal box: the counter follows a name no file has.
void KeystrokeIn(benchmark::State& state, int others)
{
    const std::filesystem::path& folder = crowdedFolder(others);
    test::ScriptedBoxes boxes;
    test::FixedClock clock;
    auto w = makeWindowModel(folder, boxes, clock);
    startUp(*w);
    int n = 0;
    for (auto _ : state) w->form.type(*w->journalChooser, "ny" + std::to_string(n++ % 1000) + ".dad");
}

void KeystrokeInAnEmptyFolder(benchmark::State& state) { KeystrokeIn(state, 0); }
BENCHMARK(KeystrokeInAnEmptyFolder)->Unit(benchmark::kMicrosecond);
void KeystrokeAmong300000Files(benchmark::State& state) { KeystrokeIn(state, 300000); }
BENCHMARK(KeystrokeAmong300000Files)->Unit(benchmark::kMicrosecond);
Ratio crowdedKey("KeystrokeAmong300000Files", "KeystrokeInAnEmptyFolder");

} // namespace

} // namespace valkalk::bench
