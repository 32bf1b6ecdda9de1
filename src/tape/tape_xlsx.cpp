// SPDX-License-Identifier: GPL-3.0-or-later
#include "tape/tape_xlsx.h"

#include "common/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <vector>
#include <xlsxwriter.h>

#include <dlfcn.h>
#include <zlib.h>

namespace valkalk {

namespace {

enum Column : lxw_col_t { LineColumn, KindColumn, OperationColumn, AmountColumn, TextColumn };
constexpr auto columns = static_cast<lxw_col_t>(tapeColumns.size());

// Characters as a spreadsheet counts them in a name: UTF-16 units.
size_t unitsOf(char32_t c) { return c >= 0x10000 ? 2 : 1; }

// The code points of UTF-8 text; a stray byte stands for itself.
std::u32string codePoints(std::string_view s)
{
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const auto lead = static_cast<unsigned char>(s[i]);
        size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (i + length > s.size()) length = 1;
        char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out += c;
        i += length;
    }
    return out;
}

std::string utf8(const std::u32string& text)
{
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// How wide a number shows in its format, in characters: "-1,234.50".
double shownWidth(double value, const std::string& format)
{
    if (format.find('E') != std::string::npos) return static_cast<double>(format.size());
    const size_t point = format.find('.');
    const double decimals = point == std::string::npos ? 0 : static_cast<double>(format.size() - point - 1);
    const double magnitude = std::fabs(value);
    const double whole = magnitude < 10 ? 1 : std::floor(std::log10(magnitude)) + 1;
    return (value < 0 ? 1 : 0) + whole + std::floor((whole - 1) / 3) + (decimals > 0 ? decimals + 1 : 0);
}

// Characters, not bytes: every byte but a UTF-8 sequence's continuation.
double shownWidth(std::string_view text)
{
    return static_cast<double>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::uint32_t le(const unsigned char* p, int bytes)
{
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// The rows a sheet's XML holds ("<row ") and whether it ends as a sheet
// ends; -1 when its deflated bytes do not inflate.
std::int64_t rowsInSheet(std::ifstream& zip, std::uint32_t offset, std::uint32_t size, bool& ended)
{
    unsigned char local[30];
    zip.seekg(offset);
    if (!zip.read(reinterpret_cast<char*>(local), sizeof local) || le(local, 4) != 0x04034b50) return -1;
    zip.seekg(offset + 30 + le(local + 26, 2) + le(local + 28, 2));
    z_stream z {};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return -1;
    std::vector<unsigned char> in(1 << 16), out(1 << 16);
    std::string tail; // the end of what came before, for a "<row " across two pieces
    std::int64_t rows = 0;
    int status = Z_OK;
    for (std::uint32_t left = size; status == Z_OK;) {
        if (z.avail_in == 0 && left > 0) {
            const std::uint32_t n = std::min<std::uint32_t>(left, static_cast<std::uint32_t>(in.size()));
            if (!zip.read(reinterpret_cast<char*>(in.data()), n)) break;
            left -= n;
            z.next_in = in.data();
            z.avail_in = n;
        }
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        status = inflate(&z, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        std::string piece = tail;
        piece.append(reinterpret_cast<const char*>(out.data()), out.size() - z.avail_out);
        for (size_t at = piece.find("<row "); at != std::string::npos; at = piece.find("<row ", at + 1))
            if (at + 5 > tail.size()) ++rows;
        tail = piece.substr(piece.size() - std::min<size_t>(piece.size(), 16));
        if (status == Z_OK && z.avail_in == 0 && left == 0 && z.avail_out != 0) break; // cut short
    }
    inflateEnd(&z);
    ended = tail.find("</worksheet>") != std::string::npos;
    return status == Z_STREAM_END ? rows : -1;
}

// libxlsxwriter keeps the sheets in files of its own until it closes the
// workbook and says nothing when a write to them fails (a full disk, a
// file-size limit): the workbook then lands without its end, or without
// rows. So it is read back: every sheet must inflate, hold every row
// written to it and end as a sheet ends.
bool wholeWorkbook(const std::string& path, const std::vector<std::int64_t>& rowsBySheet)
{
    std::ifstream zip(path, std::ios::binary);
    zip.seekg(0, std::ios::end);
    const std::streamoff length = zip.tellg();
    if (!zip || length < 22) return false;
    // The end of the central directory, within the last 64 KB (a comment).
    const std::streamoff back = std::min<std::streamoff>(length, 65536 + 22);
    std::vector<unsigned char> end(static_cast<size_t>(back));
    zip.seekg(length - back);
    if (!zip.read(reinterpret_cast<char*>(end.data()), back)) return false;
    size_t eocd = end.size() - 22 + 1;
    while (eocd-- > 0 && le(end.data() + eocd, 4) != 0x06054b50) {}
    if (eocd == static_cast<size_t>(-1)) return false;
    const std::uint32_t entries = le(end.data() + eocd + 10, 2), dirSize = le(end.data() + eocd + 12, 4),
                        dirAt = le(end.data() + eocd + 16, 4);
    std::vector<unsigned char> dir(dirSize);
    zip.seekg(dirAt);
    if (!zip.read(reinterpret_cast<char*>(dir.data()), dirSize)) return false;
    size_t seen = 0;
    for (std::uint32_t i = 0, at = 0; i < entries; ++i) {
        if (at + 46 > dir.size() || le(dir.data() + at, 4) != 0x02014b50) return false;
        const unsigned char* h = dir.data() + at;
        const std::uint32_t nameLength = le(h + 28, 2);
        if (at + 46 + nameLength > dir.size()) return false;
        const std::string name(reinterpret_cast<const char*>(h + 46), nameLength);
        at += 46 + nameLength + le(h + 30, 2) + le(h + 32, 2);
        const std::string prefix = "xl/worksheets/sheet";
        if (!name.starts_with(prefix) || !name.ends_with(".xml")) continue;
        const size_t sheet = std::stoul(name.substr(prefix.size())) - 1;
        bool ended = false;
        if (le(h + 10, 2) != Z_DEFLATED || sheet >= rowsBySheet.size() ||
            rowsInSheet(zip, le(h + 42, 4), le(h + 20, 4), ended) != rowsBySheet[sheet] || !ended)
            return false;
        ++seen;
    }
    return seen == rowsBySheet.size();
}

} // namespace

namespace {

// libxlsxwriter is opened the first time a workbook is written, not at
// start-up: it brings libcrypto and minizip with it, which every start
// would otherwise load, for a save most runs never make.
struct XlsxWriter {
    decltype(&::workbook_new_opt) workbook_new_opt = nullptr;
    decltype(&::workbook_add_format) workbook_add_format = nullptr;
    decltype(&::format_set_bold) format_set_bold = nullptr;
    decltype(&::format_set_num_format) format_set_num_format = nullptr;
    decltype(&::workbook_set_properties) workbook_set_properties = nullptr;
    decltype(&::workbook_close) workbook_close = nullptr;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet = nullptr;
    decltype(&::worksheet_write_string) worksheet_write_string = nullptr;
    decltype(&::worksheet_freeze_panes) worksheet_freeze_panes = nullptr;
    decltype(&::worksheet_set_column) worksheet_set_column = nullptr;
    decltype(&::worksheet_write_number) worksheet_write_number = nullptr;
    bool loaded = false;
};

template <typename F>
bool find(void* library, const char* name, F& f)
{
    f = reinterpret_cast<F>(::dlsym(library, name));
    return f != nullptr;
}

// Opened once and kept for the run; not loaded (the library missing) makes
// every workbook fail, and the save says so as for any other failure.
const XlsxWriter& xlsx()
{
    static const XlsxWriter writer = [] {
        XlsxWriter w;
        void* library = ::dlopen(VALKALK_XLSXWRITER_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (!library) return w;
        w.loaded = find(library, "workbook_new_opt", w.workbook_new_opt) &&
                   find(library, "workbook_add_format", w.workbook_add_format) &&
                   find(library, "format_set_bold", w.format_set_bold) &&
                   find(library, "format_set_num_format", w.format_set_num_format) &&
                   find(library, "workbook_set_properties", w.workbook_set_properties) &&
                   find(library, "workbook_close", w.workbook_close) &&
                   find(library, "workbook_add_worksheet", w.workbook_add_worksheet) &&
                   find(library, "worksheet_write_string", w.worksheet_write_string) &&
                   find(library, "worksheet_freeze_panes", w.worksheet_freeze_panes) &&
                   find(library, "worksheet_set_column", w.worksheet_set_column) &&
                   find(library, "worksheet_write_number", w.worksheet_write_number);
        return w;
    }();
    return writer;
}

} // namespace

std::string sheetNameFor(std::string_view journal, int part)
{
    std::u32string name = codePoints(journal);
    for (char32_t& c : name)
        if (c < 0x20 || std::u32string_view(U"[]:*?/\\").find(c) != std::u32string_view::npos) c = U'_';
    // Excel wants no apostrophe at either end, and keeps "History" for itself.
    if (!name.empty() && name.front() == U'\'') name.front() = U'_';
    if (!name.empty() && name.back() == U'\'') name.back() = U'_';
    if (name.empty()) name = U"Strimmel";
    std::u32string lower = name;
    for (char32_t& c : lower) c = c >= U'A' && c <= U'Z' ? c + 32 : c;
    if (lower == U"history") name += U'_';
    const std::u32string suffix = part > 1 ? U" (" + codePoints(std::to_string(part)) + U")" : U"";
    size_t units = suffix.size(), keep = 0;
    while (keep < name.size() && units + unitsOf(name[keep]) <= 31) units += unitsOf(name[keep++]);
    name.resize(keep);
    if (!name.empty() && name.back() == U'\'') name.back() = U'_'; // cut just after one
    return utf8(name + suffix);
}

TapeWorkbook::TapeWorkbook(const std::string& path, const std::string& journal, std::int64_t rowsPerSheet)
    : path_(path), journal_(journal), rowsPerSheet_(rowsPerSheet)
{
    // Rows go to the disk as they come, however long the tape.
    if (!xlsx().loaded) {
        failed_ = true;
        return;
    }
    lxw_workbook_options options {};
    options.constant_memory = LXW_TRUE;
    book_ = xlsx().workbook_new_opt(path.c_str(), &options);
    if (!book_) {
        failed_ = true;
        return;
    }
    header_ = xlsx().workbook_add_format(book_);
    xlsx().format_set_bold(header_);
    lxw_doc_properties properties {};
    properties.title = journal_.data();
    properties.author = const_cast<char*>("valkalk");
    if (xlsx().workbook_set_properties(book_, &properties) != LXW_NO_ERROR) failed_ = true;
    startSheet();
}

TapeWorkbook::~TapeWorkbook()
{
    // Given up: only closing lets go of the rows kept on the disk (freeing
    // keeps their file open); what it writes is not wanted.
    if (book_) xlsx().workbook_close(book_);
}

lxw_format* TapeWorkbook::numberFormat(const std::string& format)
{
    if (format == lastFormat_) return lastFormatted_;
    lastFormat_ = format;
    lxw_format*& f = formats_[format];
    if (!f) {
        f = xlsx().workbook_add_format(book_);
        xlsx().format_set_num_format(f, format.c_str());
    }
    return lastFormatted_ = f;
}

void TapeWorkbook::startSheet()
{
    ++sheets_;
    rows_ = 0;
    rowsBySheet_.push_back(1); // the header
    sheet_ = xlsx().workbook_add_worksheet(book_, sheetNameFor(journal_, sheets_).c_str());
    if (!sheet_) {
        failed_ = true;
        return;
    }
    for (lxw_col_t c = 0; c < columns; ++c) {
        if (xlsx().worksheet_write_string(sheet_, 0, c, tapeColumns[c], header_) != LXW_NO_ERROR) failed_ = true;
        widths_[c] = shownWidth(tapeColumns[c]) + 1; // bold
    }
    xlsx().worksheet_freeze_panes(sheet_, 1, 0);
}

// Each column as wide as its widest cell, and a little room.
void TapeWorkbook::endSheet()
{
    if (!sheet_) return;
    for (lxw_col_t c = 0; c < columns; ++c)
        if (xlsx().worksheet_set_column(sheet_, c, c, widths_[c] + 2, nullptr) != LXW_NO_ERROR) failed_ = true;
}

void TapeWorkbook::add(const TapeRow& row)
{
    if (failed_) return;
    if (rows_ == rowsPerSheet_) {
        endSheet();
        startSheet();
        if (failed_) return;
    }
    const auto r = static_cast<lxw_row_t>(++rows_);
    ++rowsBySheet_.back();
    auto ok = [&](lxw_error e) { failed_ = failed_ || e != LXW_NO_ERROR; };
    auto text = [&](Column c, const std::string& s) {
        if (s.empty()) return;
        ok(xlsx().worksheet_write_string(sheet_, r, c, s.c_str(), nullptr));
        widths_[c] = std::max(widths_[c], shownWidth(s));
    };
    ok(xlsx().worksheet_write_number(sheet_, r, LineColumn, static_cast<double>(row.line), nullptr));
    widths_[LineColumn] = std::max(widths_[LineColumn], static_cast<double>(std::to_string(row.line).size()));
    text(KindColumn, kindName(row.kind));
    text(OperationColumn, row.operation);
    if (row.amount) {
        ok(xlsx().worksheet_write_number(sheet_, r, AmountColumn, *row.amount, numberFormat(row.numberFormat)));
        widths_[AmountColumn] = std::max(widths_[AmountColumn], shownWidth(*row.amount, row.numberFormat));
    }
    text(TextColumn, row.text);
}

bool TapeWorkbook::finish()
{
    if (!book_) return false;
    endSheet();
    lxw_workbook* book = book_;
    book_ = nullptr;
    // Closing writes the file and frees the workbook, whatever it returns.
    const lxw_error closed = xlsx().workbook_close(book);
    return !failed_ && closed == LXW_NO_ERROR && wholeWorkbook(path_, rowsBySheet_);
}

} // namespace valkalk
