// SPDX-License-Identifier: GPL-3.0-or-later
// Where a test finds the source tree's files (the recorded bank reply, the
// rate files as delivered, helper scripts) and the build's programs.
// ctest hands every test both folders in its environment; a path compiled
// into a test would make every clone of the tree compile it anew.
#pragma once

#include <filesystem>

namespace valkalk::test {

// VALKALK_SOURCE_DIR / below, e.g. sourcePath("dist").
std::filesystem::path sourcePath(const std::filesystem::path& below);
// VALKALK_BUILD_DIR / below, e.g. buildPath("valkalk").
std::filesystem::path buildPath(const std::filesystem::path& below);

} // namespace valkalk::test
