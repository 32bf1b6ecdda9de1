// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of the real program to its first painted frame, and its resident
// memory then, against a bare Qt window with the same widgets, each start in
// a process of its own. The probes start in turns, round after round, so
// that the load of a shared machine falls alike on each; the note after the
// ratios gives the median of the rounds' own ratios, which a burst of load
// in one round cannot move.
#include "bench_ratios.h"
#include "support/fakes.h"
#include "window/control_table.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace valkalk::bench {

namespace {

constexpr int kRounds = 20;

// Runs a probe; returns the time to its "shown" line and its memory.
double runProbe(const std::vector<std::string>& args, const std::filesystem::path& cwd, long& rssKb)
{
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) return -1;
    close(out[1]);
    FILE* f = fdopen(out[0], "r");
    char line[64] = {0};
    double ms = -1;
    if (fgets(line, sizeof line, f))
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    rssKb = fgets(line, sizeof line, f) ? std::atol(line) : 0;
    fclose(f);
    waitpid(pid, nullptr, 0);
    posix_spawn_file_actions_destroy(&actions);
    return ms;
}

std::filesystem::path here() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

// The same widgets as plain Qt widgets: kinds, places, captions and (with
// fonts) the fonts by the stand-in names the view asks for; nothing of
// ours behind them. Without fonts every widget has Qt's default one.
std::string widgetList(bool fonts)
{
    std::string list;
    auto px = [](int twips) { return std::to_string((twips + 7) / 15); };
    for (const ControlRow& r : mainControlTable()) {
        const Control& c = r.control;
        const char* kind = c.kind == ControlKind::Button      ? "B"
                           : c.kind == ControlKind::Label     ? "L"
                           : c.kind == ControlKind::TextField ? "E"
                           : c.kind == ControlKind::ListBox   ? "V"
                                                              : "C";
        std::string family = c.font.family.empty() ? "MS Sans Serif" : c.font.family;
        family = !fonts ? "" : family == "Times New Roman" ? "Liberation Serif" : "Liberation Sans";
        list += std::string(kind) + (c.visible ? "" : "-") + "\t" + px(c.left) + "\t" + px(c.top) + "\t" + px(c.width) + "\t" +
                px(c.height) + "\t" + family + "\t" + std::to_string(c.font.family.empty() ? 8.25 : c.font.points) + "\t" +
                (c.font.bold ? "1" : "0") + "\t" + (c.font.italic ? "1" : "0") + "\t" + c.text + "\n";
    }
    return list;
}

struct Probe {
    const char* name;
    std::vector<std::string> args;
    std::vector<double> ms, rssKb;
};

// Every probe's starts, taken once in interleaved rounds for all the
// benchmarks below.
class Rounds {
public:
    static Rounds& taken()
    {
        static Rounds r;
        return r;
    }
    const Probe* probe(const std::string& name) const
    {
        for (const Probe& p : probes_)
            if (p.name == name && p.ms.size() == kRounds) return &p;
        return nullptr;
    }

private:
    Rounds()
    {
        setenv("QT_QPA_PLATFORM", getenv("DISPLAY") ? getenv("QT_QPA_PLATFORM") ?: "xcb" : "offscreen", 1);
        // A runtime folder of the bench's own (private, as the claim wants
        // it), the same for every probe.
        setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
        lists_.write("fonts.txt", widgetList(true));
        lists_.write("default.txt", widgetList(false));
        probes_ = {
            {"BareQtWindowToFirstFrame", {(here() / "bare_probe").string(), (lists_.path() / "fonts.txt").string()}, {}, {}},
            {"DefaultFontQtWindowToFirstFrame",
             {(here() / "bare_probe").string(), (lists_.path() / "default.txt").string()},
             {},
             {}},
            {"BareQtWindowWithLibrariesToFirstFrame",
             {(here() / "bare_probe_with_libraries").string(), (lists_.path() / "fonts.txt").string()},
             {},
             {}},
            {"ValkalkToFirstFrame", {(here() / "valkalk_probe").string()}, {}, {}},
        };
        // One round unrecorded: the first starts read the libraries from disk.
        for (int round = -1; round < kRounds; ++round)
            for (std::size_t i = 0; i < probes_.size(); ++i) {
                Probe& p = probes_[(i + static_cast<std::size_t>(round + 1)) % probes_.size()];
                test::TempDir dir; // a fresh working folder: start-up writes its journal there
                long kb = 0;
                const double ms = runProbe(p.args, dir.path(), kb);
                if (ms < 0) return; // the benchmarks then report the failure
                if (round < 0) continue;
                p.ms.push_back(ms);
                p.rssKb.push_back(static_cast<double>(kb));
            }
        for (const Probe& p : probes_) note(p, probes_[0]);
        note(probes_[3], probes_[1]);
        note(probes_[3], probes_[2]); // what the program does beyond loading its libraries
    }

    static double median(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    }
    // The median of the rounds' ratios, each of two starts taken side by side.
    static void note(const Probe& p, const Probe& base)
    {
        if (&p == &base) return;
        std::vector<double> times, memory;
        for (std::size_t i = 0; i < p.ms.size(); ++i) {
            times.push_back(p.ms[i] / base.ms[i]);
            memory.push_back((p.rssKb[i] - base.rssKb[i]) / 1024.0);
        }
        // The spread beside it: the middle half of the rounds' ratios.
        std::vector<double> sorted = times;
        std::sort(sorted.begin(), sorted.end());
        const double low = sorted[sorted.size() / 4], high = sorted[sorted.size() - 1 - sorted.size() / 4];
        char line[320];
        std::snprintf(line, sizeof line,
                      "%s: median of %d interleaved rounds %.2f x %s (middle half %.2f to %.2f), %+.1f MB resident", p.name,
                      kRounds, median(times), base.name, low, high, median(memory));
        notes().push_back(line);
    }

    test::TempDir runtime_, lists_;
    std::vector<Probe> probes_;
};

void replay(benchmark::State& state, const char* name)
{
    const Probe* p = Rounds::taken().probe(name);
    if (!p) {
        state.SkipWithError("probe failed");
        return;
    }
    std::size_t i = 0;
    for (auto _ : state) state.SetIterationTime(p->ms[i++ % p->ms.size()] / 1000.0);
    double kb = 0;
    for (double k : p->rssKb) kb += k;
    residentMb()[name] = kb / static_cast<double>(p->rssKb.size()) / 1024.0;
}

void BareQtWindowToFirstFrame(benchmark::State& state) { replay(state, "BareQtWindowToFirstFrame"); }
BENCHMARK(BareQtWindowToFirstFrame)->UseManualTime()->Iterations(kRounds)->Unit(benchmark::kMillisecond);

void DefaultFontQtWindowToFirstFrame(benchmark::State& state) { replay(state, "DefaultFontQtWindowToFirstFrame"); }
BENCHMARK(DefaultFontQtWindowToFirstFrame)->UseManualTime()->Iterations(kRounds)->Unit(benchmark::kMillisecond);

void BareQtWindowWithLibrariesToFirstFrame(benchmark::State& state) { replay(state, "BareQtWindowWithLibrariesToFirstFrame"); }
BENCHMARK(BareQtWindowWithLibrariesToFirstFrame)->UseManualTime()->Iterations(kRounds)->Unit(benchmark::kMillisecond);

void ValkalkToFirstFrame(benchmark::State& state) { replay(state, "ValkalkToFirstFrame"); }
BENCHMARK(ValkalkToFirstFrame)->UseManualTime()->Iterations(kRounds)->Unit(benchmark::kMillisecond);

Ratio startupRatio("ValkalkToFirstFrame", "BareQtWindowToFirstFrame");
Ratio startupFontRatio("ValkalkToFirstFrame", "DefaultFontQtWindowToFirstFrame");

} // namespace

} // namespace valkalk::bench
