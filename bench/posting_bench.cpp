// SPDX-License-Identifier: GPL-3.0-or-later
// One posting through the whole core against the raw floor of the same
// file work: open, positioned write of 20 bytes, fdatasync, close. A
// posting is on the disk before the window shows it, so the flush belongs
// to the floor; what the core adds (the lock, the count, the room reserved,
// the old bytes kept for a rollback) is what the ratio shows.
#include "bench_journals.h"
#include "bench_ratios.h"
#include "calculator/calculator_state.h"
#include "journal/journal.h"
#include "mainwindow/main_window.h"
#include "support/fakes.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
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
    auto w = makeMainWindow(dir.path(), boxes, clock);
    startUp(*w);
    for (auto _ : state) {
        digitPress(*w, 5);
        operatorPress(*w, Operator::Plus);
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
    auto w = makeMainWindow(dir.path(), boxes, clock);
    startUp(*w);
    for (auto _ : state) readAll(*w);
    if (!boxes.shown.empty()) state.SkipWithError("lese alle failed");
}

#define READ_BACK(records, suffix)                                                                                   \
    void ReadBackFloor##suffix(benchmark::State& s) { ReadBackFloor(s, records); }                                   \
    BENCHMARK(ReadBackFloor##suffix)->Unit(benchmark::kMicrosecond);                                                 \
    void ReadBackThroughTheCore##suffix(benchmark::State& s) { ReadBackThroughTheCore(s, records); }                 \
    BENCHMARK(ReadBackThroughTheCore##suffix)->Unit(benchmark::kMicrosecond);                                        \
    Ratio readBack##suffix("ReadBackThroughTheCore" #suffix, "ReadBackFloor" #suffix);

READ_BACK(32767, 32767)
READ_BACK(1000000, 1e6)
READ_BACK(10000000, 1e7)

} // namespace

} // namespace valkalk::bench
