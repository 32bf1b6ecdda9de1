// SPDX-License-Identifier: GPL-3.0-or-later
#include "tape/zip_writer.h"

#include <zlib.h>

namespace valkalk {

namespace {

// Writes the low bytes of v, least significant first, as zip fields are laid out: le(out,
// 0x04034b50, 4) appends 50 4B 03 04. Bytes above the width are dropped without notice, so the
// callers swap in the 0xFFFF and 0xFFFFFFFF markers before they call.
void le(std::string& out, std::uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i, v >>= 8) out += static_cast<char>(v & 0xFF);
}

constexpr std::uint32_t localSignature = 0x04034b50, centralSignature = 0x02014b50, endSignature = 0x06054b50,
                        end64Signature = 0x06064b50, locator64Signature = 0x07064b50;
constexpr std::uint16_t zip64Extra = 0x0001;

} // namespace

// A stream that cannot be set up only sets failed_; deflatePending then does nothing, and
// ZipWriter::add refuses the piece.
DeflatedPiece::DeflatedPiece(int level) : z_(std::make_unique<z_stream_s>())
{
    *z_ = z_stream_s {};
    // Raw deflate, as a zip holds it; a window and memory as zlib's default.
    failed_ = deflateInit2(z_.get(), level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK;
}

DeflatedPiece::~DeflatedPiece() { deflateEnd(z_.get()); }

void DeflatedPiece::deflatePending(bool finish, bool fullFlush)
{
    if (failed_ || ended_) return;
    // CRC and size count the text before deflating, and go on from block to block, so they must be
    // taken before pending_ is cleared.
    crc_ = static_cast<std::uint32_t>(crc32_z(crc_, reinterpret_cast<const Bytef*>(pending_.data()), pending_.size()));
    size_ += pending_.size();
    z_->next_in = reinterpret_cast<Bytef*>(pending_.data());
    z_->avail_in = static_cast<uInt>(pending_.size());
    const int flush = finish ? Z_FINISH : fullFlush ? Z_FULL_FLUSH : Z_NO_FLUSH;
    for (;;) {
        const size_t had = out_.size();
        // The output grows by a generous estimate and is trimmed to what zlib really wrote; if the
        // room was used up, the loop gives it more.
        const size_t room = deflateBound(z_.get(), z_->avail_in) + 64;
        out_.resize(had + room);
        z_->next_out = reinterpret_cast<Bytef*>(out_.data() + had);
        z_->avail_out = static_cast<uInt>(room);
        const int status = deflate(z_.get(), flush);
        out_.resize(had + room - z_->avail_out);
        if (status == Z_STREAM_END) break;
        // Z_BUF_ERROR only says that no progress was possible, not that the stream is broken.
        if (status != Z_OK && status != Z_BUF_ERROR) {
            failed_ = true;
            break;
        }
        // Done with this much once all is in and zlib had room to spare.
        if (z_->avail_in == 0 && z_->avail_out != 0 && flush != Z_FINISH) break;
    }
    pending_.clear();
}

// A full flush ends on a byte boundary without the final-block mark, so the bytes of a separately
// made piece can simply follow. Text appended after this is never deflated, because ended_ stops
// deflatePending.
void DeflatedPiece::end(bool last)
{
    deflatePending(last, !last);
    ended_ = true;
}

ZipWriter::ZipWriter(ByteSink& sink, std::time_t modified, std::uint64_t zip64From) : sink_(sink), zip64From_(zip64From)
{
    // MS-DOS time: two seconds at a time, years from 1980.
    std::tm t {};
    if (const std::tm* local = std::localtime(&modified)) t = *local;
    // For 5 March 2024, 14:30:10, tm_year is 124, so the date is (44 << 9) | (3 << 5) | 5 = 22629
    // and the time (14 << 11) | (30 << 5) | 5 = 29637. An earlier year, or a time localtime cannot
    // convert, gets 1 January 1980, midnight.
    if (t.tm_year >= 80) {
        time_ = static_cast<std::uint16_t>((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
        date_ = static_cast<std::uint16_t>(((t.tm_year - 80) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
    } else {
        date_ = (1 << 5) | 1;
    }
}

// A failure sticks: after the first one nothing more reaches the sink.
bool ZipWriter::put(const std::string& bytes)
{
    failed_ = failed_ || !sink_.write(bytes);
    return !failed_;
}

bool ZipWriter::add(std::string_view name, std::initializer_list<const DeflatedPiece*> pieces)
{
    // The offset is taken before the local header goes out, since the directory must point at that
    // header.
    Entry e {std::string(name), 0, 0, 0, sink_.written()};
    for (const DeflatedPiece* p : pieces) {
        if (p->failed()) failed_ = true;
        // Gives the CRC of the joined text from the pieces' own CRCs and lengths, without reading
        // the text again.
        e.crc = static_cast<std::uint32_t>(crc32_combine64(e.crc, p->crc(), static_cast<z_off64_t>(p->size())));
        e.compressed += p->bytes().size();
        e.size += p->size();
    }
    if (failed_) return false;
    const bool big = e.size >= zip64From_ || e.compressed >= zip64From_;
    std::string h;
    le(h, localSignature, 4);
    le(h, big ? 45 : 20, 2); // the version a reader needs
    le(h, 0, 2);             // no flags: sizes and CRC are here
    le(h, Z_DEFLATED, 2);
    le(h, time_, 2);
    le(h, date_, 2);
    le(h, e.crc, 4);
    le(h, big ? 0xFFFFFFFF : e.compressed, 4);
    le(h, big ? 0xFFFFFFFF : e.size, 4);
    le(h, e.name.size(), 2);
    // 20 bytes of extra: a 4-byte head and two 8-byte sizes. Both sizes move there even when just
    // one is too big.
    le(h, big ? 20 : 0, 2);
    h += e.name;
    if (big) {
        le(h, zip64Extra, 2);
        le(h, 16, 2);
        le(h, e.size, 8);
        le(h, e.compressed, 8);
    }
    if (!put(h)) return false;
    for (const DeflatedPiece* p : pieces)
        if (!put(p->bytes())) return false;
    entries_.push_back(std::move(e));
    return true;
}

bool ZipWriter::add(std::string_view name, std::string_view text)
{
    DeflatedPiece piece;
    piece.append(text);
    piece.end(true);
    return add(name, {&piece});
}

bool ZipWriter::finish()
{
    if (failed_) return false;
    const std::uint64_t dirAt = sink_.written();
    std::string dir;
    for (const Entry& e : entries_) {
        // Here the offset counts too: a small part that lies past the limit needs ZIP64 in the
        // directory though its local header did without. Its extra is 4 + 3 * 8 = 28 bytes.
        const bool big = e.size >= zip64From_ || e.compressed >= zip64From_ || e.offset >= zip64From_;
        le(dir, centralSignature, 4);
        le(dir, big ? 45 : 20, 2); // made by: MS-DOS attributes, this version
        le(dir, big ? 45 : 20, 2);
        le(dir, 0, 2);
        le(dir, Z_DEFLATED, 2);
        le(dir, time_, 2);
        le(dir, date_, 2);
        le(dir, e.crc, 4);
        le(dir, big ? 0xFFFFFFFF : e.compressed, 4);
        le(dir, big ? 0xFFFFFFFF : e.size, 4);
        le(dir, e.name.size(), 2);
        le(dir, big ? 28 : 0, 2);
        le(dir, 0, 2); // no comment
        le(dir, 0, 2); // on the first disk
        le(dir, 0, 2);
        le(dir, 0, 4);
        le(dir, big ? 0xFFFFFFFF : e.offset, 4);
        dir += e.name;
        if (big) {
            le(dir, zip64Extra, 2);
            le(dir, 24, 2);
            le(dir, e.size, 8);
            le(dir, e.compressed, 8);
            le(dir, e.offset, 8);
        }
    }
    const std::uint64_t dirSize = dir.size(), count = entries_.size();
    const bool big = dirAt >= zip64From_ || dirSize >= zip64From_ || count >= 0xFFFF;
    if (big) {
        const std::uint64_t end64At = dirAt + dirSize;
        le(dir, end64Signature, 4);
        // The record is 56 bytes long; its signature and this field, 12 together, are not counted.
        le(dir, 44, 8); // the record's size after this field
        le(dir, 45, 2);
        le(dir, 45, 2);
        le(dir, 0, 4);
        le(dir, 0, 4);
        le(dir, count, 8);
        le(dir, count, 8);
        le(dir, dirSize, 8);
        le(dir, dirAt, 8);
        le(dir, locator64Signature, 4);
        le(dir, 0, 4);
        le(dir, end64At, 8);
        le(dir, 1, 4);
    }
    le(dir, endSignature, 4);
    le(dir, 0, 2);
    le(dir, 0, 2);
    // The markers send a reader to the ZIP64 record, found through the locator that stands right
    // before this one.
    le(dir, big ? 0xFFFF : count, 2);
    le(dir, big ? 0xFFFF : count, 2);
    le(dir, big ? 0xFFFFFFFF : dirSize, 4);
    le(dir, big ? 0xFFFFFFFF : dirAt, 4);
    le(dir, 0, 2);
    return put(dir);
}

} // namespace valkalk
