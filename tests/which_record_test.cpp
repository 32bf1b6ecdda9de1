// SPDX-License-Identifier: GPL-3.0-or-later
// No command touches a record the user did not mean: a name stands for
// one file for the whole run even where the folder holds it in two letter
// cases, and a counter without a number never sends a posting over an old
// record.
#include "support/scenario.h"

#include <gtest/gtest.h>

using namespace valkalk;
using namespace valkalk::test;

namespace {

using Files = std::map<std::string, std::string>;

struct TwoFilesRow {
    const char* what;
    Files files;        // in the folder before the first start
    const char* actions;
    Files written;      // what the actions leave in the files they write
    const char* field;  // shown at the next start
    const char* shows;
};

void PrintTo(const TwoFilesRow& r, std::ostream* os) { *os << r.what; }

class TwoFiles : public testing::TestWithParam<TwoFilesRow> {};

TEST_P(TwoFiles, WhatIsSavedIsWhatTheNextStartReads)
{
    const TwoFilesRow& row = GetParam();
    Harness h;
    for (const auto& [name, bytes] : row.files) h.dir.write(name, bytes);
    h.start();
    Files expected = h.dir.files();
    h.run(row.actions);
    for (const auto& [name, bytes] : row.written) expected[name] = bytes;
    EXPECT_EQ(h.dir.files(), expected) << "one file per name, and no third one";

    h.start(); // the next run
    EXPECT_EQ(h.text(row.field), row.shows);
    EXPECT_TRUE(h.boxes.unexpected.empty());
}

const std::string kl = rec("  Kl: 14:05:09");
const std::string blank10(10, ' ');

INSTANTIATE_TEST_SUITE_P(
    Rows, TwoFiles,
    testing::Values(
        TwoFilesRow {"the NKR rate",
                     {{"Nkrkurs.krs", "6.5       "}, {"nkrkurs.krs", "9.9       "}},
                     "type:Text13:7.25 yes click:Command16",
                     {{"Nkrkurs.krs", "7.25      "}, {"dkkurs.krs", blank10}, {"svkurs.krs", blank10},
                      {"eukurs.krs", blank10}, {"chfkurs.krs", blank10}, {"frikurs.krs", blank10}, {"Tkst.krs", blank10}},
                     "Text13",
                     "7.25      "},
        TwoFilesRow {"a journal typed in capitals",
                     {{"forste.dad", rec("+000001.00")}, {"FORSTE.DAD", rec("+000009.00") + rec("+000009.00")}},
                     "type:Combo1:FORSTE.DAD 5 + click:Command10",
                     {{"forste.dad", rec("+000001.00") + kl + rec("+000005.00")}},
                     "Text2",
                     "4"},
        TwoFilesRow {"a journal emptied under its capitals",
                     {{"forste.dad", rec("+000001.00")}, {"FORSTE.DAD", rec("+000009.00") + rec("+000009.00")}},
                     "type:Combo1:FORSTE.DAD yes click:Command11",
                     {{"forste.dad", ""}},
                     "Text2",
                     "1"},
        // Neither is spelt as the program spells it: the first by byte
        // order is the one, in this run and the next.
        TwoFilesRow {"a journal in two other spellings",
                     {{"Forste.dad", rec("+000009.00") + rec("+000009.00")}, {"FORSTE.DAD", rec("+000001.00")}},
                     "5 + type:Combo1:Forste.dad 6 +",
                     {{"FORSTE.DAD", rec("+000001.00") + kl + rec("+000005.00") + rec("+000006.00")}},
                     "Text2",
                     "5"},
        TwoFilesRow {"Fkonf.dat in two other spellings",
                     {{"fkonf.dat", "3\r\n"}, {"FKONF.DAT", "5\r\n"}},
                     "pick:2",
                     {{"FKONF.DAT", "2\r\n"}, {"tredje.dad", ""}},
                     "Combo1",
                     "tredje.dad"}));

struct CounterRow {
    const char* counter; // typed into Text2 ("_" for a blank)
    const char* then;
    std::vector<std::string> journal; // forste.dad afterwards, "@" for the start-up stamp
    const char* shows;                // Text2 afterwards
};

void PrintTo(const CounterRow& r, std::ostream* os) { *os << '"' << r.counter << "\" then " << r.then; }

class Counter : public testing::TestWithParam<CounterRow> {};

TEST_P(Counter, OnlyANumberTheUserTypedMovesThePosting)
{
    const CounterRow& row = GetParam();
    Harness h;
    h.start();
    h.run("7 + 8 +");
    h.run(std::string("type:Text2:") + row.counter);
    Files expected = h.dir.files();
    h.run(row.then);

    std::string journal;
    for (const std::string& r : row.journal) journal += rec(r == "@" ? h.stamp() : r);
    expected["forste.dad"] = journal;
    EXPECT_EQ(h.dir.files(), expected);
    EXPECT_EQ(h.text("Text2"), row.shows);
}

const std::string d20(20, '-');

INSTANTIATE_TEST_SUITE_P(
    Rows, Counter,
    testing::Values(CounterRow {"", "5 +", {"@", "+000007.00", "+000008.00", "+000005.00"}, "4"},
                    CounterRow {"abc", "5 +", {"@", "+000007.00", "+000008.00", "+000005.00"}, "4"},
                    CounterRow {"__", "5 +", {"@", "+000007.00", "+000008.00", "+000005.00"}, "4"},
                    CounterRow {"-3", "5 +", {"@", "+000007.00", "+000008.00", "+000005.00"}, "4"},
                    CounterRow {"0", "5 +", {"+000005.00", "+000007.00", "+000008.00"}, "3"},
                    CounterRow {"1", "5 +", {"@", "+000005.00", "+000008.00"}, "3"},
                    CounterRow {"1.5", "5 +", {"@", "+000005.00", "+000008.00"}, "3"}, // 2.5, halves to even
                    CounterRow {"abc", "C", {"@", "+000007.00", "+000008.00", "Ikke fullført"}, "4"},
                    CounterRow {"abc", "click:Command12", {"@", "+000007.00", "+000008.00", "@"}, "4"},
                    CounterRow {"abc", "9 =", {"@", "+000007.00", "+000008.00", "+000009.00", d20, "= 24", d20}, "7"}));

} // namespace
