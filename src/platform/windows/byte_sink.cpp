// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/byte_sink.h"

#include "common/file_calls.h"
#include "platform/windows/win_calls.h"

#include <algorithm>
#include <cerrno>

namespace valkalk {

using namespace file_calls;
using namespace win;

namespace {

// Writes and reads back at explicit offsets, each handed to the system in an OVERLAPPED, so
// neither depends on where the handle's file position stands. write moves offset_ on by what each
// call took and keeps a failure in error_, which refuses further writes. readBack uses the
// caller's offset and touches neither field.
OVERLAPPED at(std::uint64_t offset)
{
    OVERLAPPED o {};
    o.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    // Offset 0x100000005 splits into 5 below and 1 here.
    o.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return o;
}

} // namespace

bool DescriptorSink::write(std::string_view bytes)
{
    if (fd_ < 0 || error_ != 0) return false;
    while (!bytes.empty()) {
        const long long allowed = consult(FileCall::Write, static_cast<long long>(bytes.size()));
        if (allowed < 0) {
            error_ = errno;
            return false;
        }
        DWORD n = 0;
        OVERLAPPED o = at(offset_);
        // The 1 GiB cap keeps the count within a DWORD. When allowed is 0 nothing is written, n
        // stays 0 and the sink reports a full disk.
        const DWORD want = static_cast<DWORD>(std::min({bytes.size(), static_cast<size_t>(allowed), size_t(1) << 30}));
        if (want > 0 && !::WriteFile(handleOf(fd_), bytes.data(), want, &n, &o)) {
            error_ = lastErrno();
            return false;
        }
        if (n == 0) {
            error_ = ENOSPC;
            return false;
        }
        offset_ += n;
        bytes.remove_prefix(n);
    }
    return true;
}

bool DescriptorSink::readBack(std::uint64_t offset, char* into, std::size_t size)
{
    if (fd_ < 0) return false;
    while (size > 0) {
        DWORD n = 0;
        OVERLAPPED o = at(offset);
        // Reaching the end of the file before size bytes are in is a failure, not a short read.
        if (!::ReadFile(handleOf(fd_), into, static_cast<DWORD>(std::min(size, size_t(1) << 30)), &n, &o) || n == 0) return false;
        offset += n;
        into += n;
        size -= n;
    }
    return true;
}

} // namespace valkalk
