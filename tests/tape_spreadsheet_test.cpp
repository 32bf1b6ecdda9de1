// SPDX-License-Identifier: GPL-3.0-or-later
// The tape as a table of data: calculations of "+" and "-" that add up, on a tape made with the buttons
// and on the same journal read back; a workbook's sheet name, its text made
// XML, and the read-back that keeps a workbook that is not whole from taking
// the chosen name. (Each line's row and the CSV's bytes are in
// tape_rows_test.cpp; the files themselves are read back by real
// spreadsheet programs in the window's tests.)
#include "common/byte_sink.h"
#include "support/scenario.h"
#include "support/tape_table.h"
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

const std::string dashes(24, '-');

} // namespace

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
