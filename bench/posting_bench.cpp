// SPDX-License-Identifier: GPL-3.0-or-later
// One posting through the whole core against the raw floor of the same
// file work: open, positioned write of 20 bytes, length, close.
#include "bench_ratios.h"
#include "calculator/calculator_state.h"
#include "journal/journal.h"
#include "mainwindow/main_window.h"
#include "support/fakes.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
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
        struct stat st {};
        ::fstat(fd, &st);
        benchmark::DoNotOptimize(st.st_size);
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

void PostingWithFlushToDisk(benchmark::State& state)
{
    test::TempDir dir;
    int n = 1;
    for (auto _ : state) benchmark::DoNotOptimize(writeRecords(dir.path(), "forste.dad", n++, {"+000005.00"}, {}, true));
}
BENCHMARK(PostingWithFlushToDisk);
Ratio flushRatio("PostingWithFlushToDisk", "RawFloor");

} // namespace

} // namespace valkalk::bench
