// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/process.h"

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace valkalk {

// Keeps the process alive when a write passes the file size limit, since with SIGXFSZ ignored the
// write fails with EFBIG instead, and reports the available memory in bytes.
void keepRunningAtFileSizeLimit() { std::signal(SIGXFSZ, SIG_IGN); }

std::int64_t availableMemory()
{
    // The kernel's own estimate, page cache that can be dropped included.
    if (std::FILE* f = std::fopen("/proc/meminfo", "re")) {
        char line[128];
        long long kb = -1;
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "MemAvailable: %lld kB", &kb) == 1) break;
        std::fclose(f);
        // Still -1 when no line matched; the free page count is asked then.
        if (kb >= 0) return static_cast<std::int64_t>(kb) * 1024;
    }
    const long pages = ::sysconf(_SC_AVPHYS_PAGES), size = ::sysconf(_SC_PAGESIZE);
    return pages > 0 && size > 0 ? static_cast<std::int64_t>(pages) * size : -1;
}

} // namespace valkalk
