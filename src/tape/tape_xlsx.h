// SPDX-License-Identifier: GPL-3.0-or-later
// The tape as an Excel workbook (.xlsx), which every office suite opens
// right whatever its language: the rows of tape_rows under a frozen header
// row, amounts as numbers in formats that each reader shows with its own
// separators, text always as text. libxlsxwriter writes it, keeping rows
// on the disk as they come (a read-back journal may give millions), and
// puts the workbook into its file only when it is finished; the paper side
// (qtview/tape_paper) gives it a new file beside the chosen one, which
// takes the chosen one's place once the workbook is whole.
#pragma once

#include "tape/tape_rows.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace valkalk {

// A sheet's name from a journal's: what a sheet name must not hold made a
// "_", cut to a sheet name's 31 characters; part 2 on gets " (2)" ...
// A sheet holds 1,048,575 rows below its header, so only a very long tape
// goes on in a second one.
std::string sheetNameFor(std::string_view journal, int part = 1);

class TapeWorkbook {
public:
    static constexpr std::int64_t maxRowsPerSheet = 1048575; // below the header

    // A workbook for the tape of that journal, written to path by finish()
    // (or, given up, by the destructor: the caller throws that file away).
    // A sheet takes rowsPerSheet rows, the next go on in another.
    TapeWorkbook(const std::string& path, const std::string& journal, std::int64_t rowsPerSheet = maxRowsPerSheet);
    ~TapeWorkbook();
    TapeWorkbook(const TapeWorkbook&) = delete;
    TapeWorkbook& operator=(const TapeWorkbook&) = delete;

    void add(const TapeRow& row);
    // Writes the file and reads it back: false when it is not whole.
    bool finish();

private:
    void startSheet();
    void endSheet();
    lxw_format* numberFormat(const std::string& format);

    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* header_ = nullptr;
    std::map<std::string, lxw_format*> formats_;
    std::string lastFormat_; // most rows share the one before's
    lxw_format* lastFormatted_ = nullptr;
    std::string path_, journal_;
    std::int64_t rowsPerSheet_;
    int sheets_ = 0;
    std::int64_t rows_ = 0;                 // on the current sheet, below the header
    std::vector<std::int64_t> rowsBySheet_; // header included
    std::array<double, tapeColumns.size()> widths_ {};
    bool failed_ = false;
};

} // namespace valkalk
