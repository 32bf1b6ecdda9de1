// SPDX-License-Identifier: GPL-3.0-or-later
// The tape as a table of data: the kind, operation, amount and format of
// every line the calculator and the journal write, and the CSV's bytes and
// its guard against formulas.
#include "support/tape_table.h"
#include "tape/tape_csv.h"
#include "tape/tape_rows.h"

#include <gtest/gtest.h>

using namespace valkalk;
using namespace valkalk::test;

namespace {

// A row as a line of text, to compare tables at a glance.
std::string shown(const TapeRow& r)
{
    std::string s = std::to_string(r.line) + " " + kindName(r.kind) + " " + r.operation;
    if (r.amount) s += " " + std::to_string(*r.amount) + " " + r.numberFormat;
    if (!r.text.empty()) s += " [" + r.text + "]";
    return s;
}

const std::string dashes(24, '-');

} // namespace

TEST(TapeRows, EachLineGetsItsKindOperationAmountAndFormat)
{
    // clang-format off
    const struct {
        const char* what;
        std::vector<std::string> lines;
        std::vector<std::string> rows;
    } cases[] = {
        {"12.5 + 7.25 - 19.75 + 100 =, Ins + 50 =",
         {"+000012.50", "+000007.25", "-000019.75", "+000100.00", dashes, "= 100", dashes,
          "+000100.00", "+000050.00", dashes, "= 150", dashes},
         {"1 postering + 12.500000 #,##0.00", "2 postering + 7.250000 #,##0.00", "3 postering - -19.750000 #,##0.00",
          "4 postering + 100.000000 #,##0.00", "5 strek ", "6 resultat = 100.000000 #,##0.00", "7 strek ",
          "8 inn igjen + 100.000000 #,##0.00", "9 postering + 50.000000 #,##0.00", "10 strek ",
          "11 resultat = 150.000000 #,##0.00", "12 strek "}},
        // Factors, divisors and their results hide no digit; a sum taken
        // back in is the result itself, not its two decimals on the tape.
        {"110 x 3 =, 7 / 3 =, Ins + 1 =",
         {"+000110.00", "x000003.00", dashes, "= 330", dashes, "+000007.00", "/000003.00", dashes, "= 2.3333333333", dashes,
          "+000002.33", "+000001.00", dashes, "= 3.3333333333", dashes},
         {"1 postering + 110.000000 #,##0.00", "2 faktor x 3.000000 #,##0", "3 strek ", "4 resultat = 330.000000 #,##0",
          "5 strek ", "6 postering + 7.000000 #,##0.00", "7 divisor / 3.000000 #,##0", "8 strek ",
          "9 resultat = 2.333333 #,##0.0000000000", "10 strek ", "11 inn igjen + 2.333333 #,##0.0000000000",
          "12 postering + 1.000000 #,##0.00", "13 strek ", "14 resultat = 3.333333 #,##0.0000000000", "15 strek "}},
        {"200 % 12.5 =, on the tape and as the journal holds it",
         {"+000200.00", "12.5%", dashes, "= 25", dashes,
          "+000200.00          ", "12.5%               ", "-----------------   ", "25                  ", "-----------------   "},
         {"1 grunnlag + 200.000000 #,##0.00", "2 prosent % 12.500000 #,##0.0", "3 strek ", "4 resultat = 25.000000 #,##0",
          "5 strek ", "6 grunnlag + 200.000000 #,##0.00", "7 prosent % 12.500000 #,##0.0", "8 strek ",
          "9 resultat = 25.000000 #,##0", "10 strek "}},
        // A percent of a negative sum taken back in, read back: its result
        // after the opening dash line is no "-" entry.
        {"-200 Ins % 5 =, read back",
         {"= -200", dashes, "+-000200.00", "5%", "-----------------", "-10", "-----------------"},
         {"1 resultat = -200.000000 #,##0.00", "2 strek ", "3 grunnlag + -200.000000 #,##0.00", "4 prosent % 5.000000 #,##0",
          "5 strek ", "6 resultat = -10.000000 #,##0", "7 strek "}},
        // Del's blank record gives no row; text keeps what it holds.
        {"stamps, notes and a blanked record",
         {"  Kl: 14:05:09", "  Dat:08-01-2026", "Ikke fullført       ", std::string(20, ' '), " =1+1", "+abc", "5 %"},
         {"1 klokkeslett  [Kl: 14:05:09]", "2 dato  [Dat:08-01-2026]", "3 merknad  [Ikke fullført]", "5 merknad  [ =1+1]",
          "6 merknad  [+abc]", "7 merknad  [5 %]"}},
        {"an entry with no operator pending, a huge one",
         {" 000007.00", "+10000000000000000.00", dashes, "= 1E+16", dashes},
         {"1 postering + 7.000000 #,##0.00", "2 postering + 10000000000000000.000000 #,##0.00", "3 strek ",
          "4 resultat = 10000000000000000.000000 #,##0.00", "5 strek "}},
        // An entry whose calculation reached no result counts in no sum: one
        // left with "C", one still open at the tape's end, a base whose
        // percent never came.
        {"5 + C, read back; 5 - 3 + and a stamp at the end",
         {"+000005.00", "Ikke fullført", "+000005.00", "-000003.00", "  Kl: 10:00:00"},
         {"1 ufullført + 5.000000 #,##0.00", "2 merknad  [Ikke fullført]", "3 ufullført + 5.000000 #,##0.00",
          "4 ufullført - -3.000000 #,##0.00", "5 klokkeslett  [Kl: 10:00:00]"}},
        {"200 % 5 =, Ins % 2 5 =, then 554.4 % as the day ends",
         {"+000200.00", "5%", dashes, "= 10", dashes, "+000010.00", "25%", dashes, "= 2.5", dashes, "+000554.40"},
         {"1 grunnlag + 200.000000 #,##0.00", "2 prosent % 5.000000 #,##0", "3 strek ", "4 resultat = 10.000000 #,##0",
          "5 strek ", "6 grunnlag + 10.000000 #,##0.00", "7 prosent % 25.000000 #,##0", "8 strek ",
          "9 resultat = 2.500000 #,##0.0", "10 strek ", "11 ufullført + 554.400000 #,##0.00"}},
        {"the same day read back",
         {"+000200.00", "5% ", "-----------------", "10", "-----------------", "+000010.00", "25%",
          "-----------------", "2.5", "-----------------", "+000554.40"},
         {"1 grunnlag + 200.000000 #,##0.00", "2 prosent % 5.000000 #,##0", "3 strek ", "4 resultat = 10.000000 #,##0",
          "5 strek ", "6 grunnlag + 10.000000 #,##0.00", "7 prosent % 25.000000 #,##0", "8 strek ",
          "9 resultat = 2.500000 #,##0.0", "10 strek ", "11 ufullført + 554.400000 #,##0.00"}},
        // "=" before any digit of the percentage: on the tape the base alone
        // before "= 0"; in the journal row 2's "0" where the percent stands.
        {"300 % =, on the tape and read back",
         {"+000300.00", dashes, "= 0", dashes, "+000300.00", "0", "-----------------", "0", "-----------------"},
         {"1 grunnlag + 300.000000 #,##0.00", "2 strek ", "3 resultat = 0.000000 #,##0", "4 strek ",
          "5 grunnlag + 300.000000 #,##0.00", "6 prosent % 0.000000 #,##0", "7 strek ", "8 resultat = 0.000000 #,##0",
          "9 strek "}},
    };
    // clang-format on
    for (const auto& c : cases) {
        std::vector<std::string> got;
        for (const TapeRow& r : rowsOf(c.lines)) got.push_back(shown(r));
        EXPECT_EQ(got, c.rows) << c.what;
    }
}

TEST(TapeCsv, FormulaStartersGetAWordJoiner)
{
    const std::string wj = "\u2060";
    // clang-format off
    const struct {
        const char* text;
        std::string safe;
    } cases[] = {
        {"Kl: 14:05:09", "Kl: 14:05:09"},
        {"Ikke fullført", "Ikke fullført"},
        {"a=b", "a=b"},
        {"x", "x"},
        {"", ""},
        {"=1+1", wj + "=1+1"},
        {"+", "+"}, // an operator alone starts no formula
        {"-", "-"},
        {"%", "%"},
        {"=", "="},
        {"+ ", wj + "+ "},
        {"==", wj + "=="},
        {"@SUM(A1)", wj + "@SUM(A1)"},
        {"|calc", wj + "|calc"},
        {"\t=1", wj + "\t=1"},
        {"\r=1", wj + "\r" + wj + "=1"},
        {"   =1", wj + "   =1"},                  // after blanks
        {"\u00A0\u3000=1", wj + "\u00A0\u3000=1"}, // after other blanks
        {"\uFF1D1+1", wj + "\uFF1D1+1"},           // full-width
        {"\uFF0B1", wj + "\uFF0B1"},
        {"\uFF0D1", wj + "\uFF0D1"},
        {"\uFF20x", wj + "\uFF20x"},
        {"\uFE661", wj + "\uFE661"},               // small form
        {"\u22121", wj + "\u22121"},               // minus sign
        {"a\nb", wj + "a\nb"},                     // any line break
        {"a\n=1+1", wj + "a\n" + wj + "=1+1"},     // and a line of its own that starts one
        {"a\r\n -1", wj + "a\r\n" + wj + " -1"},
        {"\u2060=1", "\u2060=1"},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(formulaSafe(c.text), c.safe) << c.text;
}

TEST(TapeCsv, TheFileIsTheNorwegianLayoutOfTheRows)
{
    const std::vector<std::string> tape = {"  Kl: 14:05:09", "+000012.50", "-000019.75", dashes, "= -7.25",
                                           dashes,           "\"a\";b",    "x000002.00", "5%"};
    std::string file = tapeCsvHead();
    for (const TapeRow& r : rowsOf(tape)) file += tapeCsvRow(r);
    EXPECT_EQ(file, "\xEF\xBB\xBF"
                    "Linje;Type;Regneart;Beløp;Tekst\r\n"
                    "1;\"klokkeslett\";;;\"Kl: 14:05:09\"\r\n"
                    "2;\"postering\";\"+\";12,5;\r\n"
                    "3;\"postering\";\"-\";-19,75;\r\n"
                    "4;\"strek\";;;\r\n"
                    "5;\"resultat\";\"=\";-7,25;\r\n"
                    "6;\"strek\";;;\r\n"
                    "7;\"merknad\";;;\"\"\"a\"\";b\"\r\n"
                    "8;\"faktor\";\"x\";2;\r\n"
                    "9;\"prosent\";\"%\";5;\r\n");
}
