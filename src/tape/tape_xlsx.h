// SPDX-License-Identifier: GPL-3.0-or-later
// The tape as an Excel workbook (.xlsx), which every office suite opens
// right whatever its language: the rows of tape_rows under a frozen header
// row, amounts as numbers in formats that each reader shows with its own
// separators, text always as text. The program writes it itself, as a zip
// (zip_writer) of the few parts a reader needs: the content types, the
// relationships, the workbook, one sheet per 1,048,575 rows with inline
// strings, the styles with the amounts' number formats, and the title and
// author. Its bytes go to a sink the caller gives (the new file beside the
// chosen one, from qtview/tape_paper), never to a name; a sheet is kept in
// memory, deflated, until its rows are in, since its head says how wide
// its columns grew. Finished, the workbook is read back through the sink.
#pragma once

#include "common/byte_sink.h"
#include "tape/tape_rows.h"
#include "tape/zip_writer.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace valkalk {

// A sheet's name from a journal's: what a sheet name must not hold made a
// "_", cut to a sheet name's 31 characters; part 2 on gets " (2)" ...
// A sheet holds 1,048,575 rows below its header, so only a very long tape
// goes on in a second one.
std::string sheetNameFor(std::string_view journal, int part = 1);

class TapeWorkbook {
public:
    static constexpr std::int64_t maxRowsPerSheet = 1048575; // below the header

    struct Options {
        std::int64_t rowsPerSheet = maxRowsPerSheet;
        std::time_t created = std::time(nullptr);
        std::uint64_t zip64From = ZipWriter::zip64Limit;
    };

    // A workbook for the tape of that journal, written into sink as its
    // sheets fill and by finish(). Given up before finish(), what the sink
    // holds is no workbook: the caller throws it away.
    TapeWorkbook(ByteSink& sink, std::string journal, Options options);
    TapeWorkbook(ByteSink& sink, std::string journal) : TapeWorkbook(sink, std::move(journal), Options {}) {}
    ~TapeWorkbook();
    TapeWorkbook(const TapeWorkbook&) = delete;
    TapeWorkbook& operator=(const TapeWorkbook&) = delete;

    void add(const TapeRow& row);
    // Writes the rest and reads the whole back: false when it is not whole.
    bool finish();

private:
    void startSheet();
    void endSheet();
    int styleOf(const std::string& format);
    void appendText(int column, const std::string& text);

    ByteSink& sink_;
    ZipWriter zip_;
    std::string journal_;
    Options options_;
    std::unique_ptr<DeflatedPiece> body_; // the current sheet's rows
    std::vector<std::string> formats_;    // the amounts' number formats, in order of use
    std::string lastFormat_;              // most rows share the one before's
    int lastStyle_ = 0;
    std::string rowRef_;                    // the current row's number, as text
    std::int64_t rows_ = 0;                 // on the current sheet, below the header
    std::vector<std::int64_t> rowsBySheet_; // header included
    std::array<double, tapeColumns.size()> widths_ {};
    bool failed_ = false, finished_ = false;
};

// The read-back: every sheet of the zip in sink inflates, holds as many
// rows as rowsBySheet says (header included) and ends as a sheet ends.
bool wholeWorkbook(ByteSink& sink, const std::vector<std::int64_t>& rowsBySheet);

} // namespace valkalk
