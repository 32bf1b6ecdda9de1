// SPDX-License-Identifier: GPL-3.0-or-later
// The adding machine worked with the mouse: each row is a line of clicks
// and what must hold afterwards in the journal, on the tape, in the
// display and on the buttons.
#include "journal/journal.h"
#include "support/scenario.h"
#include "support/scenario_table.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

using namespace valkalk;
using namespace valkalk::test;

namespace {

const std::string d20(20, '-'), d17(17, '-'), d24(24, '-');
const std::string blankRecord(recordLength, ' ');
// clang-format off
const ScenarioRow rows[] = {
    // Entry and the operator press.
    {.actions = "1 2 3", .tape = {"@", "+000123.00"}, .texts = {{"Lese", "123"}, {"T1", "123"}},
     .operators = "+-x/"},
    {.actions = "5 + 2 5", .journal = {"+000005.00"}, .tape = {"@", "+000005.00", "+000025.00"},
     .texts = {{"T2", "+ 25"}}},
    {.actions = "1 . 5", .tape = {"@", "+000001.50"}, .texts = {{"Lese", "1.5"}}},
    {.actions = ". 5", .tape = {"@", "+000000.50"}, .texts = {{"Lese", "0.5"}, {"T1", "0.5"}}},
    {.actions = "5 + . 5", .journal = {"+000005.00"}, .tape = {"@", "+000005.00", "+000000.50"},
     .texts = {{"T2", "+ 0.5"}}},
    {.actions = "1 . 2 . 3", .tape = {"@", "+000001.23"}, .texts = {{"Lese", "1.23"}}},
    {.actions = "5 + 3 +", .journal = {"+000005.00", "+000003.00"}, .tape = {"@", "+000005.00", "+000003.00"},
     .texts = {{"T1", "5"}, {"T2", "+ 3"}, {"Text2", "3"}}, .operators = "+-x/"},
    // What an operator press made of the total shows when "=" adds 0 to it.
    {.actions = "5 + 3 + 0 =", .journal = {"+000005.00", "+000003.00", "+000000.00", d20, "= 8", d20},
     .tape = {"@", "+000005.00", "+000003.00", "+000000.00", d24, "= 8", d24}, .texts = {{"T10", "= 8"}}},
    // The button's quotient is taken to ten decimals.
    {.actions = "1 / 3 + 0 =", .journal = {"+000001.00", "/000003.00", "+000000.00", d20, "= 0.3333333333", d20},
     .tape = {"@", "+000001.00", "/000003.00", "+000000.00", d24, "= 0.3333333333", d24}},
    {.actions = "6 / 4 + 0 =", .journal = {"+000006.00", "/000004.00", "+000000.00", d20, "= 1.5", d20},
     .tape = {"@", "+000006.00", "/000004.00", "+000000.00", d24, "= 1.5", d24}},
    // A zero divisor leaves the total as it was.
    {.actions = "6 / 0 + 0 =", .journal = {"+000006.00", "+000000.00", d20, "= 6", d20},
     .tape = {"@", "+000006.00", "/000000.00", "+000000.00", d24, "= 6", d24}, .boxes = {"Calculator"}},
    // An entry too small for the journal's two decimals is not posted, but it counts.
    {.actions = ". 0 0 4 + 0 =", .journal = {"+000000.00", d20, "= 0.004", d20},
     .tape = {"@", "+000000.00", "+000000.00", d24, "= 0.004", d24}},
    {.actions = "5 + +", .journal = {"+000005.00"}, .tape = {"@", "+000005.00"}, .operators = ""},
    {.actions = "1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9",
     .journal = {"+000001.00", "+000002.00", "+000003.00", "+000004.00", "+000005.00", "+000006.00", "+000007.00", "+000008.00"},
     .tape = {"@", "+000001.00", "+000002.00", "+000003.00", "+000004.00", "+000005.00", "+000006.00", "+000007.00", "+000008.00", "+000009.00"},
     .texts = {{"T7", "+ 7"}, {"T1", "1"}}},
    {.actions = "1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 =",
     .journal = {"+000001.00", "+000002.00", "+000003.00", "+000004.00", "+000005.00", "+000006.00", "+000007.00", "+000008.00", "+000009.00", d20, "= 45", d20},
     .tape = {"@", "+000001.00", "+000002.00", "+000003.00", "+000004.00", "+000005.00", "+000006.00", "+000007.00", "+000008.00", "+000009.00", d24, "= 45", d24},
     .texts = {{"T7", "+ 7"}, {"T1", "1"}, {"T10", "= 45"}}},

    // Equals.
    {.actions = "5 + 3 =", .journal = {"+000005.00", "+000003.00", d20, "= 8", d20},
     .tape = {"@", "+000005.00", "+000003.00", d24, "= 8", d24},
     .texts = {{"T10", "= 8"}, {"Text2", "6"}, {"Lese", "8"}}, .operators = ""},
    {.actions = "2 + 3 x 4 =", .journal = {"+000002.00", "+000003.00", "x000004.00", d20, "= 20", d20},
     .tape = {"@", "+000002.00", "+000003.00", "x000004.00", d24, "= 20", d24},
     .texts = {{"T3", "x 4"}, {"T10", "= 20"}}},
    {.actions = "7 / 3 =", .journal = {"+000007.00", "/000003.00", d20, "= 2.3333333333", d20},
     .tape = {"@", "+000007.00", "/000003.00", d24, "= 2.3333333333", d24},
     .texts = {{"T10", "= 2.3333333333"}}},
    {.actions = "6 / 0 =", .journal = {"+000006.00", "/000000.00", d20, "= 0", d20},
     .tape = {"@", "+000006.00", "/000000.00", d24, "= 0", d24}, .texts = {{"T10", "= 0"}}, .boxes = {"Feil!"}},
    {.actions = "5 - 5 =", .journal = {"+000005.00", "-000005.00", d20, "= 0", d20},
     .tape = {"@", "+000005.00", "-000005.00", d24, "= 0", d24}, .texts = {{"T10", "= 0"}}},
    {.actions = "5 =", .tape = {"@", "+000005.00"}, .texts = {{"T10", "0"}, {"Text2", "1"}}, .operators = ""},
    // The lone entry is the total "Sum inn igjen" brings back.
    {.actions = "5 = Ins", .journal = {"+000005.00"}, .tape = {"@", "+000005.00", "+000005.00"},
     .texts = {{"T1", "5"}, {"Lese", "5"}}},
    {.actions = "5 + 3 = =", .journal = {"+000005.00", "+000003.00", d20, "= 8", d20},
     .tape = {"@", "+000005.00", "+000003.00", d24, "= 8", d24}, .texts = {{"T10", "= 8"}}, .operators = ""},
    {.actions = "5 + 3 = = Ins", .journal = {"+000005.00", "+000003.00", d20, "= 8", d20, "+000008.00"},
     .tape = {"@", "+000005.00", "+000003.00", d24, "= 8", d24, "+000008.00"}, .texts = {{"T1", "8"}, {"Lese", "8"}}},
    {.actions = "5 + =", .journal = {"+000005.00", "+000005.00", d20, "= 10", d20},
     .tape = {"@", "+000005.00", d24, "= 10", d24}},
    {.actions = "5 + 3 = 2", .journal = {"+000005.00", "+000003.00", d20, "= 8", d20},
     .tape = {"@", "+000005.00", "+000003.00", d24, "= 8", d24, "+000002.00"},
     .texts = {{"T1", "2"}, {"T2", "0"}, {"T10", "0"}}, .operators = "+-x/"},

    // Percent.
    {.actions = "2 0 0 % 5 =", .journal = {"+000200.00", "5% ", d17, "10", d17},
     .tape = {"@", "+000200.00", "5%", d24, "= 10", d24},
     .texts = {{"T10", "= 10"}, {"T1", "200"}, {"Text2", "6"}}, .operators = ""},
    // The percentage is the total "Sum inn igjen" brings back.
    {.actions = "2 0 0 % 5 = Ins", .journal = {"+000200.00", "5% ", d17, "10", d17, "+000010.00"},
     .tape = {"@", "+000200.00", "5%", d24, "= 10", d24, "+000010.00"}, .texts = {{"T1", "10"}, {"Lese", "10"}}},
    {.actions = "2 0 0 % 1 2 . 5 =", .journal = {"+000200.00", "12.5%", d17, "25", d17},
     .tape = {"@", "+000200.00", "12.5%", d24, "= 25", d24}, .texts = {{"T10", "= 25"}}},
    {.actions = "2 0 0 % . 5 =", .journal = {"+000200.00", "0.5%", d17, "1", d17},
     .tape = {"@", "+000200.00", "0.5%", d24, "= 1", d24}, .texts = {{"T10", "= 1"}}},
    {.actions = "2 0 0 % 1 2", .journal = {"+000200.00"}, .tape = {"@", "+000200.00", "12%"},
     .texts = {{"T2", "12%"}, {"Text2", "2"}}},
    // Only the first entry of a calculation is a base: on a later one, or
    // pressed twice, the percent does nothing, and the digits after it go
    // on with the entry.
    {.actions = "5 + 3 % 4 =", .journal = {"+000005.00", "+000034.00", d20, "= 39", d20},
     .tape = {"@", "+000005.00", "+000034.00", d24, "= 39", d24}, .texts = {{"T2", "+ 34"}, {"T10", "= 39"}}},
    {.actions = "2 0 0 % % 5 =", .journal = {"+000200.00", "5% ", d17, "10", d17},
     .tape = {"@", "+000200.00", "5%", d24, "= 10", d24}, .texts = {{"T10", "= 10"}}},
    // No amount of an earlier calculation reaches this one: a percentage
    // without digits is 0, one pressed with no entry is of 0, and after a
    // result of 0 "Sum inn igjen" brings back 0.
    {.actions = "2 0 0 % 5 = 3 0 0 % =", .journal = {"+000200.00", "5% ", d17, "10", d17, "+000300.00", "0", d17, "0", d17},
     .tape = {"@", "+000200.00", "5%", d24, "= 10", d24, "+000300.00", d24, "= 0", d24}, .texts = {{"T10", "= 0"}}},
    {.actions = "5 + 3 = % 5 =",
     .journal = {"+000005.00", "+000003.00", d20, "= 8", d20, "+000000.00", "5% ", d17, "0", d17},
     .tape = {"@", "+000005.00", "+000003.00", d24, "= 8", d24, "5%", d24, "= 0", d24},
     .texts = {{"T1", "0"}, {"T2", "5% "}, {"T10", "= 0"}}},
    {.actions = "2 0 0 % 5 = 5 - 5 = Ins",
     .journal = {"+000200.00", "5% ", d17, "10", d17, "+000005.00", "-000005.00", d20, "= 0", d20, "+000000.00"},
     .tape = {"@", "+000200.00", "5%", d24, "= 10", d24, "+000005.00", "-000005.00", d24, "= 0", d24, "+000000.00"},
     .texts = {{"T1", "0"}, {"Lese", "0"}}},
    // A percentage, then Backspace on a later entry (meant to take back a
    // digit): it does nothing, so "=" sums what the tape shows, never the
    // percentage before.
    {.actions = "key:numpad2 key:numpad0 key:numpad0 key:back key:numpad5 key:control "
                "key:numpad1 key:numpad2 key:add key:numpad3 key:numpad4 key:back key:numpad3 key:control",
     .journal = {"+000200.00", "5% ", d17, "10", d17, "+000012.00", "+000343.00", d20, "= 355", d20},
     .tape = {"@", "+000200.00", "5%", d24, "= 10", d24, "+000012.00", "+000343.00", d24, "= 355", d24},
     .texts = {{"T10", "= 355"}, {"T2", "+ 343"}}},
    // Closed from the keypad the percentage leaves total 0: Ins brings
    // back its result, and after a later result of 0, that 0.
    {.actions = "key:numpad2 key:numpad0 key:numpad0 key:back key:numpad5 key:control key:insert",
     .journal = {"+000200.00", "5% ", d17, "10", d17, "+000010.00"},
     .tape = {"@", "+000200.00", "5%", d24, "= 10", d24, "+000010.00"}, .texts = {{"T1", "10"}}},
    {.actions = "key:numpad2 key:numpad0 key:numpad0 key:back key:numpad5 key:control "
                "key:numpad5 key:subtract key:numpad5 key:control key:insert",
     .journal = {"+000200.00", "5% ", d17, "10", d17, "+000005.00", "-000005.00", d20, "= 0", d20, "+000000.00"},
     .tape = {"@", "+000200.00", "5%", d24, "= 10", d24, "+000005.00", "-000005.00", d24, "= 0", d24, "+000000.00"},
     .texts = {{"T1", "0"}}},

    // Corrections.
    // One line per entry, also with no operator pending (a second "+"
    // locked the operators, so "C"'s own "+" never came): the 1's line goes
    // when the 2 is typed.
    {.actions = "5 + + C 1 2", .journal = {"+000005.00", "Ikke fullført"}, .tape = {"Ikke fullført", " 000012.00"},
     .texts = {{"Lese", "12"}, {"T1", "12"}}},
    {.actions = "5 + 3 C", .journal = {"+000005.00", "Ikke fullført"}, .tape = {"Ikke fullført"},
     .texts = {{"Text2", "3"}, {"Lese", "0."}, {"T1", "0"}}, .operators = "+"},
    {.actions = "5 + 3 = C", .journal = {"+000005.00", "+000003.00", d20, "= 8", d20},
     .texts = {{"Text2", "6"}, {"T10", "0"}}},
    {.actions = "C C", .texts = {{"Text2", "1"}}, .operators = "+"},
    {.actions = "5 + 2 + Del", .journal = {"+000005.00", blankRecord}, .tape = {"@", "+000005.00"},
     .texts = {{"T2", "0"}, {"Text2", "2"}}},
    // Del took the 2 out of the total too.
    {.actions = "5 + 2 + Del 0 =", .journal = {"+000005.00", "+000000.00", d20, "= 5", d20},
     .tape = {"@", "+000005.00", "+000000.00", d24, "= 5", d24}, .texts = {{"T10", "= 5"}}},
    {.actions = "5 + 2 + Del 4 +", .journal = {"+000005.00", "+000004.00"},
     .tape = {"@", "+000005.00", "+000004.00"}, .texts = {{"T2", "+ 4"}, {"Text2", "3"}}},
    {.actions = "5 + 2 + Del 4 + 0 =", .journal = {"+000005.00", "+000004.00", "+000000.00", d20, "= 9", d20},
     .tape = {"@", "+000005.00", "+000004.00", "+000000.00", d24, "= 9", d24}, .texts = {{"T2", "+ 4"}, {"T10", "= 9"}}},
    {.actions = "5 + . Del", .journal = {"+000005.00"}, .tape = {"@", "+000005.00"}, .boxes = {"Husk!"}},
    {.actions = "5 + 2 + Del Del", .journal = {"+000005.00", blankRecord}, .tape = {"@", "+000005.00"},
     .texts = {{"Text2", "2"}}},
    // The second Del takes nothing more, from the journal or the total.
    {.actions = "5 + 2 + Del Del 0 =", .journal = {"+000005.00", "+000000.00", d20, "= 5", d20},
     .tape = {"@", "+000005.00", "+000000.00", d24, "= 5", d24}, .texts = {{"T10", "= 5"}}},
    {.actions = "5 + 3 = Ins", .journal = {"+000005.00", "+000003.00", d20, "= 8", d20, "+000008.00"},
     .tape = {"@", "+000005.00", "+000003.00", d24, "= 8", d24, "+000008.00"},
     .texts = {{"T1", "8"}, {"Text2", "7"}, {"Lese", "8"}}, .operators = "+"},
    {.actions = "5 + 3 = Ins 2 =",
     .journal = {"+000005.00", "+000003.00", d20, "= 8", d20, "+000008.00", "+000002.00", d20, "= 10", d20},
     .tape = {"@", "+000005.00", "+000003.00", d24, "= 8", d24, "+000008.00", "+000002.00", d24, "= 10", d24},
     .texts = {{"T1", "8"}, {"T2", "+ 2"}, {"T10", "= 10"}}},
    {.actions = "1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 C",
     .journal = {"+000001.00", "+000002.00", "+000003.00", "+000004.00", "+000005.00", "+000006.00", "+000007.00", "Ikke fullført"},
     .tape = {"Ikke fullført"}},

    // Longer runs: the journal follows what the tape showed.
    {.actions = "1 2 + 3 = 4 x 2 = 9 / 3 =",
     .journal = {"+000012.00", "+000003.00", d20, "= 15", d20, "+000004.00", "x000002.00", d20, "= 8", d20, "+000009.00", "/000003.00", d20, "= 3", d20},
     .tape = {"@", "+000012.00", "+000003.00", d24, "= 15", d24, "+000004.00", "x000002.00", d24, "= 8", d24, "+000009.00", "/000003.00", d24, "= 3", d24},
     .texts = {{"T10", "= 3"}, {"Text2", "16"}}},
    {.actions = "5 + 2 + Del 3 + 1 =", .journal = {"+000005.00", "+000003.00", "+000001.00", d20, "= 9", d20},
     .tape = {"@", "+000005.00", "+000003.00", "+000001.00", d24, "= 9", d24}, .texts = {{"T10", "= 9"}}},
    {.actions = "7 + 1 C 2 + 2 =",
     .journal = {"+000007.00", "Ikke fullført", "+000002.00", "+000002.00", d20, "= 4", d20},
     .tape = {"Ikke fullført", "+000002.00", "+000002.00", d24, "= 4", d24}, .texts = {{"T10", "= 4"}}},
};
// clang-format on

} // namespace

// The rows are compared against the tape as well as the journal, which has to be asked for with
// the tape option. Both lists are needed because the two part ways: after "6 / 0 + 0 =" the tape
// keeps the "/000000.00" line that the journal lacks, and after C the tape starts afresh while the
// journal keeps its earlier records.
INSTANTIATE_TEST_SUITE_P(Calculator, Scenario, testing::ValuesIn(scenarios(rows, {.tape = true})), scenarioName);

// A row's line of actions is run as written: an action the harness does
// not know, or one mistyped, fails the row rather than being skipped.
TEST(ScenarioActions, AnUnknownActionFailsTheRow)
{
    // Each word is wrong in its own way: "plus" is no action at all, "char:ab" gives two
    // characters, and "type:Text2" names a field but no text to put in it.
    for (const char* action : {"lese:9", "select:1", "char:ab", "key:numpad", "type:Text2", "writer:*1", "plus"}) {
        // A new harness for each word, since the 5 and the plus before the bad word have already
        // been run when it throws and would otherwise carry into the next round.
        Harness h;
        h.start();
        // Valid clicks stand on both sides of the bad word, so a harness that skipped it would
        // finish the sum without a complaint and fail here. EXPECT_THROW lets the loop go on, and
        // the streamed word tells which one got through.
        EXPECT_THROW(h.run(std::string("5 + ") + action + " 3 ="), std::invalid_argument) << action;
    }
}

// The note comes on with the posting that takes the display row past 7, and goes with the first
// digit typed after a C, not with the C itself. The steps are split into several runs so that the
// note can be looked at between them.
TEST(CalculatorState, LabelTwoShowsPastRowSevenAndStaysThroughClearing)
{
    Harness h;
    h.start();
    h.run("1 + 2 + 3 + 4 + 5 + 6 +");
    EXPECT_FALSE(h.w->overflowNote->visible);
    h.run("7 +");
    // The row counter is one ahead of the postings: seven of them leave it at 8, the row the next
    // entry would use.
    EXPECT_EQ(h.w->machine.state().displayRow, 8);
    EXPECT_TRUE(h.w->overflowNote->visible);
    h.run("8");
    // The eighth entry must not write over the seventh row, which still holds the 7 and its
    // operator.
    EXPECT_EQ(h.text("T7"), "+ 7");
    h.run("C");
    EXPECT_TRUE(h.w->overflowNote->visible);
    h.run("1");
    // The digit after the C begins a new calculation in row 1, so the note no longer applies.
    EXPECT_FALSE(h.w->overflowNote->visible);
}

// C finishes by pressing plus itself, and that press takes the focus along if the button is
// enabled. Both outcomes are checked on one harness, the enabled case first.
TEST(CalculatorState, PressPlusMovesTheFocusToPlusOnlyWhenEnabled)
{
    Harness h;
    h.start();
    h.run("5 + 3 = C");
    // Index 0 is the plus button.
    EXPECT_EQ(h.w->form.focused(), h.w->operatorButtons[0]);
    // The second plus finds no new entry and locks the operators, so the plus that C would press
    // is disabled and the focus stays on C.
    h.run("5 + + C");
    // With no operator pending, the next number gets a blank where its sign would be: the table's
    // "5 + + C 1 2" shows " 000012.00" on the tape.
    EXPECT_EQ(h.w->machine.state().pendingOp, Operator::None);
    EXPECT_FALSE(h.w->operatorButtons[0]->enabled);
    EXPECT_EQ(h.w->form.focused(), h.w->cancelButton);
}

// Text2 holds the number of the last record, and a posting goes to the one after it. The user can
// type in that field, so the number is read from its text at each posting.
TEST(CalculatorState, EditedCounterDecidesWhereThePostingGoes)
{
    Harness h;
    h.start();
    // Three postings behind the journal's opening record make four records, so the counter stands
    // at 4 before it is edited.
    h.run("1 + 2 + 3 +");
    h.run("type:Text2:1 9 +");
    // A counter of 1 sends the 9 to record 2, which is index 1 here.
    EXPECT_EQ(h.journal()[1], rec("+000009.00")) << "overwrites record 2";
    // After an overwrite the counter returns to the journal's length, 4, rather than going on from
    // the edited value to 2.
    EXPECT_EQ(h.text("Text2"), "4");
    h.run("type:Text2:-3 8 +");
    // Four records and one appended make five; the negative number is not used as a position.
    EXPECT_EQ(h.journal().size(), 5u) << "a counter below 0 appends";
    EXPECT_EQ(h.journal()[4], rec("+000008.00"));
    h.run("type:Text2:2,9 7 +"); // a comma ends the counter's number: 2
    // Counter 2 means record 3, index 2. Had 2,9 been rounded to 3, the 7 would have landed at
    // index 3 instead.
    EXPECT_EQ(h.journal()[2], rec("+000007.00"));
}

TEST(CalculatorState, AJournalThatCannotBeWrittenIsReportedAndKeepsItsRecords)
{
    Harness h;
    h.start();
    h.run("5 +");
    // Read as raw bytes before the swap, so that the last check covers the whole file and not just
    // its records.
    const std::string before = h.dir.read("forste.dad");
    // The journal is swapped for a folder under the program's feet.
    std::filesystem::rename(h.dir.path() / "forste.dad", h.dir.path() / "saved.dad");
    // A folder cannot be opened for writing by any user, so the posting fails even where file
    // permissions would not stop it.
    std::filesystem::create_directory(h.dir.path() / "forste.dad");
    h.run("3 +");
    // An assertion that ends the test, because the lines below index the first box and would read
    // past an empty list.
    ASSERT_EQ(h.boxes.shown.size(), 1u);
    EXPECT_EQ(h.boxes.shown[0].title, "Feil!");
    EXPECT_EQ(h.boxes.shown[0].text, "Kan ikke skrive til journalfilen forste.dad.\r\nDet finnes en mappe med dette navnet.\r\n"
                                     "Posteringen er ikke lagret.");
    // The failed 3 is not counted: 2 is the opening record and the 5, so the next posting still
    // aims at record 3.
    EXPECT_EQ(h.text("Text2"), "2");
    // A file still held open would follow the rename, and the 3 would turn up in saved.dad.
    EXPECT_EQ(h.dir.read("saved.dad"), before);
}
