// SPDX-License-Identifier: GPL-3.0-or-later
// An open file or folder as the system hands it out: a descriptor on
// POSIX, a HANDLE on Windows. One integer type for both, so that the file
// module's headers name it alike and -1 is "none" on each (no descriptor
// and no kernel handle is negative; INVALID_HANDLE_VALUE is -1).
#pragma once

#include <cstdint>

namespace valkalk {

using NativeHandle = std::intptr_t;
inline constexpr NativeHandle noHandle = -1;

// Closes an open handle and marks it closed; noHandle stays as it is.
void closeNative(NativeHandle& h);

} // namespace valkalk
