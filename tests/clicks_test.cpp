// SPDX-License-Identifier: GPL-3.0-or-later
// Clicks as a person gives them: quick repeats, a press dragged off its
// button, a name typed into the journal box, Return there, a question in
// the middle of a click, the tape reloaded by a double-click. The same
// rows run against the core and, in view_scenarios, the real window.
#include "support/scenario.h"
#include "support/scenario_table.h"

#include <gtest/gtest.h>
#include <optional>

using namespace valkalk;
using namespace valkalk::test;

namespace {

const std::string d20(20, '-');
const char* const rateQuestion = "Lagring av innskrevne kurser";

// clang-format off
const ScenarioRow clickRows[] = {
    // Quick repeats are exactly as many clicks.
    {.name = "Digits", .actions = "1 0 0 +", .journal = {"+000100.00"}, .texts = {{"T1", "100"}}},
    {.name = "SameDigit", .actions = "5 5 + 3 3 3 =", .journal = {"+000055.00", "+000333.00", d20, "= 388", d20},
     .texts = {{"T10", "= 388"}}},
    {.name = "OperatorTwice", .actions = "5 + + 3 =", .journal = {"+000005.00", "+000003.00", d20, "= 8", d20},
     .texts = {{"T10", "= 8"}}},
    // A press dragged off its button clicks nothing.
    {.name = "DragOff", .actions = "drag:Number(7):Number(8) 5", .texts = {{"Lese", "5"}, {"T1", "5"}}},
    {.name = "DragOffPlus", .actions = "5 drag:Operator(0):Operator(1) +", .journal = {"+000005.00"},
     .texts = {{"T2", "0"}}},
    // The journal box names exactly the file the postings go to.
    {.name = "TypedPrefix", .actions = "focus:Combo1 type:Combo1:an 5 +", .texts = {{"Combo1", "an"}},
     .files = {{"an", rec("+000005.00")}, {"andre.dad", std::nullopt}, {"Fkonf.dat", std::nullopt}}},
    {.name = "ReturnIsNoChoice", .actions = "focus:Combo1 type:Combo1:fe key:enter", .texts = {{"Combo1", "fe"}},
     .files = {{"femte.dad", std::nullopt}, {"Fkonf.dat", std::nullopt}}},
    {.name = "ReturnOnAListedName", .actions = "focus:Combo1 type:Combo1:femte.dad key:enter 7 +",
     .texts = {{"Combo1", "femte.dad"}},
     .files = {{"femte.dad", rec("+000007.00")}, {"Fkonf.dat", std::nullopt}}},
    {.name = "PickFromTheList", .actions = "pick:4 7 +", .texts = {{"Combo1", "femte.dad"}, {"Text2", "1"}},
     .files = {{"femte.dad", rec("+000007.00")}, {"Fkonf.dat", "4\r\n"}}},
    // Leaving a rate field by a click asks first; the click follows once.
    {.name = "QuestionThenClick", .actions = "focus:Text13 type:Text13:6,5 yes 7",
     .texts = {{"Lese", "7"}, {"T1", "7"}}, .files = {{"Nkrkurs.krs", "6,5       "}}, .boxes = {rateQuestion}},
    {.name = "QuestionNoThenClick", .actions = "focus:Text13 type:Text13:6.5 no +", .texts = {{"Text13", "6.5"}},
     .files = {{"Nkrkurs.krs", ""}}, .boxes = {rateQuestion}},
    // A double-click reloads the tape once and selects no line afterwards.
    {.name = "Reload", .actions = "5 + 3 + sel:List1:1 dbl:List1", .journal = {"+000005.00", "+000003.00"},
     .selectedLine = -1},
    {.name = "ReloadOnlyOnce", .actions = "5 + sel:List1:1 dbl:List1 3 + sel:List1:0 dbl:List1",
     .journal = {"+000005.00", "+000003.00"}, .selectedLine = 0},
    {.name = "NoticeDoubleClick", .actions = "click:Command23 dbl:Text19",
     .texts = {{"Text18", std::string(30, ' ')}, {"Text19", std::string(30, ' ')}},
     .boxes = {"Finne dagens kurs:"}},
};
// clang-format on

} // namespace

INSTANTIATE_TEST_SUITE_P(Clicks, Scenario, testing::ValuesIn(scenarios(clickRows)), scenarioName);

TEST(Scenario, ReloadPutsTheJournalOnTheTape)
{
    auto backend = makeHarness();
    Harness& h = *backend;
    h.start();
    h.run("5 + 3 + sel:List1:1 dbl:List1");
    EXPECT_EQ(h.tape(), (std::vector<std::string> {rec(h.stamp()), rec("+000005.00"), rec("+000003.00")}));
}
