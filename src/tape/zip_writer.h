// SPDX-License-Identifier: GPL-3.0-or-later
// A zip file written front to back into a byte sink: each part deflated,
// its local header, and the central directory at the end; ZIP64 records
// only for a part (or a directory) that lies or reaches past 4 GB. What a
// workbook is made of (tape_xlsx) goes in as parts.
//
// A part is given as deflated pieces, each made apart, that follow one
// another in the part: a sheet's rows are deflated as they come and its
// head, which must say how wide the columns grew, only once they are all
// in, yet it goes before them.
#pragma once

#include "common/byte_sink.h"

#include <cstdint>
#include <ctime>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct z_stream_s;

namespace valkalk {

class DeflatedPiece {
public:
    // Fast and still small: the text repeats itself row after row.
    static constexpr int defaultLevel = 3;
    explicit DeflatedPiece(int level = defaultLevel);
    ~DeflatedPiece();
    DeflatedPiece(const DeflatedPiece&) = delete;
    DeflatedPiece& operator=(const DeflatedPiece&) = delete;

    // The text is kept a while and deflated in blocks.
    void append(std::string_view text)
    {
        pending_.append(text);
        if (pending_.size() >= blockSize) deflatePending(false);
    }
    std::string& pending() { return pending_; } // to append to in place; call settle() after
    void settle()
    {
        if (pending_.size() >= blockSize) deflatePending(false);
    }
    // Ends the piece: the last of a part ends its deflate stream, any
    // other ends on a full flush, so that the next can follow it.
    void end(bool last);

    const std::string& bytes() const { return out_; }
    std::uint32_t crc() const { return crc_; }
    std::uint64_t size() const { return size_; } // of the text
    bool failed() const { return failed_; }

private:
    static constexpr size_t blockSize = 1 << 16;
    void deflatePending(bool finish, bool fullFlush = false);

    std::unique_ptr<z_stream_s> z_;
    std::string pending_, out_;
    std::uint32_t crc_ = 0;
    std::uint64_t size_ = 0;
    bool ended_ = false, failed_ = false;
};

class ZipWriter {
public:
    // ZIP64 for what reaches zip64From (4 GB less a byte unless a test
    // says less). The parts' time is modified, as local time.
    static constexpr std::uint64_t zip64Limit = 0xFFFFFFFF;
    ZipWriter(ByteSink& sink, std::time_t modified, std::uint64_t zip64From = zip64Limit);

    // A part of these pieces, in order, each ended; false once a write failed.
    bool add(std::string_view name, std::initializer_list<const DeflatedPiece*> pieces);
    bool add(std::string_view name, std::string_view text);
    // The central directory; false when anything went wrong.
    bool finish();

private:
    struct Entry {
        std::string name;
        std::uint32_t crc = 0;
        std::uint64_t compressed = 0, size = 0, offset = 0;
    };
    bool put(const std::string& bytes);

    ByteSink& sink_;
    std::uint16_t time_ = 0, date_ = 0;
    std::uint64_t zip64From_;
    std::vector<Entry> entries_;
    bool failed_ = false;
};

} // namespace valkalk
