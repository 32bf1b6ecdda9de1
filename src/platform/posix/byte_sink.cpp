// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/byte_sink.h"

#include "common/file_calls.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace valkalk {

using namespace file_calls;

// Writes go out at a running offset kept in offset_, and reads take an offset of their own, so
// neither depends on the descriptor's file position. The first failed write stays in error_ and
// turns away later writes, while readBack looks only at the descriptor and still works after such
// a failure.
bool DescriptorSink::write(std::string_view bytes)
{
    if (fd_ < 0 || error_ != 0) return false;
    while (!bytes.empty()) {
        const long long allowed = consult(FileCall::Write, static_cast<long long>(bytes.size()));
        ssize_t n = allowed < 0 ? -1 : 0; // the test seam's failure, or a write that took nothing
        if (allowed > 0)
            n = ::pwrite(fd_, bytes.data(), std::min(bytes.size(), static_cast<size_t>(allowed)), static_cast<off_t>(offset_));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Only a pwrite that fails supplies its own errno; a refusal by consult or a write of
            // zero bytes is recorded as ENOSPC.
            error_ = n < 0 && allowed > 0 ? errno : ENOSPC;
            return false;
        }
        offset_ += static_cast<std::uint64_t>(n);
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool DescriptorSink::readBack(std::uint64_t offset, char* into, std::size_t size)
{
    if (fd_ < 0) return false;
    while (size > 0) {
        const ssize_t n = ::pread(fd_, into, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        offset += static_cast<std::uint64_t>(n);
        into += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace valkalk
