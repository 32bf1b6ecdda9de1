// Which benchmark is measured against which baseline.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace valkalk::bench {

std::vector<std::pair<std::string, std::string>>& ratios();

struct Ratio {
    Ratio(const char* name, const char* baseline) { ratios().emplace_back(name, baseline); }
};

} // namespace valkalk::bench
