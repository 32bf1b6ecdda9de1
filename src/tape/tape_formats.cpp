// SPDX-License-Identifier: GPL-3.0-or-later
#include "tape/tape_formats.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace valkalk {

namespace {

// The workbook before the CSV: every office suite opens it right. The CSV
// is the Norwegian layout, and says so.
// clang-format off
const std::array formats {
    TapeFormat {"pdf", "PDF-dokument (*.pdf)", "PDF (.pdf)", nullptr},
    TapeFormat {"txt", "Ren tekst (*.txt)", "ren tekst (.txt)", textTapeWriter},
    TapeFormat {"xlsx", "Regneark (Excel) (*.xlsx)", "regneark (.xlsx)", workbookTapeWriter},
    TapeFormat {"csv", "Regneark, norsk format (CSV) (*.csv)", "regneark i norsk format (.csv)", csvTapeWriter},
};
// clang-format on

} // namespace

std::span<const TapeFormat> tapeFormats() { return formats; }

const TapeFormat* tapeFormatFor(std::string_view suffix)
{
    std::string lower(suffix);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const TapeFormat& f : formats)
        if (lower == f.suffix) return &f;
    return nullptr;
}

std::string onlySavedAs()
{
    std::string text = "Strimmelen lagres bare som ";
    for (size_t i = 0; i < formats.size(); ++i) {
        if (i > 0) text += i + 1 == formats.size() ? " eller " : ", ";
        text += formats[i].named;
    }
    return text + ".";
}

} // namespace valkalk
