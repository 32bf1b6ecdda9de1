// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of the real program to its first shown frame, and its resident
// memory, against a bare Qt window with as many widgets of the same kinds,
// each in a process of its own.
#include "bench_ratios.h"
#include "mainwindow/control_table.h"
#include "support/fakes.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace valkalk::bench {

namespace {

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

std::filesystem::path here()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

void measure(benchmark::State& state, const std::vector<std::string>& args, const char* name)
{
    setenv("QT_QPA_PLATFORM", getenv("DISPLAY") ? getenv("QT_QPA_PLATFORM") ?: "xcb" : "offscreen", 1);
    double rss = 0;
    int n = 0;
    for (auto _ : state) {
        test::TempDir dir; // a fresh working folder: start-up writes its journal there
        long kb = 0;
        const double ms = runProbe(args, dir.path(), kb);
        if (ms < 0) {
            state.SkipWithError("probe failed");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
        rss += static_cast<double>(kb) / 1024.0;
        ++n;
    }
    if (n) residentMb()[name] = rss / n;
}

// The same widgets as plain Qt widgets: kinds, places, captions and (with
// fonts) the fonts by the stand-in names the view asks for; nothing of
// ours behind them. Without fonts every widget has Qt's default one.
void bareWindow(benchmark::State& state, bool fonts, const char* name)
{
    test::TempDir dir;
    std::string list;
    auto px = [](int twips) { return std::to_string((twips + 7) / 15); };
    for (const ControlRow& r : mainControlTable()) {
        const Control& c = r.control;
        const char* kind = c.kind == ControlKind::Button ? "B" : c.kind == ControlKind::Label ? "L"
                           : c.kind == ControlKind::TextField ? "E" : c.kind == ControlKind::ListBox ? "V" : "C";
        std::string family = c.font.family.empty() ? "MS Sans Serif" : c.font.family;
        family = !fonts ? "" : family == "Times New Roman" ? "Liberation Serif" : "Liberation Sans";
        list += std::string(kind) + (c.visible ? "" : "-") + "\t" + px(c.left) + "\t" + px(c.top) + "\t" + px(c.width) +
                "\t" + px(c.height) + "\t" + family + "\t" + std::to_string(c.font.family.empty() ? 8.25 : c.font.points) +
                "\t" + (c.font.bold ? "1" : "0") + "\t" + (c.font.italic ? "1" : "0") + "\t" + c.text + "\n";
    }
    dir.write("widgets.txt", list);
    measure(state, {(here() / "bare_probe").string(), (dir.path() / "widgets.txt").string()}, name);
}

void BareQtWindowToFirstFrame(benchmark::State& state) { bareWindow(state, true, "BareQtWindowToFirstFrame"); }
BENCHMARK(BareQtWindowToFirstFrame)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

void DefaultFontQtWindowToFirstFrame(benchmark::State& state)
{
    bareWindow(state, false, "DefaultFontQtWindowToFirstFrame");
}
BENCHMARK(DefaultFontQtWindowToFirstFrame)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
void ValkalkToFirstFrame(benchmark::State& state)
{
    measure(state, {(here() / "valkalk_probe").string()}, "ValkalkToFirstFrame");
}
BENCHMARK(ValkalkToFirstFrame)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
Ratio startupRatio("ValkalkToFirstFrame", "BareQtWindowToFirstFrame");
Ratio startupFontRatio("ValkalkToFirstFrame", "DefaultFontQtWindowToFirstFrame");

} // namespace

} // namespace valkalk::bench
