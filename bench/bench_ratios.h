// SPDX-License-Identifier: GPL-3.0-or-later
// Which benchmark is measured against which baseline, and a runner that
// prints every figure as a ratio against its baseline from the same run
// (the machines are shared and noisy).
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace valkalk::bench {

std::vector<std::pair<std::string, std::string>>& ratios();
// Resident memory (MB) of benchmarks that report it, by name.
std::map<std::string, double>& residentMb();
// Lines of their own, printed after the ratios.
std::vector<std::string>& notes();

struct Ratio {
    Ratio(const char* name, const char* baseline) { ratios().emplace_back(name, baseline); }
};

int runWithRatios(int argc, char** argv);

} // namespace valkalk::bench
