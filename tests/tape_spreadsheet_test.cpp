// SPDX-License-Identifier: GPL-3.0-or-later
// The tape as a table of data, from the window: calculations of "+" and
// "-" that add up, on a tape made with the buttons and on the same journal
// read back; a workbook's sheet name. (Each line's row and the CSV's bytes
// are in tape_rows_test.cpp; the files themselves are read back by a real
// spreadsheet program in the window's tests.)
#include "support/scenario.h"
#include "support/tape_table.h"
#include "tape/tape_rows.h"
#include "tape/tape_xlsx.h"

#include <gtest/gtest.h>

using namespace valkalk;
using namespace valkalk::test;

// In every calculation of "+" and "-" only, the postings and a sum taken
// back in add up to its result: on a tape made with the buttons, and on
// its journal read back, where Del's blank and the records differ.
TEST(TapeRows, CalculationsOfPlusAndMinusAddUp)
{
    Harness h;
    h.start();
    h.run("5 + 3 C"); // "Ikke fullført"
    h.run("1 2 . 5 + 7 . 2 5 - 1 9 . 7 5 + 1 0 0 = Ins + 5 0 = Ins + 5 0 - 5 0 0 = Ins + 3 0 =");
    h.run("7 / 3 = Ins + 1 = 5 + 2 + Del 3 = 1 1 0 x 3 = 2 0 0 % 5 = Ins + 4 . 5 = click:Command12 9 - 1 . 2 5 =");
    for (bool readBack : {false, true}) {
        if (readBack) h.run("click:Command10");
        const std::vector<std::string> tape = h.tape();
        double sum = 0;
        bool additive = true;
        int checked = 0, results = 0;
        for (const TapeRow& r : rowsOf(tape)) {
            switch (r.kind) {
            case TapeLineKind::Posting:
            case TapeLineKind::SumBackIn: sum += *r.amount; break;
            case TapeLineKind::Factor:
            case TapeLineKind::Divisor:
            case TapeLineKind::Base:
            case TapeLineKind::Percent: additive = false; break;
            case TapeLineKind::Note: sum = 0, additive = true; break;
            case TapeLineKind::Result:
                ++results;
                if (additive) {
                    EXPECT_NEAR(sum, *r.amount, 1e-9) << "line " << r.line << (readBack ? ", read back" : "");
                    ++checked;
                }
                sum = 0, additive = true;
                break;
            default: break;
            }
        }
        EXPECT_EQ(results, 11) << readBack;
        EXPECT_EQ(checked, 8) << readBack; // all but x, / and %
    }
}

TEST(TapeXlsx, ASheetIsNamedAfterTheJournal)
{
    // clang-format off
    const struct {
        const char* journal;
        int part;
        const char* sheet;
    } cases[] = {
        {"forste.dad", 1, "forste.dad"},
        {"første.dad", 1, "første.dad"},
        {"a[b]c:d*e?f/g\\h.dad", 1, "a_b_c_d_e_f_g_h.dad"},
        {"'sitat'", 1, "_sitat_"},
        {"", 1, "Strimmel"},
        {"History", 1, "History_"},
        {"en journal med et svært langt navn.dad", 1, "en journal med et svært langt n"}, // 31 characters
        {"en journal med et svært langt navn.dad", 2, "en journal med et svært lan (2)"},
        {"forste.dad", 12, "forste.dad (12)"},
        {"ab\x01" "c", 1, "ab_c"},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(sheetNameFor(c.journal, c.part), c.sheet) << c.journal;
}
