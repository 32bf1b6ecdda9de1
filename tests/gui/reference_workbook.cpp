// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/reference_workbook.h"

#include "tape/tape_xlsx.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <xlsxwriter.h>

namespace valkalk::test {

namespace {

// Estimates how many characters an amount takes up in its cell. A format with an exponent counts
// as its own length; otherwise sign, whole digits, thousands separators, decimal point and
// decimals are added up. For -1234.5 in "#,##0.00" that is 1 + 4 + 1 + 3 = 9, as in "-1,234.50".
double shownWidth(double value, const std::string& format)
{
    if (format.find('E') != std::string::npos) return static_cast<double>(format.size());
    const size_t point = format.find('.');
    const double decimals = point == std::string::npos ? 0 : static_cast<double>(format.size() - point - 1);
    const double magnitude = std::fabs(value);
    // Below 10 the logarithm is passed over: it would be negative for fractions and infinite for
    // zero, yet one whole digit still shows.
    const double whole = magnitude < 10 ? 1 : std::floor(std::log10(magnitude)) + 1;
    return (value < 0 ? 1 : 0) + whole + std::floor((whole - 1) / 3) + (decimals > 0 ? decimals + 1 : 0);
}

double shownWidth(const std::string& text)
{
    // UTF-8 continuation bytes are left out, so "Beløp" counts 5 although it holds 6 bytes.
    return static_cast<double>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

} // namespace

bool writeReferenceWorkbook(const std::string& path, const std::string& journal, const std::vector<TapeRow>& rows,
                            std::int64_t rowsPerSheet)
{
    lxw_workbook_options options {};
    // In this mode libxlsxwriter keeps only the current row in memory, so rows must be written
    // from the top down.
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
    if (!book) return false;
    lxw_format* header = workbook_add_format(book);
    format_set_bold(header);
    lxw_doc_properties properties {};
    std::string title = journal;
    properties.title = title.data();
    properties.author = const_cast<char*>("valkalk");
    workbook_set_properties(book, &properties);
    std::map<std::string, lxw_format*> formats;
    constexpr auto columns = static_cast<lxw_col_t>(tapeColumns.size());

    lxw_worksheet* sheet = nullptr;
    double widths[columns] {};
    std::int64_t onSheet = 0;
    int sheets = 0;
    auto endSheet = [&] {
        for (lxw_col_t c = 0; c < columns; ++c) worksheet_set_column(sheet, c, c, widths[c] + 2, nullptr);
    };
    auto startSheet = [&] {
        sheet = workbook_add_worksheet(book, sheetNameFor(journal, ++sheets).c_str());
        for (lxw_col_t c = 0; c < columns; ++c) {
            worksheet_write_string(sheet, 0, c, tapeColumns[c], header);
            widths[c] = shownWidth(tapeColumns[c]) + 1;
        }
        worksheet_freeze_panes(sheet, 1, 0);
        onSheet = 0;
    };
    startSheet();
    for (const TapeRow& row : rows) {
        // Tested before a row is written, so a new sheet starts only when a row needs it: 30 rows
        // at 12 a sheet give 12, 12 and 6.
        if (onSheet == rowsPerSheet) {
            endSheet();
            startSheet();
        }
        // Counted up first, because row 0 holds the header.
        const auto r = static_cast<lxw_row_t>(++onSheet);
        auto text = [&](lxw_col_t c, const std::string& s) {
            if (s.empty()) return;
            worksheet_write_string(sheet, r, c, s.c_str(), nullptr);
            widths[c] = std::max(widths[c], shownWidth(s));
        };
        worksheet_write_number(sheet, r, 0, static_cast<double>(row.line), nullptr);
        widths[0] = std::max(widths[0], static_cast<double>(std::to_string(row.line).size()));
        text(1, kindName(row.kind));
        text(2, row.operation);
        if (row.amount) {
            // The map's slot is null the first time a number format is met; later rows reuse the
            // format made then.
            lxw_format*& f = formats[row.numberFormat];
            if (!f) {
                f = workbook_add_format(book);
                format_set_num_format(f, row.numberFormat.c_str());
            }
            worksheet_write_number(sheet, r, 3, *row.amount, f);
            widths[3] = std::max(widths[3], shownWidth(*row.amount, row.numberFormat));
        }
        text(4, row.text);
    }
    // The loop ends only full sheets, so the last one gets its column widths here, even when there
    // were no rows.
    endSheet();
    return workbook_close(book) == LXW_NO_ERROR;
}

} // namespace valkalk::test
