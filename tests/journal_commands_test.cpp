// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/rate_files.h"
#include "support/scenario.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>

using namespace valkalk;
using namespace valkalk::test;

namespace {

// Drives the journal commands with scripted presses and compares the journal file, the tape, the
// counter in Text2 and the boxes shown. Command10 reads the journal onto the tape, Command11
// empties the file after a question, and Command12 adds a time stamp. Records have a fixed width,
// padded with spaces by rec, and a posting lands in the record after the one the counter names.
// Files a test needs at start-up are written before start(), which adds a stamp of its own to the
// journal, so counts there are often one higher than the postings.
std::string threeRecords() { return rec("+000005.00") + rec("Ikke fullført") + rec("= 8"); }

} // namespace

TEST(JournalCommands, ReadAllOnAMissingJournalCreatesItEmpty)
{
    Harness h;
    h.start();
    h.run("type:Combo1:andre.dad click:Command10");
    EXPECT_TRUE(h.dir.exists("andre.dad"));
    EXPECT_EQ(h.dir.read("andre.dad"), "");
    EXPECT_TRUE(h.tape().empty());
    EXPECT_EQ(h.text("Text2"), "0");
    // Minus one means that no line is selected, as there is none to select.
    EXPECT_EQ(h.w->tape->selected, -1);
}

TEST(JournalCommands, ReadAllShowsEveryRecordAndSelectsTheLast)
{
    Harness h;
    h.dir.write("andre.dad", threeRecords());
    h.start();
    h.run("type:Combo1:andre.dad click:Command10");
    EXPECT_EQ(h.tape(), (std::vector<std::string> {"+000005.00          ", "Ikke fullført       ", "= 8                 "}));
    // The selection counts from 0 and the counter from 1, so the last of three records is 2 here
    // and 3 in Text2.
    EXPECT_EQ(h.w->tape->selected, 2);
    EXPECT_EQ(h.text("Text2"), "3");
    EXPECT_EQ(h.w->journal.fileIndex(), 0) << "a typed name leaves the index alone";
    // Fkonf.dat keeps the index picked from the list, and typing a name must not create it.
    EXPECT_FALSE(h.dir.exists("Fkonf.dat"));
}

TEST(JournalCommands, ADoubleClickReloadsOncePerRunAndOnlyWithASelection)
{
    Harness h;
    h.start();
    h.run("5 + dbl:List1");
    EXPECT_EQ(h.tape().size(), 2u) << "no line selected: nothing";
    EXPECT_EQ(h.w->journal.tapeReloads(), 0);
    h.w->form.select(*h.w->tape, 0);
    h.run("dbl:List1");
    EXPECT_EQ(h.w->journal.tapeReloads(), 1);
    // Both lines now have the padding of the file's records. A line put on the tape by a posting
    // has none, which tells the reloaded tape from the old one.
    EXPECT_EQ(h.tape(), (std::vector<std::string> {rec(h.stamp()), "+000005.00          "}));
    EXPECT_EQ(h.w->tape->selected, -1);
    // Command10 brings back the two records and the posting adds a third line.
    h.run("click:Command10 3 + dbl:List1");
    EXPECT_EQ(h.tape().size(), 3u) << "the second double-click does nothing";
}

TEST(JournalCommands, SletteEmptiesOnlyAfterYes)
{
    Harness h;
    h.start();
    // The answer stands before the click because the question comes up during it. With the
    // start-up stamp and two postings, the journal holds three records.
    h.run("5 + 3 + no click:Command11");
    ASSERT_EQ(h.boxes.shown.size(), 1u);
    EXPECT_EQ(h.boxes.shown[0].text, " Alt slettes i filene: forste.dad. Vil du det? ");
    EXPECT_EQ(h.boxes.shown[0].title, "Melding");
    EXPECT_EQ(h.journal().size(), 3u);
    EXPECT_EQ(h.text("Text2"), "3");
    h.run("yes click:Command11");
    EXPECT_EQ(h.dir.read("forste.dad"), "");
    EXPECT_EQ(h.text("Text2"), "0");
    // Emptying concerns the file and the counter; the lines already on the tape stay.
    EXPECT_EQ(h.tape().size(), 3u);
    h.run("7 +");
    // The counter went back to 0, so this posting becomes record 1 instead of leaving a gap where
    // the old records were.
    EXPECT_EQ(h.journal(), (std::vector<std::string> {rec("+000007.00")}));
}

TEST(JournalCommands, StampWritesTheTimeAndShowsTimeAndDate)
{
    Harness h;
    h.dir.write("forste.dad", rec("a") + rec("b") + rec("c"));
    h.start(); // the start-up stamp is record 4
    // Moved after start-up, so that the new stamp cannot be mistaken for the one already in the
    // journal.
    h.clock.time = {2027, 1, 8, 9, 7, 3};
    h.run("click:Command12");
    EXPECT_EQ(h.journal()[4], "  Kl: 09:07:03      ");
    EXPECT_EQ(h.text("Text2"), "5");
    const std::vector<std::string> tape = h.tape();
    // The tape gets two lines but the journal one record, as the counter went from 4 to 5. The
    // date puts the month first: 8 January 2027 reads 01-08-2027.
    EXPECT_EQ(std::vector<std::string>(tape.end() - 2, tape.end()),
              (std::vector<std::string> {"  Kl: 09:07:03", "  Dat:01-08-2027"}));
}

TEST(JournalCommands, ChoosingFromTheListIsRememberedForTheNextStart)
{
    Harness h;
    h.dir.write("femte.dad", rec("x") + rec("y"));
    h.start();
    // The index counts from 0, so 4 is the fifth name in the list. Changing to that file adds no
    // stamp: the counter shows its two records.
    h.run("pick:4");
    EXPECT_EQ(h.w->journal.fileIndex(), 4);
    EXPECT_EQ(h.dir.read("Fkonf.dat"), "4\r\n");
    EXPECT_EQ(h.text("Text2"), "2");
    h.run("6 +");
    EXPECT_EQ(h.journal("femte.dad"), (std::vector<std::string> {rec("x"), rec("y"), rec("+000006.00")}));
    // A typed name takes the postings but is not remembered. The counter
    // follows the typed file, so a posting lands after its last record and
    // never over one; typing alone creates nothing.
    h.dir.write("andre.dad", rec("a") + rec("b") + rec("c") + rec("d"));
    h.run("type:Combo1:andre.dad");
    EXPECT_EQ(h.text("Text2"), "4");
    h.run("7 +");
    EXPECT_EQ(h.journal("andre.dad"), (std::vector<std::string> {rec("a"), rec("b"), rec("c"), rec("d"), rec("+000007.00")}));
    h.run("type:Combo1:egen.dad");
    EXPECT_EQ(h.text("Text2"), "0");
    EXPECT_FALSE(h.dir.exists("egen.dad"));
    // The first posting is what creates the file, as record 1.
    h.run("8 +");
    EXPECT_EQ(h.journal("egen.dad"), (std::vector<std::string> {rec("+000008.00")}));
    // Two typed names later, the remembered index is still that of the last pick.
    EXPECT_EQ(h.dir.read("Fkonf.dat"), "4\r\n");
}

TEST(JournalCommands, ANameOutsideTheFolderTouchesNoFile)
{
    // Parent and subfolder paths, a drive prefix, a backslash and the empty name: each is refused
    // on all systems, also where a character would be legal in a file name.
    for (const char* name : {"../utenfor.dad", "sub/x.dad", "C:x.dad", "..", "", "a\\b.dad"}) {
        Harness h;
        h.start();
        // No answer is queued, so a question from Command11 would count as unexpected. The posting
        // and the three commands each give at least one box, and the closing pick goes back to a
        // usable name.
        h.run(std::string("type:Combo1:") + name + " 5 + click:Command10 click:Command11 click:Command12 pick:0");
        EXPECT_TRUE(h.boxes.unexpected.empty()) << name << ": no question is asked for such a name";
        EXPECT_GE(h.boxes.shown.size(), 4u) << name;
        // Every command says the same of such a name, quoted so that an
        // empty one reads right too.
        const std::string said = std::string("\"") + name + "\" kan ikke brukes som journalfil.\r\n" +
                                 (*name ? "Skriv bare et filnavn, uten mappe eller stasjon." : "Skriv navnet på en journalfil.");
        for (const ShownBox& b : h.boxes.shown) {
            EXPECT_EQ(b.icon, BoxIcon::Exclamation) << name;
            // Tests that the text begins with the shared sentence; what follows it differs between
            // commands.
            EXPECT_EQ(b.text.rfind(said, 0), 0u) << b.text;
        }
        ASSERT_FALSE(h.boxes.shown.empty());
        EXPECT_EQ(h.boxes.shown[0].text, said + "\r\nPosteringen er ikke lagret.");
        EXPECT_FALSE(std::filesystem::exists(h.dir.path().parent_path() / "utenfor.dad"));
        const std::size_t rates = rateFiles(RateNames::AsOpened, RateOrder::Table).size();
        EXPECT_EQ(h.dir.names().size(), 2 + rates) << name << ": the journal, Fkonf.dat and the rate files";
        std::size_t files = 0;
        // Walks into subfolders as well, so a file written below the folder is counted too.
        for (auto& e : std::filesystem::recursive_directory_iterator(h.dir.path())) files += e.is_regular_file();
        EXPECT_EQ(files, 2 + rates) << name << ": nothing anywhere else";
    }
}

TEST(JournalCommands, AJournalThatCannotBeReadIsReported)
{
    Harness h;
    h.start();
    h.run("5 +");
    std::filesystem::remove(h.dir.path() / "forste.dad");
    // A folder under the journal's name makes opening fail for any user, which removed permissions
    // would not do for root.
    std::filesystem::create_directory(h.dir.path() / "forste.dad");
    h.run("click:Command10");
    ASSERT_EQ(h.boxes.shown.size(), 1u);
    EXPECT_EQ(h.boxes.shown[0].text, "Kan ikke lese journalfilen forste.dad.\r\nDet finnes en mappe med dette navnet.");
    EXPECT_EQ(h.tape().size(), 2u) << "the tape stays as it was";
    // The question is still asked and answered; the failure comes afterwards, when the file is to
    // be emptied.
    h.run("yes click:Command11");
    EXPECT_EQ(h.boxes.shown.back().text,
              "Kan ikke slette innholdet i journalfilen forste.dad.\r\nDet finnes en mappe med dette navnet.");
}

TEST(JournalCommands, AStampInTheMiddleOfAnEntryKeepsTheTapeAndTheJournalInStep)
{
    Harness h;
    h.start();
    h.run("1 click:Command12 2");
    const std::vector<std::string> tape = h.tape();
    // The start-up stamp, the new time and date lines, and last the unfinished entry, moved below
    // them. The stamp does not end the entry: 1 and then 2 still make 12.
    ASSERT_EQ(tape.size(), 4u);
    EXPECT_EQ(tape[1], h.stamp()) << "the entry's old line went, not the stamp's";
    EXPECT_EQ(tape[3], "+000012.00");
    // After a stamp the last record is no posting: it cannot be deleted.
    h.run("+ click:Command12 Del key:del");
    EXPECT_FALSE(h.w->deleteLastButton->enabled);
    EXPECT_EQ(h.journal().back(), rec(h.stamp()));
    h.run("3 + yes click:Command11 Del");
    EXPECT_EQ(h.dir.read("forste.dad"), "");
    // Neither Del took anything out of the total.
    h.run("0 =");
    EXPECT_EQ(h.text("T10"), "= 15") << "after a stamp, and after Slette, there is nothing to take back";
}

TEST(JournalCommands, TheTapeKeepsWhatLeseAlleReadWhateverHappensToTheFile)
{
    Harness h;
    h.dir.write("forste.dad", rec("a") + rec("b") + rec("c"));
    h.start(); // the stamp is record 4
    const std::vector<std::string> read = {rec("a"), rec("b"), rec("c"), rec(h.stamp())};
    // Nothing is read until the tape is looked at, at the very end: what it
    // shows then is what "lese alle" found, not what the file holds.
    h.run("click:Command10 type:Text2:1 5 +"); // record 2 written over
    h.run("yes click:Command11 7 +");          // emptied, then record 1 anew
    EXPECT_EQ(h.journal(), (std::vector<std::string> {rec("+000007.00")}));
    std::vector<std::string> tape = h.tape();
    // Four lines from the reading and one for each of the two postings since, though the file
    // itself now holds a single record.
    ASSERT_EQ(tape.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(tape.begin(), tape.begin() + 4), read);
    EXPECT_EQ(tape[4], "+000005.00");
    // Read back again and the file deleted under it: the tape holds on to it.
    h.run("click:Command10");
    std::filesystem::remove(h.dir.path() / "forste.dad");
    EXPECT_EQ(h.tape(), (std::vector<std::string> {rec("+000007.00")}));
}

TEST(JournalCommands, SletteAsksItsOneQuestionAndLeavesTheTapeAlone)
{
    const std::string held = rec("a") + rec("b");
    for (bool yes : {false, true}) {
        Harness h;
        h.dir.write("forste.dad", held);
        h.start();
        h.run("click:Command10");
        const std::vector<std::string> tape = h.tape();
        // Taken after start-up because the stamp has been added by then: the file holds three
        // records, not the two in held.
        const std::string before = h.dir.read("forste.dad");
        h.run(yes ? "yes click:Command11" : "no click:Command11");
        ASSERT_EQ(h.boxes.shown.size(), 1u);
        EXPECT_EQ(h.boxes.shown[0].text, " Alt slettes i filene: forste.dad. Vil du det? ");
        EXPECT_EQ(h.tape(), tape);
        EXPECT_EQ(h.dir.read("forste.dad"), yes ? "" : before);
        EXPECT_EQ(h.text("Text2"), yes ? "0" : "3");
        // Nothing was picked from the list, so Fkonf.dat is not among the files.
        EXPECT_EQ(h.dir.names().size(), 1 + rateFiles(RateNames::AsOpened, RateOrder::Table).size())
            << "the journal and the rate files: no copy of the tape beside it";
    }
}
