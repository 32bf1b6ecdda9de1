// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/process.h"

#include <windows.h>

namespace valkalk {

// Windows has no signal for a file-size limit: a write past the disk's
// room just fails, and is rolled back as any other.
void keepRunningAtFileSizeLimit() {}

std::int64_t availableMemory()
{
    MEMORYSTATUSEX status {};
    status.dwLength = sizeof status;
    if (!::GlobalMemoryStatusEx(&status)) return -1;
    return static_cast<std::int64_t>(status.ullAvailPhys);
}

} // namespace valkalk
