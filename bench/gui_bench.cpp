// SPDX-License-Identifier: GPL-3.0-or-later
// The tape in the real Qt list: "lese alle" of a journal of 32767 records,
// and one more line on such a tape, each drawn before the clock stops.
// Such a tape saved as PDF and as text through the real paper path
// (progress dialog included), against the same lines written with stdio.
#include "bench_ratios.h"
#include "calculator/calculator_state.h"
#include "common/codepage.h"
#include "journal/journal.h"
#include "mainwindow/main_window.h"
#include "qtview/form_view.h"
#include "qtview/tape_paper.h"
#include "tape/tape_menu.h"
#include "support/fakes.h"

#include <QApplication>
#include <QFileInfo>
#include <QListView>
#include <benchmark/benchmark.h>
#include <cstdio>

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

// The baseline: the tape's lines, each with its line feed, written to a
// file with plain stdio.
void WriteTapeWithStdio(benchmark::State& state)
{
    Window win(longJournal);
    readAll(*win.w);
    const std::string file = (win.dir.path() / "strimmel.txt").string();
    for (auto _ : state) {
        std::FILE* f = std::fopen(file.c_str(), "wb");
        for (int i = 0; i < win.w->tapeCount(); ++i) {
            const std::string line = win.w->tapeLine(i);
            std::fwrite(line.data(), 1, line.size(), f);
            std::fputc('\n', f);
        }
        std::fclose(f);
    }
}
BENCHMARK(WriteTapeWithStdio)->Unit(benchmark::kMillisecond);

void saveTapeAs(benchmark::State& state, TapeFormat format, const char* name)
{
    Window win(longJournal);
    readAll(*win.w);
    win.settle();
    QtTapeOutput paper;
    paper.setParent(win.view.get());
    const QString file = QString::fromStdString((win.dir.path() / name).string());
    paper.chooseTarget = [&](QWidget*, const QString&) { return SaveTarget {file, format}; };
    win.w->tapeOutput = &paper;
    for (auto _ : state) saveTape(*win.w);
    state.counters["bytes"] = static_cast<double>(QFileInfo(file).size());
    if (!win.boxes.shown.empty()) state.SkipWithError("the save failed");
}

void SaveTapeAsText(benchmark::State& state) { saveTapeAs(state, TapeFormat::Text, "strimmel.txt"); }
BENCHMARK(SaveTapeAsText)->Unit(benchmark::kMillisecond);
Ratio saveText("SaveTapeAsText", "WriteTapeWithStdio");

void SaveTapeAsPdf(benchmark::State& state) { saveTapeAs(state, TapeFormat::Pdf, "strimmel.pdf"); }
BENCHMARK(SaveTapeAsPdf)->Unit(benchmark::kMillisecond);
Ratio savePdf("SaveTapeAsPdf", "WriteTapeWithStdio");

} // namespace

} // namespace valkalk::bench

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return valkalk::bench::runWithRatios(argc, argv);
}
