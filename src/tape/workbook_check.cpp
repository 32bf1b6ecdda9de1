// SPDX-License-Identifier: GPL-3.0-or-later
// The workbook read back before it takes the chosen file's name. Every
// write was checked as it went, but what the disk holds is what the user
// keeps: each sheet must inflate, hold every row written to it and end as
// a sheet ends.
#include "tape/tape_xlsx.h"

#include <algorithm>
#include <vector>

#include <zlib.h>

namespace valkalk {

namespace {

std::uint64_t le(const unsigned char* p, int bytes)
{
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// The rows a sheet's XML holds ("<row ") and whether it ends as a sheet
// ends; -1 when its deflated bytes do not inflate.
std::int64_t rowsInSheet(ByteSink& zip, std::uint64_t offset, std::uint64_t size, bool& ended)
{
    unsigned char local[30];
    if (!zip.readBack(offset, reinterpret_cast<char*>(local), sizeof local) || le(local, 4) != 0x04034b50) return -1;
    std::uint64_t at = offset + 30 + le(local + 26, 2) + le(local + 28, 2);
    z_stream z {};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return -1;
    std::vector<unsigned char> in(1 << 16), out(1 << 16);
    std::string tail; // the end of what came before, for a "<row " across two pieces
    std::int64_t rows = 0;
    int status = Z_OK;
    for (std::uint64_t left = size; status == Z_OK;) {
        if (z.avail_in == 0 && left > 0) {
            const auto n = static_cast<size_t>(std::min<std::uint64_t>(left, in.size()));
            if (!zip.readBack(at, reinterpret_cast<char*>(in.data()), n)) break;
            at += n;
            left -= n;
            z.next_in = in.data();
            z.avail_in = static_cast<uInt>(n);
        }
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        status = inflate(&z, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        std::string piece = tail;
        piece.append(reinterpret_cast<const char*>(out.data()), out.size() - z.avail_out);
        for (size_t found = piece.find("<row "); found != std::string::npos; found = piece.find("<row ", found + 1))
            if (found + 5 > tail.size()) ++rows;
        tail = piece.substr(piece.size() - std::min<size_t>(piece.size(), 16));
        if (status == Z_OK && z.avail_in == 0 && left == 0 && z.avail_out != 0) break; // cut short
    }
    inflateEnd(&z);
    ended = tail.find("</worksheet>") != std::string::npos;
    return status == Z_STREAM_END ? rows : -1;
}

} // namespace

bool wholeWorkbook(ByteSink& zip, const std::vector<std::int64_t>& rowsBySheet)
{
    const std::uint64_t length = zip.written();
    if (length < 22) return false;
    // The end of the central directory, within the last 64 KB (a comment).
    const std::uint64_t back = std::min<std::uint64_t>(length, 65536 + 22 + 20);
    std::vector<unsigned char> end(static_cast<size_t>(back));
    if (!zip.readBack(length - back, reinterpret_cast<char*>(end.data()), end.size())) return false;
    size_t eocd = end.size() - 22 + 1;
    while (eocd-- > 0 && le(end.data() + eocd, 4) != 0x06054b50) {}
    if (eocd == static_cast<size_t>(-1)) return false;
    std::uint64_t entries = le(end.data() + eocd + 10, 2), dirSize = le(end.data() + eocd + 12, 4),
                  dirAt = le(end.data() + eocd + 16, 4);
    if (entries == 0xFFFF || dirSize == 0xFFFFFFFF || dirAt == 0xFFFFFFFF) {
        // ZIP64: its locator just before, pointing at its own end record.
        unsigned char record[56];
        if (eocd < 20 || le(end.data() + eocd - 20, 4) != 0x07064b50) return false;
        if (!zip.readBack(le(end.data() + eocd - 20 + 8, 8), reinterpret_cast<char*>(record), sizeof record) ||
            le(record, 4) != 0x06064b50)
            return false;
        entries = le(record + 32, 8);
        dirSize = le(record + 40, 8);
        dirAt = le(record + 48, 8);
    }
    // A directory of a few dozen parts; anything far larger is no workbook of ours.
    if (dirSize > (1 << 20) || dirAt + dirSize > length) return false;
    std::vector<unsigned char> dir(static_cast<size_t>(dirSize));
    if (!zip.readBack(dirAt, reinterpret_cast<char*>(dir.data()), dir.size())) return false;
    size_t seen = 0;
    std::vector<bool> found(rowsBySheet.size());
    for (std::uint64_t i = 0, at = 0; i < entries; ++i) {
        if (at + 46 > dir.size() || le(dir.data() + at, 4) != 0x02014b50) return false;
        const unsigned char* h = dir.data() + at;
        const std::uint64_t nameLength = le(h + 28, 2), extraLength = le(h + 30, 2);
        if (at + 46 + nameLength + extraLength > dir.size()) return false;
        const std::string name(reinterpret_cast<const char*>(h + 46), nameLength);
        std::uint64_t compressed = le(h + 20, 4), size = le(h + 24, 4), offset = le(h + 42, 4);
        // The ZIP64 extra holds, in this order, those of the three that did not fit.
        for (const unsigned char *x = h + 46 + nameLength, *xEnd = x + extraLength; x + 4 <= xEnd;) {
            const std::uint64_t id = le(x, 2), n = le(x + 2, 2);
            const unsigned char* field = x + 4;
            if (field + n > xEnd) return false;
            if (id == 0x0001) {
                const unsigned char* fieldEnd = field + n;
                for (std::uint64_t* v : {&size, &compressed, &offset})
                    if (*v == 0xFFFFFFFF) {
                        if (field + 8 > fieldEnd) return false;
                        *v = le(field, 8);
                        field += 8;
                    }
            }
            x += 4 + n;
        }
        at += 46 + nameLength + extraLength + le(h + 32, 2);
        (void)size;
        const std::string prefix = "xl/worksheets/sheet";
        if (!name.starts_with(prefix) || !name.ends_with(".xml")) continue;
        const std::string number = name.substr(prefix.size(), name.size() - prefix.size() - 4);
        if (number.empty() || number.size() > 7 || number.find_first_not_of("0123456789") != std::string::npos) return false;
        const size_t sheet = std::stoul(number) - 1;
        bool ended = false;
        if (le(h + 10, 2) != Z_DEFLATED || sheet >= rowsBySheet.size() || found[sheet] ||
            rowsInSheet(zip, offset, compressed, ended) != rowsBySheet[sheet] || !ended)
            return false;
        found[sheet] = true;
        ++seen;
    }
    return seen == rowsBySheet.size();
}

} // namespace valkalk
