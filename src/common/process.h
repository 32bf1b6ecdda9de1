// SPDX-License-Identifier: GPL-3.0-or-later
// What a program asks of the system about itself, outside any one file:
// how it meets a limit on file sizes, and how much memory it may still take.
#pragma once

#include <cstdint>

namespace valkalk {

// A write past the user's limit on file sizes (ulimit -f) fails with
// EFBIG instead of ending the program: the write is then rolled back and
// the user told, as on a full disk. Called first thing in each main.
void keepRunningAtFileSizeLimit();

// Bytes of memory the system can still give without swapping out others;
// -1 where it cannot say.
std::int64_t availableMemory();

} // namespace valkalk
