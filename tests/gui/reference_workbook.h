// SPDX-License-Identifier: GPL-3.0-or-later
// The tape's rows written as a workbook by libxlsxwriter, as the program
// wrote them before it wrote its workbooks itself: the reference its own
// workbook is held against, cell for cell, by the readers.
#pragma once

#include "tape/tape_rows.h"

#include <cstdint>
#include <string>
#include <vector>

namespace valkalk::test {

bool writeReferenceWorkbook(const std::string& path, const std::string& journal, const std::vector<TapeRow>& rows,
                            std::int64_t rowsPerSheet);

} // namespace valkalk::test
