// SPDX-License-Identifier: GPL-3.0-or-later
// What the file module's pieces share beneath their own headers, and no
// one else includes: the test seam's say on each system call that changes
// a file, what the system's error numbers mean as a File::Status, and
// paths to and from the UTF-8 the rest of the program speaks.
#pragma once

#include "common/file.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace valkalk::file_calls {

// What the test seam allows of a call: n (or fewer bytes of a write), or
// -1 with errno set.
long long consult(FileCall call, long long n);

// An errno as a status; one the user need not tell apart is Failed.
File::Status statusOf(int err);

inline std::filesystem::path fromUtf8(std::string_view name)
{
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

inline std::string toUtf8(const std::filesystem::path& p)
{
    std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

} // namespace valkalk::file_calls
