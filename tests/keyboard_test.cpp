// SPDX-License-Identifier: GPL-3.0-or-later
// The keypad calculator: keys run the buttons' operations after moving the
// focus to them, with the few differences of the key forms.
#include "journal/journal.h"
#include "keyboard/keyboard.h"
#include "support/scenario.h"
#include "support/scenario_table.h"

#include <gtest/gtest.h>

using namespace valkalk;
using namespace valkalk::test;

namespace {

struct Outcome {
    std::vector<std::string> journal, tape, rows;
    std::string lese;
};

Outcome runFresh(const std::string& actions)
{
    Harness h;
    h.start();
    h.run(actions);
    Outcome o {h.journal(), h.tape(), {}, h.text("Lese")};
    for (int r = 1; r <= 7; ++r) o.rows.push_back(h.w->displayRows[static_cast<size_t>(r)]->text);
    o.rows.push_back(h.text("T10"));
    return o;
}

} // namespace

TEST(Keypad, KeysDoWhatClicksDo)
{
    // clang-format off
    const struct { const char* keys; const char* clicks; } cases[] = {
        {"key:numpad4 key:numpad5 key:numpad6", "4 5 6"},
        {"key:numpad2 key:decimal key:numpad5", "2 . 5"},
        {"key:numpad5 key:add key:numpad3 key:control", "5 + 3 ="},
        {"key:numpad5 key:subtract key:numpad2 key:multiply key:numpad3 key:divide key:numpad2 key:control", "5 - 2 x 3 / 2 ="},
        {"key:numpad2 key:numpad0 key:numpad0 key:back key:numpad5 key:control", "2 0 0 % 5 ="},
        {"key:numpad5 key:add key:numpad3 key:control key:insert", "5 + 3 = Ins"},
        {"key:numpad5 key:add key:numpad2 key:add key:del", "5 + 2 + Del"},
        {"key:numpad5 key:numpad5 key:numpad5", "5 5 5"}, // a held key repeats
    };
    // clang-format on
    for (const auto& c : cases) {
        Outcome k = runFresh(c.keys), m = runFresh(c.clicks);
        EXPECT_EQ(k.journal, m.journal) << c.keys;
        EXPECT_EQ(k.tape, m.tape) << c.keys;
        EXPECT_EQ(k.rows, m.rows) << c.keys;
    }
}

// A laptop without a keypad: where the focus takes no text, the main
// keyboard's digits, signs and point or comma are the keypad's keys.
TEST(Keypad, MainKeysActAsTheKeypadWhereTheFocusTakesNoText)
{
    // clang-format off
    const struct { const char* laptop; const char* keypad; } cases[] = {
        {"focus:Cancel char:6 char:0 char:+ char:4 char:. char:5 char:+ key:control",
         "focus:Cancel key:numpad6 key:numpad0 key:add key:numpad4 key:decimal key:numpad5 key:add key:control"},
        {"focus:Command5 char:8 char:* char:3 char:/ char:2 char:- char:1 char:, char:5 key:control",
         "focus:Command5 key:numpad8 key:multiply key:numpad3 key:divide key:numpad2 key:subtract key:numpad1 key:decimal key:numpad5 key:control"},
        {"sel:List1:0 char:7 char:9", "sel:List1:0 key:numpad7 key:numpad9"}, // the tape
    };
    // clang-format on
    for (const auto& c : cases) {
        Outcome k = runFresh(c.laptop), m = runFresh(c.keypad);
        EXPECT_EQ(k.journal, m.journal) << c.laptop;
        EXPECT_EQ(k.tape, m.tape) << c.laptop;
        EXPECT_EQ(k.rows, m.rows) << c.laptop;
        EXPECT_EQ(k.lese, m.lese) << c.laptop;
    }
    // In a field they only type; other characters mean nothing anywhere.
    for (const char* keys :
         {"focus:Text18 char:5 char:+ char:5 char:*", "focus:Combo1 char:7 char:,", "focus:Cancel char:x char:= char:a char:%"})
        EXPECT_EQ(runFresh(keys).lese, "0") << keys;
}

// In every kind of text field the keys that edit text are the field's
// alone: the journal, the tape and the rows stay as they were, and the
// focus stays in the field. The main keyboard's digits and signs type.
TEST(Keypad, EditingKeysInATextFieldLeaveTheCalculatorAlone)
{
    const Outcome before = runFresh("5 + 3");
    const char* editing = " key:del key:back key:home key:end key:left key:right key:up key:down key:insert char:7 char:+";
    for (const char* field : {"Text13", "Text16", "Text17", "Text5", "Text14", "Text2", "Combo1"}) {
        Harness h;
        h.start();
        h.run(std::string("5 + 3 focus:") + field + editing);
        EXPECT_EQ(h.journal(), before.journal) << field;
        EXPECT_EQ(h.tape(), before.tape) << field;
        EXPECT_EQ(h.text("T2"), before.rows[1]) << field;
        EXPECT_EQ(h.text("Lese"), before.lese) << field;
        EXPECT_EQ(h.w->form.focused()->name, field);
        EXPECT_TRUE(h.boxes.shown.empty()) << field;
    }
}

const std::string d20(20, '-');

// clang-format off
const ScenarioRow keyRows[] = {
    {.actions = "key:numpad4 key:numpad5 key:numpad6", .texts = {{"Lese", "456"}}, .focus = "Number(6)"},
    // Ctrl right after an operator counts the missing entry as 0; "=" repeats it.
    {.actions = "key:numpad5 key:add key:control", .journal = {"+000005.00", "+000000.00", d20, "= 5", d20},
     .texts = {{"T10", "= 5"}}, .focus = "liksom"},
    {.actions = "5 + =", .journal = {"+000005.00", "+000005.00", d20, "= 10", d20}, .texts = {{"T10", "= 10"}}},
    {.actions = "key:numpad5 key:add key:numpad3 key:add key:control",
     .journal = {"+000005.00", "+000003.00", "+000000.00", d20, "= 8", d20}, .texts = {{"T10", "= 8"}}},
    {.actions = "key:numpad5 key:add key:numpad3 key:add =",
     .journal = {"+000005.00", "+000003.00", "+000008.00", d20, "= 16", d20}, .texts = {{"T10", "= 16"}}},
    {.actions = "5 + 3 + =", .journal = {"+000005.00", "+000003.00", "+000003.00", d20, "= 11", d20},
     .texts = {{"T10", "= 11"}}},
    // The keypad's + - * show the total, its quotient taken whole: a third
    // times 3 is 1, where a third to ten or fifteen decimals would not be.
    {.actions = "key:numpad1 key:divide key:numpad3 key:add", .journal = {"+000001.00", "/000003.00"},
     .texts = {{"Lese", "0.333333333333333"}}, .focus = "Operator(0)"},
    {.actions = "key:numpad1 key:divide key:numpad3 key:multiply key:numpad3 key:control",
     .journal = {"+000001.00", "/000003.00", "x000003.00", d20, "= 1", d20}, .texts = {{"T10", "= 1"}}},
    {.actions = "key:numpad6 key:divide key:numpad0 key:add", .journal = {"+000006.00"}, .texts = {{"Lese", "6"}}},
    // The keypad's "/" says so of a zero divisor, and the total stays.
    {.actions = "key:numpad6 key:divide key:numpad0 key:divide key:numpad1 key:control",
     .journal = {"+000006.00", "/000001.00", d20, "= 6", d20}, .texts = {{"T10", "= 6"}}, .boxes = {"Calculator"}},
    // A second operator disables all four: the focus goes on to the tape.
    {.actions = "key:numpad5 key:add key:add", .journal = {"+000005.00"}, .focus = "List1"},
    // Ctrl is "=" once it is let go, alone: held until it repeats, it is
    // one "=" (Ins brings back 8); with a key or a click between, none.
    {.actions = "5 + 3 keydown:control keydown:control keyup:control key:insert",
     .journal = {"+000005.00", "+000003.00", d20, "= 8", d20, "+000008.00"}},
    {.actions = "5 + 3 keydown:control", .journal = {"+000005.00"}, .focus = "Number(3)"},
    {.actions = "5 + 3 keydown:control key:letterA keyup:control", .journal = {"+000005.00"}, .focus = "Number(3)"},
    {.actions = "5 + 3 keydown:control sel:List1:0 keyup:control", .journal = {"+000005.00"}, .texts = {{"T10", "0"}}},
    {.actions = "5 + 3 focus:Text2 ctrl:c ctrl:v ctrl:a ctrl:x ctrl:z", .journal = {"+000005.00"}, .focus = "Text2"},
    // In a field too Ctrl alone is "=".
    {.actions = "5 + 3 focus:Text2 key:control", .journal = {"+000005.00", "+000003.00", d20, "= 8", d20},
     .texts = {{"T10", "= 8"}}, .focus = "liksom"},
    // Two Ctrl presses: the second is an empty entry, and the total 0 that
    // Ins brings back.
    {.actions = "5 + 3 key:control key:control", .journal = {"+000005.00", "+000003.00", d20, "= 8", d20},
     .texts = {{"T10", "= 8"}, {"Lese", ""}}},
    {.actions = "5 + 3 key:control key:control key:insert",
     .journal = {"+000005.00", "+000003.00", d20, "= 8", d20, "+000000.00"}, .texts = {{"T1", "0"}, {"Lese", "0"}}},
    {.actions = "5 + 3 = = =", .journal = {"+000005.00", "+000003.00", d20, "= 8", d20}, .texts = {{"Lese", "8"}}},
    {.actions = "5 + 3 = = = key:insert", .journal = {"+000005.00", "+000003.00", d20, "= 8", d20, "+000008.00"},
     .texts = {{"Lese", "8"}, {"T1", "8"}}},
    {.actions = "5 + . key:del", .journal = {"+000005.00"}},
    {.actions = "key:insert", .texts = {{"Lese", "0"}}},
    {.actions = "key:back", .journal = {"+000000.00"}, .focus = "Percent"},
    {.actions = "5 + 3 key:home", .journal = {"+000005.00", "Ikke fullført"}, .texts = {{"Lese", "0."}},
     .focus = "Operator(0)"},
    // Locked: only Home acts, and it unlocks first.
    {.actions = "focus:Text5 key:numpad5 key:add key:control key:del key:back key:insert key:decimal",
     .texts = {{"Lese", "0"}, {"T1", "0"}}, .focus = "Text5"},
    // The keypad's Home (Num Lock off) clears from a conversion field; the
    // main keyboard's Home moves the field's caret.
    {.actions = "5 + focus:Text5 key:kphome", .journal = {"+000005.00", "Ikke fullført"},
     .texts = {{"Text5", std::string(19, ' ')}}, .focus = "Operator(0)"},
    {.actions = "5 + focus:Text5 key:home", .journal = {"+000005.00"}, .focus = "Text5"},
    // Keys with no row change nothing: a main digit where the focus takes
    // text, the other keys anywhere.
    {.actions = "focus:Text18 key:digit5 key:letterA key:enter key:escape key:tab key:left key:up key:right key:down key:shift key:separator key:clear",
     .texts = {{"Lese", "0"}}},
    {.actions = "focus:Cancel key:letterA key:enter key:escape key:left key:up key:right key:down key:shift key:separator key:clear",
     .texts = {{"Lese", "0"}}},
    // The main keyboard: the keypad's twin on a button, typing in a field.
    {.actions = "focus:Cancel char:6 char:0 char:+ char:4 char:0 char:+ key:control",
     .journal = {"+000060.00", "+000040.00", "+000000.00", d20, "= 100", d20}, .texts = {{"T10", "= 100"}},
     .focus = "liksom"},
    {.actions = "focus:Text18 char:5 char:+ char:5", .texts = {{"Lese", "0"}}, .focus = "Text18"},
    // The keypad 1 works after the NKR field was used and left.
    {.actions = "focus:Text5 click:Cancel key:numpad1", .texts = {{"Lese", "1"}}, .focus = "Number(1)"},
    // A rate field asks its question before the key's operation runs.
    {.actions = "focus:Text13 yes key:numpad7", .texts = {{"Lese", "7"}}, .focus = "Number(7)",
     .boxes = {"Lagring av innskrevne kurser"}},
    // In a rate field the keypad's Delete and Home (Num Lock off) are the
    // calculator's; the main keyboard's edit the rate.
    {.actions = "5 + focus:Text13 key:kpdel", .journal = {std::string(recordLength, ' ')}, .focus = "Text13"},
    {.actions = "focus:Text13 no key:kphome", .texts = {{"Text13", "6.5"}}, .focus = "Operator(0)",
     .boxes = {"Lagring av innskrevne kurser"}},
    {.actions = "5 + focus:Text13 key:del key:home key:back", .journal = {"+000005.00"}, .focus = "Text13"},
};
// clang-format on

// Each row after the rates of the worked example are typed in.
INSTANTIATE_TEST_SUITE_P(Keys, Scenario, testing::ValuesIn(scenarios(keyRows, {.before = "type:Text13:6.5 type:Text7:5.5"})),
                         scenarioName);
