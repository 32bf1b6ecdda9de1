// SPDX-License-Identifier: GPL-3.0-or-later
// The tape as a table of data: the kind, operation, amount and format of
// every line the calculator and the journal write; calculations of "+" and
// "-" that add up, on a tape made with the buttons and on the same journal
// read back; the CSV's bytes and its guard against formulas; a workbook's
// sheet name, its text made XML, and the read-back that keeps a workbook
// that is not whole from taking the chosen name. (The files themselves
// are read back by real spreadsheet programs in the window's tests.)
#include "common/byte_sink.h"
#include "support/scenario.h"
#include "tape/tape_csv.h"
#include "tape/tape_rows.h"
#include "tape/tape_xlsx.h"
#include "tape/xml_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>

using namespace valkalk;
using namespace valkalk::test;

namespace {

std::vector<TapeRow> rowsOf(const std::vector<std::string>& lines)
{
    TapeRows reader(static_cast<std::int64_t>(lines.size()), [&](std::int64_t i) { return lines[static_cast<size_t>(i)]; });
    std::vector<TapeRow> rows;
    for (TapeRow row; reader.next(row);) rows.push_back(row);
    return rows;
}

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

namespace {

// The sums a bookkeeper takes of a tape's rows. In every calculation of
// "+" and "-" only, the postings and a sum taken back in add up to its
// result; so over the whole tape they add up to those results; and an
// entry whose calculation reached no result counts in no sum.
struct Sums {
    int results = 0, additive = 0; // results, and those of "+" and "-" only
    double postings = 0, additiveResults = 0;
    std::string broken; // the first rule broken, or empty
};

Sums sumsOf(const std::vector<std::string>& tape)
{
    Sums s;
    double sum = 0;
    bool additive = true;
    auto fail = [&](const TapeRow& r, const std::string& what) {
        if (s.broken.empty()) s.broken = "line " + std::to_string(r.line) + ": " + what;
    };
    std::optional<TapeRow> open; // the first counted entry of the calculation under way
    for (const TapeRow& r : rowsOf(tape)) {
        switch (r.kind) {
        case TapeLineKind::Posting:
        case TapeLineKind::SumBackIn:
            sum += *r.amount;
            if (!open) open = r;
            break;
        case TapeLineKind::Factor:
        case TapeLineKind::Divisor:
        case TapeLineKind::Base:
        case TapeLineKind::Percent: additive = false; break;
        case TapeLineKind::Note:
            if (open) fail(*open, "counted, but its calculation was left");
            sum = 0, additive = true, open.reset();
            break;
        case TapeLineKind::Result:
            ++s.results;
            if (additive) {
                ++s.additive;
                if (std::fabs(sum - *r.amount) > 1e-9 * std::max(1.0, std::fabs(sum)))
                    fail(r, "the entries sum to " + std::to_string(sum) + ", the result is " + std::to_string(*r.amount));
                s.postings += sum;
                s.additiveResults += *r.amount;
            }
            sum = 0, additive = true, open.reset();
            break;
        default: break;
        }
    }
    if (open) fail(*open, "counted, but its calculation reached no result");
    return s;
}

} // namespace

TEST(TapeRows, CalculationsOfPlusAndMinusAddUp)
{
    Harness h;
    h.start();
    h.run("5 + 3 C"); // "Ikke fullført"
    h.run("1 2 . 5 + 7 . 2 5 - 1 9 . 7 5 + 1 0 0 = Ins + 5 0 = Ins + 5 0 - 5 0 0 = Ins + 3 0 =");
    h.run("7 / 3 = Ins + 1 = 5 + 2 + Del 3 = 1 1 0 x 3 = 2 0 0 % 5 = Ins + 4 . 5 = click:Command12 9 - 1 . 2 5 =");
    for (bool readBack : {false, true}) {
        if (readBack) h.run("click:Command10");
        const Sums s = sumsOf(h.tape());
        EXPECT_EQ(s.broken, "") << readBack;
        EXPECT_EQ(s.results, 11) << readBack;
        EXPECT_EQ(s.additive, 8) << readBack; // all but x, / and %
    }
}

// A bookkeeper's days at random: calculations of "+" and "-" (begun with
// "Sum inn igjen" or not, with a posting taken back by Del, a stamp, the
// percent key pressed on a later entry), percentages (closed before their
// digits, left with "C", or left open), products, "+" and the percent key
// pressed after a result, calculations left with "C" and the day ending
// in the middle of one; buttons and keys mixed. On the tape as the window
// shows it and on the journal read back, every sum holds.
//
// Not typed, as the tape cannot tell them: the button's "=" right after
// an operator (or "Sum inn igjen") repeats the entry, and "=" on a
// calculation's lone entry closes it without a result, neither with a
// line of its own; "C" after "Sum inn igjen" keeps the sum as the running
// total while the tape notes the calculation as left; Del after a "-"
// entry subtracts it once more (it takes back an addition).
TEST(TapeRows, EveryDaysSumsAddUp)
{
    std::mt19937 rng(20260501);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    auto chance = [&](int percent) { return pick(100) < percent; };
    for (int day = 0; day < 150; ++day) {
        std::string keys;
        auto add = [&](const std::string& k) { keys += k + " "; };
        auto digit = [&](int d) { add(chance(50) ? std::to_string(d) : "key:numpad" + std::to_string(d)); };
        // An entry of at most two decimals, as the tape holds it whole.
        auto entry = [&](bool deadPercent) {
            const int whole = 1 + pick(4);
            for (int i = 0; i < whole; ++i) {
                digit(i == 0 ? 1 + pick(9) : pick(10));
                if (deadPercent && i == 0) add(chance(50) ? "%" : "key:back");
            }
            if (chance(30)) {
                add(chance(50) ? "." : "key:decimal");
                for (int i = 1 + pick(2); i > 0; --i) digit(pick(10));
            }
        };
        auto plusOrMinus = [&] {
            static const char* const ops[] = {"+", "-", "key:add", "key:subtract"};
            const int op = pick(4);
            add(ops[op]);
            return op % 2 == 0;
        };
        auto equals = [&] { add(chance(50) ? "=" : "key:control"); };
        bool closed = false; // the last calculation ended with "="
        for (int calculations = 2 + pick(8); calculations > 0; --calculations) {
            const bool last = calculations == 1;
            const int form = pick(10);
            bool backIn = false;
            if (closed && chance(20)) add(chance(50) ? "+" : "key:add"); // does nothing after "="
            if (chance(10)) add("click:Command12");
            if (form < 6) {
                backIn = closed && chance(40);
                if (backIn)
                    add(chance(50) ? "Ins" : "key:insert");
                else
                    entry(false);
                for (int n = 1 + pick(4); n > 0; --n) {
                    const bool added = plusOrMinus();
                    entry(n > 1 && chance(20));
                    // Del takes back an entry that was added, as the tips
                    // say: "+", then Del.
                    if (n > 1 && added && chance(20)) {
                        plusOrMinus();
                        add(chance(50) ? "Del" : "key:del");
                        entry(false);
                    }
                }
            } else if (form < 9) {
                backIn = closed && chance(30);
                if (backIn)
                    add(chance(50) ? "Ins" : "key:insert");
                else if (!closed || chance(80))
                    entry(false); // else the percent of no entry, whose base is 0
                add(chance(50) ? "%" : "key:back");
                for (int n = pick(3); n > 0; --n) digit(pick(10));
            } else {
                entry(false);
                add(chance(50) ? "x" : "key:multiply");
                entry(false);
            }
            closed = false;
            if (!backIn && chance(10)) {
                add(chance(50) ? "C" : "key:home");
            } else if (!last || chance(50)) {
                equals();
                closed = true;
            }
        }
        Harness h;
        h.start();
        h.run(keys);
        for (bool readBack : {false, true}) {
            if (readBack) h.run("click:Command10");
            const Sums s = sumsOf(h.tape());
            EXPECT_EQ(s.broken, "") << (readBack ? "read back: " : "") << keys;
            EXPECT_NEAR(s.postings, s.additiveResults, 1e-6) << keys;
        }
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
        {"a\xED\xA0\x80" "b\xEF\xBF\xBE" "c", 1, "a_b_c"}, // a lone surrogate, U+FFFE: no characters
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(sheetNameFor(c.journal, c.part), c.sheet) << c.journal;
}

TEST(TapeXlsx, TextIsMadeWellFormedXml)
{
    const std::string fffd = "\xEF\xBF\xBD";
    // clang-format off
    const struct {
        std::string text, cell, plain;
    } cases[] = {
        {"postering", "postering", "postering"},
        {"Beløp € 😀", "Beløp € 😀", "Beløp € 😀"},
        {"<a> & ]]> \"q\"", "&lt;a&gt; &amp; ]]&gt; \"q\"", "&lt;a&gt; &amp; ]]&gt; &quot;q&quot;"},
        {"a\x01" "b\x1F" "\x7F", "a_x0001_b_x001F_\x7F", "a" + fffd + "b" + fffd + "\x7F"},
        {std::string("x\0y", 3), "x_x0000_y", "x" + fffd + "y"},
        {"\t\n\r", "\t\n_x000D_", "\t\n" + fffd},
        {"\xEF\xBF\xBE\xEF\xBF\xBF", "_xFFFE__xFFFF_", fffd + fffd},
        {"\xED\xA0\x80", fffd + fffd + fffd, fffd + fffd + fffd},                  // a lone surrogate
        {"\xC0\xAF\xC3", fffd + fffd + fffd, fffd + fffd + fffd},                  // overlong, cut short
        {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd, fffd + fffd + fffd + fffd}, // past U+10FFFF
        {"_x0041_ _x41_ _X41_ _x_ _xg_", "_x005F_x0041_ _x005F_x41_ _X41_ _x_ _xg_", "_x0041_ _x41_ _X41_ _x_ _xg_"},
    };
    // clang-format on
    for (const auto& c : cases) {
        std::string cell, plain;
        appendXml(cell, c.text, XmlText::Cell);
        appendXml(plain, c.text, XmlText::Plain);
        EXPECT_EQ(cell, c.cell) << c.text;
        EXPECT_EQ(plain, c.plain) << c.text;
    }
}

namespace {

// A short tape of every kind of line, two sheets of three rows.
std::vector<TapeRow> everyKind()
{
    return rowsOf({"  Kl: 14:05:09", "+000012.50", "-000019.75", dashes, "= -7.25", dashes, "x000002.00", "5%", "Ikke fullført"});
}

std::string workbookOf(const std::vector<TapeRow>& rows, TapeWorkbook::Options options = {.rowsPerSheet = 3})
{
    StringSink sink;
    TapeWorkbook book(sink, "forste.dad", options);
    for (const TapeRow& r : rows) book.add(r);
    EXPECT_TRUE(book.finish());
    return sink.bytes;
}

// A sink that takes so many bytes and no more: a disk that fills up.
struct FullDisk : ByteSink {
    explicit FullDisk(size_t room) : room(room) {}
    bool write(std::string_view b) override
    {
        if (b.size() > room - held.size()) return false;
        held.append(b);
        return true;
    }
    bool readBack(std::uint64_t offset, char* into, std::size_t size) override
    {
        return offset <= held.size() && size <= held.size() - offset && held.copy(into, size, offset) == size;
    }
    std::uint64_t written() const override { return held.size(); }
    size_t room;
    std::string held;
};

bool readsBackWhole(std::string bytes, const std::vector<std::int64_t>& rowsBySheet)
{
    StringSink sink;
    sink.bytes = std::move(bytes);
    return wholeWorkbook(sink, rowsBySheet);
}

} // namespace

// What finish() reads back is what the readers need whole: every sheet
// there, inflating to its end with every row written to it. Whatever a
// failed write or a damaged disk took away, the check says no.
TEST(TapeXlsx, TheReadBackTakesOnlyAWholeWorkbook)
{
    const std::vector<TapeRow> rows = everyKind();
    const std::vector<std::int64_t> sheets = {4, 4, 4}; // header included
    const std::string book = workbookOf(rows);
    EXPECT_TRUE(readsBackWhole(book, sheets));
    EXPECT_TRUE(readsBackWhole(workbookOf(rows, {.rowsPerSheet = 3, .zip64From = 0}), sheets)); // in ZIP64 records
    EXPECT_FALSE(readsBackWhole(book, {4, 4, 5}));                                              // a row short
    EXPECT_FALSE(readsBackWhole(book, {4, 4, 4, 1}));                                           // a sheet short
    EXPECT_FALSE(readsBackWhole(book.substr(0, book.size() - 1), sheets));                      // its end cut off
    EXPECT_FALSE(readsBackWhole(book.substr(0, book.size() / 2), sheets));
    // A byte of the first sheet's deflated rows turned.
    std::string damaged = book;
    damaged[30 + std::string("xl/worksheets/sheet1.xml").size() + 40] ^= 0x55;
    EXPECT_FALSE(readsBackWhole(damaged, sheets));

    // A disk that fills at any point: finish() says so.
    for (size_t room : {size_t(0), size_t(100), book.size() / 2, book.size() - 22, book.size() - 1}) {
        FullDisk disk(room);
        TapeWorkbook workbook(disk, "forste.dad", {.rowsPerSheet = 3});
        for (const TapeRow& r : rows) workbook.add(r);
        EXPECT_FALSE(workbook.finish()) << room;
    }
    FullDisk roomEnough(book.size());
    TapeWorkbook workbook(roomEnough, "forste.dad", {.rowsPerSheet = 3});
    for (const TapeRow& r : rows) workbook.add(r);
    EXPECT_TRUE(workbook.finish());
}
