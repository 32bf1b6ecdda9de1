// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/scenario.h"

#include <gtest/gtest.h>

using namespace valkalk;
using namespace valkalk::test;

namespace {

std::vector<std::string> enabledOperators(Harness& h)
{
    std::vector<std::string> on;
    for (Control* c : h.w->operatorButtons)
        if (c->enabled) on.push_back(c->text);
    return on;
}

} // namespace

TEST(StartUp, TheTapesTimeLineReadsTheClockAgain)
{
    struct Ticking : Clock {
        LocalTime time {2026, 1, 8, 14, 5, 9};
        LocalTime now() override
        {
            const LocalTime t = time;
            ++time.second;
            return t;
        }
    };
    TempDir dir;
    ScriptedBoxes boxes;
    Ticking clock;
    auto w = makeWindowModel(dir.path(), boxes, clock);
    startUp(*w);
    EXPECT_EQ(dir.read("forste.dad"), "  Kl: 14:05:09      ");
    EXPECT_EQ(w->tape->lines.all(), (std::vector<std::string> {"  Kl: 14:05:10"}));
}

TEST(StartUp, FirstStartInAnEmptyFolder)
{
    Harness h;
    h.start();
    EXPECT_EQ(h.text("Combo1"), "forste.dad");
    EXPECT_EQ(h.w->journalChooser->lines.count(), 12);
    EXPECT_EQ(h.w->journalChooser->lines.line(7), "aattnde.dad");
    EXPECT_EQ(h.dir.read("forste.dad"), "  Kl: 14:05:09      ");
    EXPECT_EQ(h.text("Text2"), "1");
    EXPECT_EQ(h.tape(), (std::vector<std::string> {"  Kl: 14:05:09"}));
    EXPECT_EQ(enabledOperators(h), (std::vector<std::string> {"+"}));
    EXPECT_FALSE(h.w->deleteLastButton->enabled);
    EXPECT_FALSE(h.w->sumBackInButton->enabled);
    EXPECT_FALSE(h.w->overflowNote->visible);
    for (int r = 1; r <= 7; ++r) EXPECT_EQ(h.w->displayRows[static_cast<size_t>(r)]->text, "0");
    EXPECT_EQ(h.text("T10"), "0");
    EXPECT_EQ(h.w->machine.state().stage, 0);
    EXPECT_EQ(h.w->machine.state().displayRow, 1);
    EXPECT_EQ(h.w->machine.state().lastInput, LastInput::Ops);
    EXPECT_EQ(h.w->machine.state().pendingOp, Operator::Plus);
    EXPECT_EQ(h.w->tapeCount(), 1);
    EXPECT_FALSE(h.dir.exists("Fkonf.dat")) << "start-up never writes Fkonf.dat";
    EXPECT_TRUE(h.boxes.shown.empty());
}

// The form takes its height from the currency rows: for the seven it ships
// with, the window stands as it always has.
TEST(StartUp, TheFormIsAsTallAsItsCurrencyRowsMake)
{
    Harness h;
    h.start();
    EXPECT_EQ(h.w->form.width, 9000);
    EXPECT_EQ(h.w->form.height, 5205);
}

TEST(StartUp, FkonfSelectsTheJournalByItsLastLine)
{
    // clang-format off
    const struct { const char* fkonf; const char* journal; } cases[] = {
        {"3\r\n", "fjerde.dad"}, {"0\r\n5\r\n10\r\n", "ellvte.dad"}, {"42\r\n", "forste.dad"}, {"x", "forste.dad"},
    };
    // clang-format on
    for (const auto& c : cases) {
        Harness h;
        h.dir.write("Fkonf.dat", c.fkonf);
        h.start();
        EXPECT_EQ(h.text("Combo1"), c.journal);
        EXPECT_EQ(h.journal(c.journal), (std::vector<std::string> {h.stamp() + "      "}));
        EXPECT_EQ(h.dir.read("Fkonf.dat"), c.fkonf);
    }
}

TEST(StartUp, AJournalOfFiveRecordsGetsTheStampAsRecordSix)
{
    Harness h;
    std::string five;
    for (int i = 1; i <= 5; ++i) five += rec("+00000" + std::to_string(i) + ".00");
    h.dir.write("forste.dad", five);
    h.start();
    EXPECT_EQ(h.text("Text2"), "6");
    EXPECT_EQ(h.dir.read("forste.dad"), five + rec(h.stamp()));
}

TEST(StartUp, AJournalThatCannotBeOpenedIsPassedOverQuietlyAndLeavesNoNumber)
{
    Harness h;
    std::filesystem::create_directory(h.dir.path() / "forste.dad");
    h.start();
    // No record number comes from a count that failed: a later posting
    // counts again and appends.
    EXPECT_EQ(h.text("Text2"), "");
    EXPECT_EQ(h.tape(), (std::vector<std::string> {h.stamp()}));
    EXPECT_TRUE(h.boxes.shown.empty());
}

TEST(WindowModel, AvslutteEndsTheProgram)
{
    Harness h;
    h.start();
    bool ended = false;
    h.w->onExit = [&] { ended = true; };
    h.run("click:Command5");
    EXPECT_TRUE(ended);
    EXPECT_FALSE(h.w->form.shown());
}
