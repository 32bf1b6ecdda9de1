// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench_ratios.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace valkalk::bench {

std::map<std::string, double>& residentMb()
{
    static std::map<std::string, double> r;
    return r;
}

std::vector<std::string>& notes()
{
    static std::vector<std::string> n;
    return n;
}

std::vector<std::pair<std::string, std::string>>& ratios()
{
    static std::vector<std::pair<std::string, std::string>> r;
    return r;
}

namespace {

class Collector : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> perIteration; // ns
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.iterations > 0 && r.run_type == Run::RT_Iteration)
                perIteration[r.run_name.function_name] = r.GetAdjustedRealTime() * (r.time_unit == benchmark::kMillisecond   ? 1e6
                                                                                    : r.time_unit == benchmark::kMicrosecond ? 1e3
                                                                                                                             : 1);
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int runWithRatios(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Collector c;
    benchmark::RunSpecifiedBenchmarks(&c);
    std::printf("\nRatios (same run):\n");
    for (const auto& [name, baseline] : ratios()) {
        auto a = c.perIteration.find(name), b = c.perIteration.find(baseline);
        if (a == c.perIteration.end() || b == c.perIteration.end() || b->second <= 0) continue;
        std::printf("  %-34s %12.0f ns = %7.2f x %s (%.0f ns)\n", name.c_str(), a->second, a->second / b->second,
                    baseline.c_str(), b->second);
        auto ra = residentMb().find(name), rb = residentMb().find(baseline);
        if (ra != residentMb().end() && rb != residentMb().end())
            std::printf("  %-34s %9.1f MB resident = %+.1f MB over %s (%.1f MB)\n", name.c_str(), ra->second,
                        ra->second - rb->second, baseline.c_str(), rb->second);
    }
    for (const std::string& note : notes()) std::printf("  %s\n", note.c_str());
    return 0;
}

} // namespace valkalk::bench
