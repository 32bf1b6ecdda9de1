// SPDX-License-Identifier: GPL-3.0-or-later
// The tape in the real Qt window: "lese alle" of journals of 32,767, a
// million and ten million records, each drawn before the clock stops,
// against reading the same file whole with one read(); the memory the
// read-back takes, from the peak resident memory of a process that does
// it once against one that only shows the window, as a ratio to the
// journal's size; and one more line on the longest tape against one on a
// short tape. And a tape of 32,767 lines
// saved as PDF and as text through the real paper path (progress dialog
// included), against the same lines written with stdio; as CSV and as a
// workbook, against the text save; the workbook also against libxlsxwriter
// writing the same cells, as the program did before it wrote its own.
#include "bench_journals.h"
#include "bench_ratios.h"
#include "calculator/adding_machine.h"
#include "common/byte_sink.h"
#include "common/codepage.h"
#include "journal/journal.h"
#include "qtview/form_view.h"
#include "qtview/tape_paper.h"
#include "qtview/tape_view.h"
#include "support/fakes.h"
#include "tape/tape_menu.h"
#include "tape/tape_xlsx.h"
#include "window/window_model.h"

#include <QApplication>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xlsxwriter.h>

namespace valkalk::bench {

struct Window {
    test::ScriptedBoxes boxes;
    test::FixedClock clock;
    std::unique_ptr<WindowModel> w;
    std::unique_ptr<FormView> view;
    TapeView* tape = nullptr;

    explicit Window(const std::filesystem::path& folder)
    {
        w = makeWindowModel(folder, boxes, clock);
        startUp(*w);
        view = std::make_unique<FormView>(w->form);
        view->showForm();
        tape = static_cast<TapeView*>(view->widgetFor(*w->tape));
        settle();
    }
    void settle()
    {
        QApplication::processEvents();
        tape->viewport()->repaint();
    }
};

// Peak resident memory (MB) of a process of its own that does one thing
// once (see main): a fork of this one would inherit Qt's threads' locks.
double peakMbOf(const char* what, const std::filesystem::path& folder)
{
    std::string command = "/proc/self/exe";
    char link[4096];
    const ssize_t n = ::readlink(command.c_str(), link, sizeof link - 1);
    if (n <= 0) return -1;
    command.assign(link, static_cast<size_t>(n));
    command.append(" --peak ").append(what).append(" '").append(folder.string()).append("'");
    FILE* out = ::popen(command.c_str(), "r");
    if (!out) return -1;
    long kb = -1;
    if (std::fscanf(out, "%ld", &kb) != 1) kb = -1;
    ::pclose(out);
    return kb / 1024.0;
}

void ReadWhole(benchmark::State& state, long long records, const char* name, bool fresh)
{
    const std::filesystem::path file = journalOf(records) / "forste.dad";
    if (fresh) residentMb()[name] = peakMbOf("read-whole", journalOf(records));
    std::unique_ptr<char[]> buffer;
    for (auto _ : state) {
        readWhole(file, buffer, fresh);
        benchmark::DoNotOptimize(buffer.get());
    }
}

void LeseAlle(benchmark::State& state, long long records, const char* name)
{
    const std::filesystem::path folder = journalOf(records);
    static std::map<std::string, bool> measured; // once, however often the benchmark is entered
    if (!measured[name]) {
        measured[name] = true;
        residentMb()[name] = peakMbOf("lese-alle", folder);
        // What the tape holds beyond the window itself, against the journal.
        const double window = peakMbOf("window", folder), journal = static_cast<double>(records) * recordLength / (1 << 20);
        char note[160];
        std::snprintf(note, sizeof note, "%s: %.1f MB over the window alone = %.2f x the journal's %.1f MB", name,
                      residentMb()[name] - window, (residentMb()[name] - window) / journal, journal);
        notes().push_back(note);
    }
    Window win(folder);
    for (auto _ : state) {
        win.w->journal.readAll();
        win.settle();
    }
    state.counters["lines"] = static_cast<double>(win.tape->lineCount());
}

// Against a read into memory of its own, and into a buffer already used.
#define LESE_ALLE(records, suffix)                                                                                               \
    void ReadWhole##suffix(benchmark::State& s) { ReadWhole(s, records, "ReadWhole" #suffix, true); }                            \
    BENCHMARK(ReadWhole##suffix)->Unit(benchmark::kMicrosecond);                                                                 \
    void ReadWarm##suffix(benchmark::State& s) { ReadWhole(s, records, "ReadWarm" #suffix, false); }                             \
    BENCHMARK(ReadWarm##suffix)->Unit(benchmark::kMicrosecond);                                                                  \
    void LeseAlle##suffix(benchmark::State& s) { LeseAlle(s, records, "LeseAlle" #suffix); }                                     \
    BENCHMARK(LeseAlle##suffix)->Unit(benchmark::kMicrosecond);                                                                  \
    Ratio leseAlle##suffix("LeseAlle" #suffix, "ReadWhole" #suffix);                                                             \
    Ratio leseAlleWarm##suffix("LeseAlle" #suffix, "ReadWarm" #suffix);

LESE_ALLE(32767, 32767)
LESE_ALLE(1000000, 1e6)
LESE_ALLE(10000000, 1e7)

void AppendTo(benchmark::State& state, long long records)
{
    Window win(journalOf(records));
    win.w->journal.readAll();
    win.settle();
    for (auto _ : state) {
        win.w->form.addItem(*win.w->tape, "+000005.00"); // as the window adds a tape line
        win.settle();
        state.PauseTiming();
        win.w->form.removeItem(*win.w->tape, win.w->tapeCount() - 1);
        state.ResumeTiming();
    }
}

void AppendToAShortTape(benchmark::State& state) { AppendTo(state, 10); }
BENCHMARK(AppendToAShortTape)->Unit(benchmark::kMicrosecond);

void AppendToTheLongestTape(benchmark::State& state) { AppendTo(state, 10000000); }
BENCHMARK(AppendToTheLongestTape)->Unit(benchmark::kMicrosecond);
Ratio appendLong("AppendToTheLongestTape", "AppendToAShortTape");

constexpr long long paperTape = 32767;

// The baseline: the tape's lines, each with its line feed, written to a
// file with plain stdio.
void WriteTapeWithStdio(benchmark::State& state)
{
    Window win(journalOf(paperTape));
    win.w->journal.readAll();
    test::TempDir out;
    const std::string file = (out.path() / "strimmel.txt").string();
    for (auto _ : state) {
        std::FILE* f = std::fopen(file.c_str(), "wb");
        for (std::int64_t i = 0; i < win.w->tapeCount(); ++i) {
            const std::string line = win.w->tapeLine(i);
            std::fwrite(line.data(), 1, line.size(), f);
            std::fputc('\n', f);
        }
        std::fclose(f);
    }
}
BENCHMARK(WriteTapeWithStdio)->Unit(benchmark::kMillisecond);

void saveTapeAs(benchmark::State& state, const char* name)
{
    Window win(journalOf(paperTape));
    win.w->journal.readAll();
    win.settle();
    QtTapeOutput paper;
    paper.setParent(win.view.get());
    test::TempDir out;
    const QString file = QString::fromStdString((out.path() / name).string());
    paper.chooseTarget = [&](QWidget*, const QString&) {
        return SaveTarget {file, tapeFormatFor(QFileInfo(file).suffix().toStdString())};
    };
    win.w->tapeMenu.output = &paper;
    for (auto _ : state) win.w->tapeMenu.save();
    state.counters["bytes"] = static_cast<double>(QFileInfo(file).size());
    if (!win.boxes.shown.empty()) state.SkipWithError("the save failed");
}

void SaveTapeAsText(benchmark::State& state) { saveTapeAs(state, "strimmel.txt"); }
BENCHMARK(SaveTapeAsText)->Unit(benchmark::kMillisecond);
Ratio saveText("SaveTapeAsText", "WriteTapeWithStdio");

void SaveTapeAsCsv(benchmark::State& state) { saveTapeAs(state, "strimmel.csv"); }
BENCHMARK(SaveTapeAsCsv)->Unit(benchmark::kMillisecond);
Ratio saveCsv("SaveTapeAsCsv", "SaveTapeAsText");

void SaveTapeAsXlsx(benchmark::State& state) { saveTapeAs(state, "strimmel.xlsx"); }
BENCHMARK(SaveTapeAsXlsx)->Unit(benchmark::kMillisecond);
Ratio saveXlsx("SaveTapeAsXlsx", "SaveTapeAsText");

// What libxlsxwriter itself costs for a workbook of that size: the same
// four cells a row (a number, two words, an amount), nothing worked out.
void WriteCellsWithLibxlsxwriter(benchmark::State& state)
{
    test::TempDir out;
    const std::string file = (out.path() / "celler.xlsx").string();
    for (auto _ : state) {
        lxw_workbook_options options {};
        options.constant_memory = LXW_TRUE;
        lxw_workbook* book = workbook_new_opt(file.c_str(), &options);
        lxw_worksheet* sheet = workbook_add_worksheet(book, "forste.dad");
        lxw_format* money = workbook_add_format(book);
        format_set_num_format(money, "#,##0.00");
        for (lxw_row_t row = 1; row <= paperTape; ++row) {
            worksheet_write_number(sheet, row, 0, row, nullptr);
            worksheet_write_string(sheet, row, 1, "postering", nullptr);
            worksheet_write_string(sheet, row, 2, "+", nullptr);
            worksheet_write_number(sheet, row, 3, 100000.0 + row, money);
        }
        if (workbook_close(book) != LXW_NO_ERROR) state.SkipWithError("libxlsxwriter failed");
    }
}
BENCHMARK(WriteCellsWithLibxlsxwriter)->Unit(benchmark::kMillisecond);
Ratio xlsxOverLibrary("SaveTapeAsXlsx", "WriteCellsWithLibxlsxwriter");

// The program's own writer for the same cells, read-back included, into
// a file through its descriptor: the writer alone against the library.
void WriteCellsWithTapeWorkbook(benchmark::State& state)
{
    test::TempDir out;
    const std::filesystem::path file = out.path() / "celler.xlsx";
    for (auto _ : state) {
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        DescriptorSink sink(fd);
        TapeWorkbook book(sink, "forste.dad");
        TapeRow row;
        row.kind = TapeLineKind::Posting;
        row.operation = "+";
        row.numberFormat = "#,##0.00";
        for (std::int64_t line = 1; line <= paperTape; ++line) {
            row.line = line;
            row.amount = 100000.0 + static_cast<double>(line);
            book.add(row);
        }
        if (!book.finish()) state.SkipWithError("the workbook failed");
        ::close(fd);
    }
}
BENCHMARK(WriteCellsWithTapeWorkbook)->Unit(benchmark::kMillisecond);
Ratio ownWriterOverLibrary("WriteCellsWithTapeWorkbook", "WriteCellsWithLibxlsxwriter");

void SaveTapeAsPdf(benchmark::State& state) { saveTapeAs(state, "strimmel.pdf"); }
BENCHMARK(SaveTapeAsPdf)->Unit(benchmark::kMillisecond);
Ratio savePdf("SaveTapeAsPdf", "WriteTapeWithStdio");

} // namespace valkalk::bench

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 4 && std::string(argv[1]) == "--peak") {
        // One thing once, then the peak resident memory in KB.
        const std::filesystem::path folder = argv[3];
        if (std::string(argv[2]) == "read-whole") {
            std::unique_ptr<char[]> buffer;
            valkalk::bench::readWhole(folder / "forste.dad", buffer, true);
        } else {
            valkalk::bench::Window win(folder);
            if (std::string(argv[2]) == "lese-alle") win.w->journal.readAll();
            win.settle();
        }
        rusage use {};
        getrusage(RUSAGE_SELF, &use);
        std::printf("%ld\n", use.ru_maxrss);
        return 0;
    }
    return valkalk::bench::runWithRatios(argc, argv);
}
