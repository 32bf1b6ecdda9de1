// SPDX-License-Identifier: GPL-3.0-or-later
// Where a writer's bytes go, from the first to the last, and where a check
// reads them back before the file takes its name. A writer is handed one
// and never a name, so that whoever made the file (exclusively, beside
// its target) decides which file it is. Part of the file module
// (file_io.h).
#pragma once

#include "platform/native_handle.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace valkalk {

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // The bytes after all written before; false when not all of them went
    // (a full disk, a file-size limit). After a false, nothing more goes.
    virtual bool write(std::string_view bytes) = 0;
    // size bytes from offset on, as written; false when not all are there.
    virtual bool readBack(std::uint64_t offset, char* into, std::size_t size) = 0;
    virtual std::uint64_t written() const = 0;
};

// A regular file's descriptor, open for reading and writing (never with
// O_APPEND): the bytes go in from offset 0 on by positioned writes, so
// the descriptor's own position does not matter. The descriptor stays the
// caller's, open, unless the sink opened it.
class DescriptorSink final : public ByteSink {
public:
    // The caller's descriptor, opened for reading and writing and without
    // O_APPEND; it stays the caller's to close.
    explicit DescriptorSink(NativeHandle fd) : fd_(fd) {}

    bool write(std::string_view bytes) override;
    bool readBack(std::uint64_t offset, char* into, std::size_t size) override;
    std::uint64_t written() const override { return offset_; }
    // Why a write failed: its errno (ENOSPC for one that took nothing).
    int error() const { return error_; }

private:
    NativeHandle fd_ = noHandle;
    int error_ = 0;
    std::uint64_t offset_ = 0;
};

// The bytes in memory: for tests, fuzzers and the benchmarks.
class StringSink final : public ByteSink {
public:
    bool write(std::string_view b) override
    {
        bytes.append(b);
        return true;
    }
    bool readBack(std::uint64_t offset, char* into, std::size_t size) override
    {
        if (offset > bytes.size() || size > bytes.size() - offset) return false;
        bytes.copy(into, size, static_cast<std::size_t>(offset));
        return true;
    }
    std::uint64_t written() const override { return bytes.size(); }
    std::string bytes;
};

} // namespace valkalk
