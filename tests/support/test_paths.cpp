// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/test_paths.h"

#include <cstdio>
#include <cstdlib>

namespace valkalk::test {

namespace {

std::filesystem::path fromEnvironment(const char* name, const std::filesystem::path& below)
{
    const char* dir = std::getenv(name);
    if (!dir || !*dir) {
        // Without it every file the test looks for is missing: say why once,
        // and end rather than fail in a hundred confusing ways.
        std::fprintf(stderr, "%s is not set: run the tests through ctest (make test, or ctest in the build folder)\n", name);
        std::exit(2);
    }
    return std::filesystem::path(dir) / below;
}

} // namespace

std::filesystem::path sourcePath(const std::filesystem::path& below) { return fromEnvironment("VALKALK_SOURCE_DIR", below); }
std::filesystem::path buildPath(const std::filesystem::path& below) { return fromEnvironment("VALKALK_BUILD_DIR", below); }

} // namespace valkalk::test
