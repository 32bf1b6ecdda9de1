// SPDX-License-Identifier: GPL-3.0-or-later
// What the file module's pieces share beneath their own headers, and no
// one else includes: the test seam's say on each system call that changes
// a file, and what the system's error numbers mean as a File::Status.
#pragma once

#include "common/file.h"
#include "common/utf8_path.h"

namespace valkalk::file_calls {

// What the test seam allows of a call: n (or fewer bytes of a write), or
// -1 with errno set.
long long consult(FileCall call, long long n);

// An errno as a status; one the user need not tell apart is Failed.
File::Status statusOf(int err);

} // namespace valkalk::file_calls
