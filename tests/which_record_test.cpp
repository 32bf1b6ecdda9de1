// SPDX-License-Identifier: GPL-3.0-or-later
// No command touches a record the user did not mean: a name stands for
// one file for the whole run even where the folder holds it in two letter
// cases, a counter without a number never sends a posting over an old
// record, and "Slette  siste (Del)" takes back its own posting or nothing.
#include "support/scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

using namespace valkalk;
using namespace valkalk::test;

namespace {

using Files = std::map<std::string, std::string>;

struct TwoFilesRow {
    const char* what;
    Files files; // in the folder before the first start
    const char* actions;
    Files written;     // what the actions leave in the files they write
    const char* field; // shown at the next start
    const char* shows;
};

void PrintTo(const TwoFilesRow& r, std::ostream* os) { *os << r.what; }

class TwoFiles : public testing::TestWithParam<TwoFilesRow> {};

TEST_P(TwoFiles, WhatIsSavedIsWhatTheNextStartReads)
{
    const TwoFilesRow& row = GetParam();
#ifdef _WIN32
    for (const auto& [a, ignored] : row.files)
        for (const auto& [b, alsoIgnored] : row.files)
            if (a != b && std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
                    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
                }))
                GTEST_SKIP() << "a Windows folder cannot hold two names that differ only in case";
#endif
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
    // clang-format off
    testing::Values(
        TwoFilesRow {"the NKR rate",
                     {{"Nkrkurs.krs", "6.5       "}, {"nkrkurs.krs", "9.9       "}},
                     "type:Text13:7.25 yes click:Command16",
                     {{"Nkrkurs.krs", "7.25      "}, {"dkkurs.krs", blank10}, {"svkurs.krs", blank10},
                      {"eukurs.krs", blank10}, {"chfkurs.krs", blank10}, {"frikurs.krs", blank10}, {"Tkst.krs", blank10},
                      {"kurskilde.krs", "valkalk kurskilde 1\nkilde hand\n"}},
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
// clang-format on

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

const std::string blank20(20, ' ');

// What Del does after a road taken between "5 +" and the press.
enum class Del { TakesBack, Nothing, Husk };

struct DelRow {
    const char* road;
    Del effect;
};

void PrintTo(const DelRow& r, std::ostream* os) { *os << '"' << r.road << '"'; }

class DelRoads : public testing::TestWithParam<DelRow> {};

// andre.dad holds another day's calculation; the posting "5 +" goes to
// forste.dad as record 2, behind the start-up stamp.
TEST_P(DelRoads, DelTakesBackItsOwnPostingOrNothing)
{
    const DelRow& row = GetParam();
    for (const char* press : {"Del", "key:del"}) {
        SCOPED_TRACE(press);
        Harness h;
        h.dir.write("andre.dad", rec("  Kl: 10:00:00") + rec("+000100.00") + rec("= 100"));
        h.start();
        h.run("5 +");
        h.run(row.road);
        EXPECT_EQ(h.w->deleteLastButton->enabled, row.effect != Del::Nothing);

        const Files files = h.dir.files();
        const std::vector<std::string> tape = h.tape();
        const std::string counter = h.text("Text2");
        const size_t boxes = h.boxes.shown.size();
        h.run(press);
        EXPECT_FALSE(h.w->deleteLastButton->enabled);

        if (row.effect == Del::TakesBack) {
            Files expected = files;
            expected["forste.dad"].replace(20, 20, blank20);
            EXPECT_EQ(h.dir.files(), expected);
            EXPECT_EQ(h.tape(), std::vector<std::string>(tape.begin(), tape.end() - 1));
            EXPECT_EQ(h.text("Text2"), "1");
            EXPECT_EQ(h.boxes.shown.size(), boxes);
            h.run("3 +");
            EXPECT_EQ(h.journal(), (std::vector<std::string> {rec(h.stamp()), rec("+000003.00")}))
                << "the next posting fills the blanked record";
            continue;
        }
        EXPECT_EQ(h.dir.files(), files);
        EXPECT_EQ(h.tape(), tape);
        EXPECT_EQ(h.text("Text2"), counter);
        const bool husk = row.effect == Del::Husk && std::string(press) == "Del";
        ASSERT_EQ(h.boxes.shown.size(), boxes + (husk ? 1 : 0));
        if (husk) {
            EXPECT_EQ(h.boxes.shown.back().title, "Husk!");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryRoad, DelRoads,
                         testing::Values(DelRow {"", Del::TakesBack},
                                         DelRow {"+", Del::TakesBack},                  // a second operator press changes nothing
                                         DelRow {"no click:Command11", Del::TakesBack}, // Slette answered No
                                         DelRow {"pick:0", Del::TakesBack},             // the same journal chosen again
                                         DelRow {"yes click:Command16", Del::TakesBack}, // the rates saved
                                         DelRow {".", Del::Husk},                        // an entry begun
                                         DelRow {"C", Del::Nothing}, DelRow {"Cls", Del::Nothing},
                                         DelRow {"ClsHome", Del::Nothing}, DelRow {"key:home", Del::Nothing}, // Home
                                         DelRow {"type:Combo1:forste.da type:Combo1:forste.dad", Del::Nothing},
                                         DelRow {"type:Combo1:FORSTE.DAD", Del::Nothing},
                                         DelRow {"type:Combo1:andre.dad", Del::Nothing},
                                         DelRow {"type:Combo1:andre.dad click:Command10", Del::Nothing},
                                         DelRow {"type:Combo1:andre.dad sel:List1:0 dbl:List1", Del::Nothing},
                                         DelRow {"click:Command10", Del::Nothing}, DelRow {"sel:List1:0 dbl:List1", Del::Nothing},
                                         DelRow {"click:Command12", Del::Nothing}, DelRow {"yes click:Command11", Del::Nothing},
                                         DelRow {"pick:1", Del::Nothing}, DelRow {"type:Text2:1", Del::Nothing},
                                         DelRow {"type:Text2:abc", Del::Nothing}));

TEST(DelRule, APostingOverAnEditedCounterIsTakenBackWhereItWent)
{
    Harness h;
    h.start();
    h.run("1 + 2 + 3 + type:Text2:1 9 +");
    ASSERT_EQ(h.journal()[1], rec("+000009.00"));
    h.run("Del");
    EXPECT_EQ(h.journal(), (std::vector<std::string> {rec(h.stamp()), blank20, rec("+000002.00"), rec("+000003.00")}));
    EXPECT_EQ(h.text("Text2"), "1");
}

TEST(DelRule, AJournalChangedByAnotherProgramIsLeftAlone)
{
    Harness h;
    h.start();
    h.run("5 +");
    const std::string theirs = rec(h.stamp()) + rec("+000042.00");
    h.dir.write("forste.dad", theirs);
    h.run("Del");
    EXPECT_EQ(h.dir.read("forste.dad"), theirs);
    ASSERT_EQ(h.boxes.shown.size(), 1u);
    EXPECT_EQ(h.boxes.shown[0].text, "Journalfilen forste.dad er endret etter posteringen.\r\nPosteringen er ikke slettet.");
    EXPECT_FALSE(h.w->deleteLastButton->enabled);
}

} // namespace
