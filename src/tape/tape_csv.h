// SPDX-License-Identifier: GPL-3.0-or-later
// The tape as a CSV file: the rows of tape_rows, a line of the file each,
// in the Norwegian layout that Norwegian spreadsheets and banks read as it
// is: UTF-8 with a byte-order mark, fields parted by ";", rows ended by
// CR LF, amounts with a decimal comma and no grouping. The paper side
// (qtview/tape_paper) writes it a block at a time.
#pragma once

#include "tape/tape_rows.h"

#include <string>
#include <string_view>

namespace valkalk {

// The start of the file: the byte-order mark and the header row.
std::string tapeCsvHead();
// One row, CR LF included. Text cells go in double quotes.
std::string tapeCsvRow(const TapeRow& row);

// A text cell as no spreadsheet takes it for a formula. A CSV has no way
// to say "this is text": a spreadsheet runs "=…" in a quoted field too,
// and an apostrophe before it stays visible. So a cell that begins, after
// any blanks, with a character that starts a formula somewhere ("=", "+",
// "-", "@", "|", "%", their full-width and small forms, a tab, a line
// break), or holds a line break, gets an invisible word joiner (U+2060)
// in front, as does each of its lines that begins so. It shows nothing
// and is no formula's first character. An operator alone ("+", "-", "%",
// "=", the operation column's cells) starts no formula and stays as it
// is, so that the column works in formulas (=SUMIF(C2:C40;"+";D2:D40)).
std::string formulaSafe(std::string_view text);

} // namespace valkalk
