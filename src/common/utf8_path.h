// SPDX-License-Identifier: GPL-3.0-or-later
// Paths to and from the UTF-8 the rest of the program speaks: a name the
// user typed or a file listed becomes a path, and a path becomes a text
// to show or to hand on, byte for byte whatever the locale says.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace valkalk {

inline std::filesystem::path fromUtf8(std::string_view name)
{
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

inline std::string toUtf8(const std::filesystem::path& p)
{
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

} // namespace valkalk
