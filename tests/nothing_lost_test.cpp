// SPDX-License-Identifier: GPL-3.0-or-later
// Nothing the user posted is lost when the disk or another program gets in
// the way: a count that failed never becomes a record number, a second
// window on the same file never writes over the first one's records, the
// program's own files are never taken for a journal, a posting is on the
// disk before the handler returns, what "lese alle" read stays on the tape
// whatever happens to the file, a file-size limit ends nothing, and the
// rate files change all together or not at all.
#include "common/process.h"
#include "journal/journal.h"
#include "support/child.h"
#include "support/rate_files.h"
#include "support/scenario.h"

#include <cerrno>
#ifndef _WIN32
#include <csignal>
#endif
#include <filesystem>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace valkalk;
using namespace valkalk::test;
namespace fs = std::filesystem;

namespace {

// The second names a test makes of one file: symbolic links need a
// privilege on Windows, so a hard link alone there.
#ifdef _WIN32
constexpr bool secondNames[] = {true};
#else
constexpr bool secondNames[] = {false, true};
#endif

std::string records(const std::vector<std::string>& texts)
{
    std::string bytes;
    for (const std::string& t : texts) bytes += rec(t);
    return bytes;
}

// Fails every call of one kind with EIO while it is in scope.
ScopedFileFaults failing(FileCall kind)
{
    return ScopedFileFaults([kind](FileCall call, long long n) -> long long {
        if (call != kind) return n;
        errno = EIO;
        return -1;
    });
}

} // namespace

TEST(FailedCounts, NeverBecomeARecordNumber)
{
    const std::string three = records({"+000001.00", "+000002.00", "+000003.00"});
    for (FileCall kind : {FileCall::Open, FileCall::Stat}) {
        SCOPED_TRACE(kind == FileCall::Open ? "open" : "stat");
        {
            // At start-up: the stamp and the first posting go after the
            // last record, not over records 1 and 2.
            Harness h;
            h.dir.write("forste.dad", three);
            int calls = 0;
            {
                // The count's open or look fails once; the stamp's works.
                ScopedFileFaults once([&](FileCall call, long long n) -> long long {
                    if (call != kind || ++calls > 1) return n;
                    errno = EIO;
                    return -1;
                });
                h.start();
            }
            EXPECT_TRUE(h.boxes.shown.empty());
            EXPECT_EQ(h.text("Text2"), "4");
            h.run("5 +");
            EXPECT_EQ(h.dir.read("forste.dad"), three + rec(h.stamp()) + rec("+000005.00"));
        }
        {
            // A pick whose count fails: the journal and the counter stay,
            // and the next posting goes where it would have gone.
            Harness h;
            h.dir.write("andre.dad", three);
            h.start();
            h.run("5 + type:Text2:1");
            {
                const ScopedFileFaults faults = failing(kind);
                h.run("pick:1");
            }
            ASSERT_EQ(h.boxes.shown.size(), 1u);
            EXPECT_EQ(h.boxes.shown[0].text, "Kan ikke lese journalfilen andre.dad.\r\nFilen kan ikke brukes.");
            EXPECT_EQ(h.text("Combo1"), "forste.dad");
            EXPECT_EQ(h.text("Text2"), "1");
            h.run("7 +");
            EXPECT_EQ(h.dir.read("forste.dad"), rec(h.stamp()) + rec("+000007.00"));
            EXPECT_EQ(h.dir.read("andre.dad"), three);
            EXPECT_FALSE(h.dir.exists("Fkonf.dat"));
        }
        {
            // A typed name whose count fails leaves no number: the posting
            // counts again and appends.
            Harness h;
            h.dir.write("andre.dad", three);
            h.start();
            h.run("5 +");
            {
                const ScopedFileFaults faults = failing(kind);
                h.run("type:Combo1:andre.dad");
            }
            EXPECT_EQ(h.text("Text2"), "");
            h.run("7 +");
            EXPECT_EQ(h.dir.read("andre.dad"), three + rec("+000007.00"));
            EXPECT_EQ(h.text("Text2"), "4");
        }
        {
            // A percent whose posting fails while the counter holds no
            // number leaves it without one, never "0": once the journal
            // works again, the next postings append.
            Harness h;
            h.dir.write("andre.dad", three);
            h.start();
            h.run("5 + 3 =");
            {
                const ScopedFileFaults faults = failing(kind);
                h.run("type:Combo1:andre.dad 8 %");
            }
            EXPECT_EQ(h.text("Text2"), "");
            ASSERT_EQ(h.boxes.shown.size(), 1u);
            EXPECT_EQ(h.boxes.shown[0].text.rfind("Kan ikke skrive til journalfilen andre.dad.", 0), 0u);
            h.run("key:home 7 +");
            const std::string after = h.dir.read("andre.dad");
            EXPECT_EQ(after.substr(0, three.size()), three);
            EXPECT_GT(after.size(), three.size());
        }
    }
}

TEST(TwoWindows, OnOneJournalThroughALinkAppendAfterEachOther)
{
    for (bool hardLink : secondNames) {
        SCOPED_TRACE(hardLink ? "hard link" : "symbolic link");
        Harness a, b;
        a.start();
        a.w->form.setShown(true);
        if (hardLink)
            fs::create_hard_link(a.dir.path() / "forste.dad", b.dir.path() / "forste.dad");
        else
            fs::create_symlink(a.dir.path() / "forste.dad", b.dir.path() / "forste.dad");
        b.start(); // its stamp goes after a's
        a.run("1 +");
        b.run("2 +");
        a.run("3 + 4 =");
        b.run("5 + type:Text2:1 6 +"); // a counter typed by the user is meant
        a.run("7 +");
        // b's 6 went over record 2, b's stamp, as its user asked; every
        // other posting followed the last.
        EXPECT_EQ(a.journal(),
                  (std::vector<std::string> {rec(a.stamp()), rec("+000006.00"), rec("+000001.00"), rec("+000002.00"),
                                             rec("+000003.00"), rec("+000004.00"), rec(std::string(20, '-')), rec("= 8"),
                                             rec(std::string(20, '-')), rec("+000005.00"), rec("+000007.00")}));
        EXPECT_EQ(a.text("Text2"), "11");
        EXPECT_TRUE(a.boxes.shown.empty() && b.boxes.shown.empty());
        // One window empties the journal: the other's next posting is its
        // first record, with no blank records before it.
        a.run("yes click:Command11");
        b.run("8 +");
        EXPECT_EQ(a.journal(), (std::vector<std::string> {rec("+000008.00")}));
        EXPECT_EQ(b.text("Text2"), "1");
    }
}

TEST(OwnFiles, AreNeverTakenForAJournal)
{
    // clang-format off
    const struct {
        const char* typed;
        const char* what;
    } rows[] = {
        {"Fkonf.dat", "programmets fil for valget av journalfil"},
        {"fkonf.DAT", "programmets fil for valget av journalfil"},
        {".Fkonf.dat.valkalk-Ab12Cd", "programmets mellomfil for valget av journalfil"},
        {"nkrkurs.krs", "programmets fil for kursen på NKR"},
        {"Nkrkurs.krs", "programmets fil for kursen på NKR"},
        {"dkkurs.krs", "programmets fil for kursen på DKK"},
        {"SVKURS.KRS", "programmets fil for kursen på SEK"},
        {"eukurs.krs", "programmets fil for kursen på EUR"},
        {"chfkurs.krs", "programmets fil for kursen på CHF"},
        {"frikurs.krs", "programmets fil for kursen på den valgfrie valutaen"},
        {"Tkst.krs", "programmets fil for navnet på den valgfrie valutaen"},
        {".EUKURS.krs.VALKALK-zz99Yy", "programmets mellomfil for kursen på EUR"},
        {"valkalk", "en av programfilene til valutakalkulatoren"},
        {"install", "en av programfilene til valutakalkulatoren"},
        {"libvalkalk_core.so", "en av programfilene til valutakalkulatoren"},
        {"libvalkalk_qtview.so", "en av programfilene til valutakalkulatoren"},
    };
    // clang-format on
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        Harness h;
        h.dir.write("Nkrkurs.krs", "6.5       ");
        h.dir.write("Fkonf.dat", "0\r\n");
        h.start();
        const auto before = h.dir.files();
        const std::string counter = h.text("Text2");
        // Posting, stamp, lese alle, Slette and a pick of the typed name.
        h.w->form.type(*h.w->journalChooser, row.typed);
        h.run("5 + click:Command12 click:Command10 click:Command11");
        h.w->form.click(*h.w->journalChooser); // as a choice from the list would
        const std::string refused = "\"" + std::string(row.typed) + "\" kan ikke brukes som journalfil.\r\nDet er " + row.what +
                                    ". Skriv navnet på en journalfil.";
        ASSERT_EQ(h.boxes.shown.size(), 5u);
        EXPECT_EQ(h.boxes.shown[0].text, refused + "\r\nPosteringen er ikke lagret.");
        EXPECT_EQ(h.boxes.shown[1].text, refused + "\r\nPosteringen er ikke lagret.");
        for (size_t i = 2; i < 5; ++i) EXPECT_EQ(h.boxes.shown[i].text, refused);
        EXPECT_EQ(h.dir.files(), before);
        EXPECT_EQ(h.text("Text2"), counter);
    }
}

TEST(OwnFiles, AreNeverWrittenThroughALinkEither)
{
    for (bool hardLink : secondNames) {
        SCOPED_TRACE(hardLink ? "hard link" : "symbolic link");
        Harness h;
        h.dir.write("Nkrkurs.krs", "6.5       ");
        h.start();
        h.run("pick:0"); // Fkonf.dat comes into being
        if (hardLink)
            fs::create_hard_link(h.dir.path() / "Nkrkurs.krs", h.dir.path() / "kurs.dad");
        else
            fs::create_symlink("Nkrkurs.krs", h.dir.path() / "kurs.dad");
        if (hardLink)
            fs::create_hard_link(h.dir.path() / "Fkonf.dat", h.dir.path() / "valg.dad");
        else
            fs::create_symlink("Fkonf.dat", h.dir.path() / "valg.dad");
        const auto before = h.dir.files();
        h.boxes.shown.clear();
        h.run("type:Combo1:kurs.dad 5 + click:Command12 click:Command11 type:Combo1:valg.dad 6 +");
        EXPECT_EQ(h.dir.files(), before);
        ASSERT_EQ(h.boxes.shown.size(), 4u);
        EXPECT_EQ(h.boxes.shown[0].text, "\"kurs.dad\" kan ikke brukes som journalfil.\r\nDen er samme fil som programmets fil "
                                         "for kursen på NKR. Skriv navnet på en journalfil.\r\nPosteringen er ikke lagret.");
        EXPECT_EQ(h.boxes.shown[2].text, "\"kurs.dad\" kan ikke brukes som journalfil.\r\nDen er samme fil som programmets fil "
                                         "for kursen på NKR. Skriv navnet på en journalfil.");
        EXPECT_EQ(h.boxes.shown[3].text,
                  "\"valg.dad\" kan ikke brukes som journalfil.\r\nDen er samme fil som programmets fil "
                  "for valget av journalfil. Skriv navnet på en journalfil.\r\nPosteringen er ikke lagret.");
    }
}

TEST(Postings, AreOnTheDiskBeforeTheHandlerReturns)
{
    Harness h;
    h.start();
    // Before, then the action watched: a posting, a result, a stamp, Del.
    for (const auto& [before, action] :
         std::vector<std::pair<const char*, const char*>> {{"5", "+"}, {"3", "="}, {"", "click:Command12"}, {"4 +", "Del"}}) {
        SCOPED_TRACE(action);
        h.run(before);
        std::vector<FileCall> calls;
        {
            ScopedFileFaults log([&](FileCall call, long long n) {
                if (call == FileCall::Write || call == FileCall::Flush) calls.push_back(call);
                return n;
            });
            h.run(action);
        }
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back(), FileCall::Flush);
        EXPECT_NE(std::find(calls.begin(), calls.end(), FileCall::Write), calls.end());
    }
}

TEST(TapeCopy, WhatLeseAlleReadStaysWhateverAnotherProgramDoesToTheFile)
{
    Harness h;
    RecordingTapeOutput paper;
    std::vector<std::string> journal;
    for (int i = 1; i <= 50000; ++i) journal.push_back("+" + std::to_string(100000 + i) + ".00");
    h.dir.write("forste.dad", records(journal));
    h.start();
    h.w->tapeMenu.output = &paper;
    h.run("click:Command10");
    const std::vector<std::string> read = h.tape();
    ASSERT_EQ(read.size(), 50001u);
    // Cut to half its length by another program, then written over in place.
    fs::resize_file(h.dir.path() / "forste.dad", 25000 * 20);
    h.dir.write("forste.dad", std::string(25000 * 20, 'X'));
    for (const ContextAction& a : h.w->tape->contextActions)
        if (a.caption == "Lagre strimmelen som …") a.run(-1);
    ASSERT_EQ(paper.jobs.size(), 1u);
    EXPECT_EQ(paper.jobs[0].lines, read);
    EXPECT_EQ(h.tape(), read);
    // "Slette" empties the journal and leaves the tape as it was.
    h.run("yes click:Command11");
    EXPECT_EQ(h.dir.read("forste.dad"), "");
    EXPECT_EQ(h.tape(), read);
}

TEST(FileSizeLimit, EndsNothingAndChangesNothing)
{
#ifdef _WIN32
    GTEST_SKIP()
        << "a file-size limit (setrlimit, SIGXFSZ) and fork are POSIX's (WindowsFiles.AFullDisk... holds the point there)";
#else
    // The limit is met with the signal at its default action, as the
    // program meets it; what the program does at its start keeps it alive.
    Harness h;
    const std::string four = records({"+000001.00", "+000002.00", "+000003.00", "+000004.00"});
    h.dir.write("forste.dad", four);
    const std::string verdict = inChild([&]() -> std::string {
        keepRunningAtFileSizeLimit();
        h.start();
        h.run("click:Command10 5 +");
        const std::string before = h.dir.read("forste.dad");
        CHECK_IN_CHILD(before.size() == 120 && h.boxes.shown.empty());
        rlimit limit {130, 130};
        setrlimit(RLIMIT_FSIZE, &limit);
        h.run("6 +");
        CHECK_IN_CHILD(h.boxes.shown.size() == 1);
        CHECK_IN_CHILD(h.boxes.shown[0].text == "Kan ikke skrive til journalfilen forste.dad.\r\nDisken er full.\r\n"
                                                "Posteringen er ikke lagret.");
        CHECK_IN_CHILD(h.dir.read("forste.dad") == before);
        // Slette empties the journal, and the tape keeps what it showed.
        const std::vector<std::string> tape = h.tape();
        h.run("yes click:Command11");
        CHECK_IN_CHILD(h.dir.read("forste.dad").empty() && h.tape() == tape);
        CHECK_IN_CHILD(h.boxes.shown.size() == 2);
        return "";
    });
    EXPECT_EQ(verdict, "");
#endif
}

TEST(RateFiles, AReadOnlyFileChangesNoneOfTheSeven)
{
    Harness h;
    h.dir.write("Nkrkurs.krs", "6.5       ");
    h.dir.write("eukurs.krs", "0.9       ");
    // The folder and NKR's file are the user's to write; EUR's is read-only.
    fs::permissions(h.dir.path(), fs::perms::all);
    fs::permissions(h.dir.path() / "Nkrkurs.krs", fs::perms::all);
    fs::permissions(h.dir.path() / "eukurs.krs", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const auto check = [&]() -> std::string {
        h.start();
        const auto before = h.dir.files();
        h.run("type:Text13:7 type:Text7:5.5 type:Text9:1.1 yes click:Command16");
        CHECK_IN_CHILD(h.boxes.shown.size() == 2); // the question, then what became of the answer
        CHECK_IN_CHILD(h.boxes.shown[1].text ==
                       "Kan ikke lagre kursene i eukurs.krs.\r\nFilen eller mappen er skrivebeskyttet.\r\n"
                       "Ingen av kursfilene er endret. Kursene i feltene gjelder til programmet avsluttes.");
        CHECK_IN_CHILD(h.dir.files() == before);
        return "";
    };
#ifdef _WIN32
    // No root there to drop: the tests run as an ordinary user.
    const std::string verdict = check();
#else
    const std::string verdict = inChild(check, /*unprivileged=*/true);
#endif
    EXPECT_EQ(verdict, "");
}

TEST(RateFiles, AKillWhileSavingLeavesTheOldTableOrTheNewInSaveOrder)
{
#ifdef _WIN32
    GTEST_SKIP() << "needs a forked child to kill";
#else
    const std::vector<std::string> saveOrder = rateFiles(RateNames::AsOpened, RateOrder::Save);
    const std::string oldRecord = "1         ", newRecord = "2         ";
    for (int step = 1;; ++step) {
        ASSERT_LT(step, 200) << "the save never finished";
        TempDir dir;
        for (const std::string& name : saveOrder) dir.write(name, oldRecord);
        const pid_t pid = fork();
        if (pid == 0) {
            ScriptedBoxes boxes;
            boxes.otherwise = [] { return BoxAnswer::Yes; };
            FixedClock clock;
            auto w = makeWindowModel(dir.path(), boxes, clock);
            startUp(*w);
            for (const CurrencyInfo& c : currencies)
                if (c.saveFile) w->form.setText(*w->currency[indexOf(c.currency)].rate, "2");
            w->form.setText(*w->freeName, "2");
            int calls = 0;
            setFileFaultsForTesting([&calls, step](FileCall, long long n) {
                if (++calls == step) raise(SIGKILL);
                return n;
            });
            w->form.click(*w->saveRatesButton);
            _exit(boxes.shown.size() == 1 ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // The first k files in save order are new, the rest old.
        size_t renamed = 0;
        while (renamed < saveOrder.size() && dir.read(saveOrder[renamed]) == newRecord) ++renamed;
        for (size_t i = renamed; i < saveOrder.size(); ++i)
            EXPECT_EQ(dir.read(saveOrder[i]), oldRecord) << saveOrder[i] << ", killed at step " << step;
        // Where the rates came from is renamed last: it never vouches for
        // rates that are not all there.
        EXPECT_TRUE(!dir.exists("kurskilde.krs") || renamed == saveOrder.size()) << "killed at step " << step;
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0);
            EXPECT_EQ(renamed, saveOrder.size());
            break;
        }
    }
#endif
}
