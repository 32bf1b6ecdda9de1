// SPDX-License-Identifier: GPL-3.0-or-later
// The tape as a spreadsheet: one row per tape line, telling what kind of
// line it is and the amount it holds, so that a sum over the amounts of the
// postings gives the tape's total. The file is what a Norwegian LibreOffice
// Calc or Excel opens without asking: UTF-8 with a byte-order mark, fields
// parted by ";", rows ended by CR LF, amounts with a decimal comma and no
// grouping. The paper side (qtview/tape_paper) writes it a block at a time.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace valkalk {

// The kinds of tape line, as the "Type" column names them.
enum class TapeLineKind { Posting, Result, Percent, Time, Date, Note };

struct TapeLineMeaning {
    TapeLineKind kind = TapeLineKind::Note;
    std::optional<double> amount; // where the line holds one
};

// What a tape line is, as the calculator and the journal write them: an
// entry (its operator, then the value; a "-" entry counts negative), a
// result ("= 8", or a percent block's bare amount), a percentage ("5%"),
// a time or date stamp, or anything else (dash lines, "Ikke fullført",
// blanked records, whatever a journal holds).
TapeLineMeaning meaningOf(std::string_view line);

const char* kindName(TapeLineKind kind); // "postering", "resultat", ...

// The start of the file: the byte-order mark and the heading row.
std::string tapeCsvHead();
// One row, CR LF included: the line as shown (without the blanks that end
// it), its kind, its amount.
std::string tapeCsvRow(std::string_view line);

} // namespace valkalk
