// SPDX-License-Identifier: GPL-3.0-or-later
// The tape in the real Qt list: "lese alle" of a journal of 32767 records,
// and one more line on such a tape, each drawn before the clock stops.
#include "bench_ratios.h"
#include "calculator/calculator_state.h"
#include "common/codepage.h"
#include "journal/journal.h"
#include "mainwindow/main_window.h"
#include "qtview/form_view.h"
#include "support/fakes.h"

#include <QApplication>
#include <QListView>
#include <benchmark/benchmark.h>

namespace valkalk::bench {

namespace {

constexpr int longJournal = 32767;

struct Window {
    test::TempDir dir;
    test::ScriptedBoxes boxes;
    test::FixedClock clock;
    std::unique_ptr<MainWindow> w;
    std::unique_ptr<FormView> view;
    QListView* tape = nullptr;

    explicit Window(int records)
    {
        std::string bytes;
        for (int i = 0; i < records; ++i) bytes += fitRecord("+" + std::to_string(100000 + i) + ".00", 20);
        dir.write("forste.dad", bytes);
        w = makeMainWindow(dir.path(), boxes, clock);
        startUp(*w);
        view = std::make_unique<FormView>(w->form);
        view->showForm();
        tape = static_cast<QListView*>(view->widgetFor(*w->List1));
        settle();
    }
    void settle()
    {
        QApplication::processEvents();
        tape->viewport()->repaint();
    }
};

void ReadJournalIntoMemory(benchmark::State& state)
{
    Window win(longJournal);
    std::vector<std::string> lines;
    for (auto _ : state) {
        readRecords(win.dir.path(), "forste.dad", lines);
        benchmark::DoNotOptimize(lines.data());
    }
}
BENCHMARK(ReadJournalIntoMemory)->Unit(benchmark::kMillisecond);

void LeseAlleIntoTheTape(benchmark::State& state)
{
    Window win(longJournal);
    for (auto _ : state) {
        readAll(*win.w);
        win.settle();
    }
    state.counters["lines"] = static_cast<double>(win.tape->model()->rowCount());
}
BENCHMARK(LeseAlleIntoTheTape)->Unit(benchmark::kMillisecond);
Ratio leseAlle("LeseAlleIntoTheTape", "ReadJournalIntoMemory");

void AppendToAShortTape(benchmark::State& state)
{
    Window win(10);
    for (auto _ : state) {
        win.w->addTapeLine("+000005.00");
        win.settle();
        state.PauseTiming();
        win.w->form.removeItem(*win.w->List1, win.w->tapeCount() - 1);
        state.ResumeTiming();
    }
}
BENCHMARK(AppendToAShortTape)->Unit(benchmark::kMicrosecond);

void AppendToTheLongTape(benchmark::State& state)
{
    Window win(longJournal);
    readAll(*win.w);
    win.settle();
    for (auto _ : state) {
        win.w->addTapeLine("+000005.00");
        win.settle();
        state.PauseTiming();
        win.w->form.removeItem(*win.w->List1, win.w->tapeCount() - 1);
        state.ResumeTiming();
    }
}
BENCHMARK(AppendToTheLongTape)->Unit(benchmark::kMicrosecond);
Ratio appendLong("AppendToTheLongTape", "AppendToAShortTape");

} // namespace

} // namespace valkalk::bench

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return valkalk::bench::runWithRatios(argc, argv);
}
