// SPDX-License-Identifier: GPL-3.0-or-later
// A tape's lines read as the spreadsheets' table, row by row.
#pragma once

#include "tape/tape_rows.h"

#include <cstdint>
#include <string>
#include <vector>

namespace valkalk::test {

inline std::vector<TapeRow> rowsOf(const std::vector<std::string>& lines)
{
    TapeRows reader(static_cast<std::int64_t>(lines.size()), [&](std::int64_t i) { return lines[static_cast<size_t>(i)]; });
    std::vector<TapeRow> rows;
    for (TapeRow row; reader.next(row);) rows.push_back(row);
    return rows;
}

} // namespace valkalk::test
