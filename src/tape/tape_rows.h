// SPDX-License-Identifier: GPL-3.0-or-later
// The tape as a table of data, for the spreadsheets (tape_csv, tape_xlsx):
// one row per tape line, with the line's number, its kind, its operation,
// its amount as a number and, where the line is text, that text. The kinds
// are read from the lines alone, as the calculator and the journal write
// them, so a tape read back from a journal gives the same rows as the tape
// that wrote it; and they add up: in a calculation made only of "+" and
// "-", the postings and a sum taken back in add up to its result, and an
// entry whose calculation reached no result (left with "C", or still open
// at the tape's end) counts in no sum.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace valkalk {

enum class TapeLineKind {
    Posting,    // an entry after "+" or "-" (a "-" entry counts negative)
    Factor,     // an entry after "x"
    Divisor,    // an entry after "/"
    Base,       // the entry a percent is taken of
    Percent,    // "5%"
    SumBackIn,  // a sum taken back in by Ins
    Unfinished, // an entry of "+" or "-", or a sum taken back in, whose calculation reached no result
    Result,     // "= 8", or a percent block's bare amount read back
    Rule,       // the dash lines around a result
    Time,
    Date,
    Note, // "Ikke fullført" and any other text
};

// As the "Type" column names it: "postering", "faktor", ...
const char* kindName(TapeLineKind kind);

// An amount as a Norwegian spreadsheet reads it from text: decimal comma,
// no grouping.
std::string amountText(double value);

// The header row, the same in every spreadsheet the tape is saved as.
inline constexpr std::array<const char*, 5> tapeColumns {"Linje", "Type", "Regneart", "Beløp", "Tekst"};

struct TapeRow {
    std::int64_t line = 0; // the tape's line, from 1
    TapeLineKind kind = TapeLineKind::Note;
    std::string operation; // "+", "-", "x", "/", "%", "=" or nothing
    std::optional<double> amount;
    // How the amount is shown: "#,##0.00" for postings and results of "+"
    // and "-", else exactly as many decimals as the amount has, so that no
    // digit is hidden. Empty without an amount.
    std::string numberFormat;
    std::string text; // a time, a date or a note, without its outer blanks
};

// Reads a tape a line at a time, in order, and gives its rows. A blank line
// (an entry Del took back, read back from a journal) gives none.
class TapeRows {
public:
    TapeRows(std::int64_t lineCount, std::function<std::string(std::int64_t)> line);

    // The next row; false once the tape is done.
    bool next(TapeRow& row);
    std::int64_t linesRead() const { return next_; }

private:
    std::string_view peek(std::int64_t ahead = 0); // the lines after the one being read
    // Whether the calculation under way reaches a result before a note or
    // the tape's end; looked up once for each calculation.
    bool calculationReachesResult();
    bool percentBase(bool firstEntry);

    std::int64_t count_;
    std::function<std::string(std::int64_t)> line_;
    std::int64_t next_ = 0;
    std::string current_, ahead_;
    std::int64_t aheadAt_ = -1; // the line ahead_ holds

    // The calculation under way: whether any entry of it was neither "+"
    // nor "-", and whether it holds a percent.
    bool onlyAddition_ = true;
    // The last result, while the lines since it are its closing dash line
    // at most: the next "+" entry of that amount is the sum taken back in.
    std::optional<double> lastResult_;
    bool resultClosed_ = false;
    bool expectResult_ = false; // after a block's opening dash line
    bool entrySeen_ = false;    // the calculation under way has an entry
    bool afterBase_ = false;    // the row before was a percentage's base
    std::optional<bool> reachesResult_;
};

} // namespace valkalk
