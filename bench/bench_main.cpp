// Runs every benchmark, then prints each figure as a ratio against its
// baseline measured in the same run (the machines are shared and noisy).
#include "bench_ratios.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

namespace {

class Collector : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> perIteration; // ns
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.iterations > 0 && r.run_type == Run::RT_Iteration)
                perIteration[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Collector c;
    benchmark::RunSpecifiedBenchmarks(&c);
    std::printf("\nRatios (same run):\n");
    for (const auto& [name, baseline] : valkalk::bench::ratios()) {
        auto a = c.perIteration.find(name), b = c.perIteration.find(baseline);
        if (a == c.perIteration.end() || b == c.perIteration.end() || b->second <= 0) continue;
        std::printf("  %-40s %8.0f ns = %6.2f x %s (%.0f ns)\n", name.c_str(), a->second, a->second / b->second,
                    baseline.c_str(), b->second);
    }
    return 0;
}
