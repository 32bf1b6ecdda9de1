// SPDX-License-Identifier: GPL-3.0-or-later
// The tape as a spreadsheet: every kind of line the calculator and the
// journal write, its row, and a tape whose postings sum to its result.
#include "support/csv.h"
#include "support/scenario.h"
#include "tape/tape_csv.h"
#include "tape/tape_menu.h"

#include <gtest/gtest.h>

using namespace valkalk;
using namespace valkalk::test;

TEST(TapeCsv, EachKindOfLineBecomesItsRow)
{
    // clang-format off
    const struct {
        const char* line;
        const char* row;
    } rows[] = {
        {"+000012.50", "\"'+000012.50\";postering;12,5\r\n"},
        {"-000005.00", "\"'-000005.00\";postering;-5\r\n"},
        {"+-00005.00", "\"'+-00005.00\";postering;-5\r\n"},
        {"x000002.00", "\"x000002.00\";postering;2\r\n"},
        {"/000004.00", "\"/000004.00\";postering;4\r\n"},
        {" 000007.00", "\" 000007.00\";postering;7\r\n"},
        {"+1234567.00", "\"'+1234567.00\";postering;1234567\r\n"},
        {"= 119.75", "\"'= 119.75\";resultat;119,75\r\n"},
        {"= -0.5", "\"'= -0.5\";resultat;-0,5\r\n"},
        {"= 1E+16", "\"'= 1E+16\";resultat;1E+16\r\n"},
        {"10                  ", "\"10\";resultat;10\r\n"}, // a percent block's amount, read back
        {"5%", "\"5%\";prosent;5\r\n"},
        {"12.5% ", "\"12.5%\";prosent;12,5\r\n"},
        {"  Kl: 14:05:09", "\"  Kl: 14:05:09\";klokkeslett;\r\n"},
        {"  Dat:01-08-2026", "\"  Dat:01-08-2026\";dato;\r\n"},
        {"------------------------", "\"'------------------------\";merknad;\r\n"},
        {"Ikke fullført       ", "\"Ikke fullført\";merknad;\r\n"},
        {"                    ", "\"\";merknad;\r\n"},
        // Whatever a journal holds stays text, never a formula.
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\";merknad;\r\n"},
        {"@SUM(A1)", "\"'@SUM(A1)\";merknad;\r\n"},
        {"+abc", "\"'+abc\";merknad;\r\n"},
        {"a;b", "\"a;b\";merknad;\r\n"},
    };
    // clang-format on
    for (const auto& r : rows) EXPECT_EQ(tapeCsvRow(r.line), r.row) << r.line;
}

TEST(TapeCsv, ThePostingsOfATapeSumToItsResult)
{
    Harness h;
    RecordingTapeOutput paper;
    h.start();
    h.w->tapeMenu.output = &paper;
    h.run("1 2 . 5 0 + 7 . 2 5 + 1 0 0 =");
    h.w->tapeMenu.save();
    ASSERT_EQ(paper.jobs.size(), 1u);
    std::string file = tapeCsvHead();
    for (const std::string& line : paper.jobs[0].lines) file += tapeCsvRow(line);

    EXPECT_EQ(file.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(file.substr(3, 19), "Linje;Type;Beløp\r\n");
    const auto rows = parseCsv(file.substr(3));
    ASSERT_EQ(rows.size(), 8u);
    double postings = 0;
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 3u);
        if (row[1] == "postering") postings += commaNumber(row[2]);
    }
    EXPECT_DOUBLE_EQ(postings, 119.75);
    EXPECT_EQ(rows[1], (std::vector<std::string> {h.stamp(), "klokkeslett", ""}));
    EXPECT_EQ(rows[2], (std::vector<std::string> {"'+000012.50", "postering", "12,5"}));
    EXPECT_EQ(rows[6], (std::vector<std::string> {"'= 119.75", "resultat", "119,75"}));
    EXPECT_EQ(rows[5][1], "merknad");
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), std::count(file.begin(), file.end(), '\r'));
}
