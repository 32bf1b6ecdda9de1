// SPDX-License-Identifier: GPL-3.0-or-later
// The tape's context menu and the rows' "Kopier": what reaches the
// clipboard, the printer and a saved file, the warning when paper fails,
// and that choosing an entry leaves the calculator, the journal and the
// focus exactly as they were.
#include "support/scenario.h"
#include "tape/tape_formats.h"
#include "tape/tape_menu.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace valkalk;
using namespace valkalk::test;

namespace {

struct TapeHarness : Harness {
    RecordingClipboard clipboard;
    RecordingTapeOutput output;
    void start(bool shown = true) override
    {
        Harness::start(shown);
        w->tapeMenu.clipboard = &clipboard;
        w->tapeMenu.output = &output;
    }
    const ContextAction& entry(const std::string& control, const std::string& caption)
    {
        for (const ContextAction& a : c(control).contextActions)
            if (a.caption == caption) return a;
        throw std::runtime_error("no entry " + caption + " on " + control);
    }
    void choose(const std::string& control, const std::string& caption, std::int64_t line = -1)
    {
        entry(control, caption).run(line);
    }
};

// Everything a menu entry could have changed: every control (but the
// lower notice line, which says where a saved tape went), the focus, the
// calculator's running values, every file in the folder.
std::string picture(Harness& h)
{
    std::string p;
    for (const auto& c : h.w->form.controls()) {
        if (c.get() == h.w->lowerNotice) continue;
        p += c->name + "=" + c->text + "|" + std::to_string(c->enabled) + std::to_string(c->visible) + "|" +
             std::to_string(c->selected);
        for (const std::string& item : c->lines.all()) p += "|" + item;
        p += "\n";
    }
    const CalculatorState& st = h.w->machine.state();
    p += "focus=" + (h.w->form.focused() ? h.w->form.focused()->name : std::string("-")) + "\n";
    p += std::to_string(st.total) + " " + std::to_string(st.operand) + " " + std::to_string(st.stage) + " " +
         std::to_string(st.displayRow) + " " + std::to_string(st.keyCount) + " " +
         std::to_string(static_cast<int>(st.lastInput)) + symbolOf(st.pendingOp) + h.w->machine.entry() +
         std::to_string(h.w->machine.keys().deleteLast) + std::to_string(h.w->journal.tapeReloads()) + "\n";
    for (const auto& [name, bytes] : h.dir.files()) p += name + ":" + bytes + "\n";
    return p;
}

} // namespace

TEST(TapeMenu, TheTapeAndTheRowsOfferTheirEntries)
{
    TapeHarness h;
    h.start();
    std::vector<std::string> captions;
    for (const ContextAction& a : h.c("List1").contextActions) captions.push_back(a.caption + (a.needsLine ? "*" : ""));
    EXPECT_EQ(captions, (std::vector<std::string> {"Kopier linje*", "Kopier strimmelen", "Skriv ut strimmelen …",
                                                   "Lagre strimmelen som …"}));
    for (const char* row : {"T1", "T2", "T3", "T4", "T5", "T6", "T7", "T10"}) {
        ASSERT_EQ(h.c(row).contextActions.size(), 1u) << row;
        EXPECT_EQ(h.c(row).contextActions[0].caption, "Kopier") << row;
    }
}

TEST(TapeMenu, CopiesTheLineTheWholeTapeAndEachRowAsShown)
{
    TapeHarness h;
    h.start();
    h.run("5 + 3 =");
    const std::string dashes(24, '-');
    h.choose("List1", "Kopier linje", 4);
    h.choose("List1", "Kopier linje", -1); // opened on no line
    h.choose("List1", "Kopier linje", 6);  // past the end: nothing
    h.choose("List1", "Kopier strimmelen");
    h.choose("T2", "Kopier");
    h.choose("T10", "Kopier");
    EXPECT_EQ(h.clipboard.texts, (std::vector<std::string> {
                                     "= 8",
                                     "  Kl: 14:05:09\n+000005.00\n+000003.00\n" + dashes + "\n= 8\n" + dashes + "\n",
                                     "+ 3",
                                     "= 8",
                                 }));

    // Read back from the journal, a line keeps its record's blanks.
    h.run("click:Command10");
    h.choose("List1", "Kopier linje", 0);
    EXPECT_EQ(h.clipboard.texts.back(), "  Kl: 14:05:09      ");

    // A tape too long to hold whole on the clipboard is refused, not cut.
    const size_t copies = h.clipboard.texts.size();
    ASSERT_EQ(h.tape().size(), 6u); // six records of 20 characters
    h.w->tapeMenu.copyTape(6 * 21 - 1);
    EXPECT_EQ(h.clipboard.texts.size(), copies);
    ASSERT_EQ(h.boxes.shown.size(), 1u);
    EXPECT_EQ(h.boxes.shown[0].text, "Strimmelen er for lang til å kopieres.\r\nLagre den som tekst i stedet.");
    h.w->tapeMenu.copyTape(6 * 21);
    EXPECT_EQ(h.clipboard.texts.back().size(), 6u * 21);
    EXPECT_EQ(h.boxes.shown.size(), 1u);
}

TEST(TapeMenu, PrintAndSaveGetTheHeadingAndEveryLine)
{
    // clang-format off
    const struct {
        const char* journal;
        const char* stem;
    } cases[] = {
        {"forste.dad", "strimmel-forste-2026-01-08"},
        {"første.dad", "strimmel-første-2026-01-08"},   // a typed name keeps its letters
        {"../a b:c.dad", "strimmel-___a_b_c-2026-01-08"}, // and loses what a file name must not hold
        {"", "strimmel-2026-01-08"},
    };
    // clang-format on
    for (const auto& c : cases) {
        TapeHarness h;
        h.start();
        h.w->form.type(*h.w->journalChooser, c.journal);
        h.run("1 2");
        h.choose("List1", "Skriv ut strimmelen …");
        h.choose("List1", "Lagre strimmelen som …");
        ASSERT_EQ(h.output.jobs.size(), 2u);
        EXPECT_TRUE(h.output.jobs[0].printed);
        EXPECT_FALSE(h.output.jobs[1].printed);
        for (const auto& job : h.output.jobs) {
            const TapeDocument& d = job.doc;
            EXPECT_EQ(d.heading(),
                      (std::vector<std::string> {std::string("Journal: ") + c.journal, "Dato: 08.01.2026 kl. 14:05:09"}));
            EXPECT_EQ(d.title, std::string("Strimmel fra ") + c.journal);
            EXPECT_EQ(d.fileStem, c.stem);
            EXPECT_EQ(job.lines, h.tape());
            EXPECT_EQ(d.pageLabel(12), "Side 12");
        }
        EXPECT_TRUE(h.boxes.shown.empty());
    }
}

// The print dialog may stay open a while: the heading is read when the
// pages are laid out, after it, and carries that time.
TEST(TapeMenu, TheHeadingCarriesTheTimeItIsLaidOut)
{
    TapeHarness h;
    h.start();
    h.choose("List1", "Skriv ut strimmelen …");
    ASSERT_EQ(h.output.jobs.size(), 1u);
    h.clock.time = {2026, 1, 8, 14, 7, 30};
    EXPECT_EQ(h.output.jobs[0].doc.heading()[1], "Dato: 08.01.2026 kl. 14:07:30");
}

TEST(TapeMenu, PaperThatFailsIsOneWarningAndACancelIsNone)
{
    const std::string file = "/hjem/strimmel.pdf";
    const std::string save = "Kan ikke lagre strimmelen i /hjem/strimmel.pdf.\r\n";
    const std::string print = "Strimmelen ble ikke skrevet ut til /hjem/strimmel.pdf.\r\n";
    const std::string none = "\r\nIngen fil er laget eller endret.";
    // Each says what failed, as far as it is known: "full" only when the
    // system said so.
    struct Why {
        int error = 0;
        std::string link {};
        bool taken = false;
    };
    // clang-format off
    const struct {
        const char* entry;
        TapeOutcome outcome;
        std::string where;
        Why why;
        const char* title;
        std::string text;
    } cases[] = {
        {"Lagre strimmelen som …", TapeOutcome::Done, file, {}, nullptr, ""},
        {"Lagre strimmelen som …", TapeOutcome::Cancelled, file, {}, nullptr, ""},
        {"Skriv ut strimmelen …", TapeOutcome::Done, file, {}, nullptr, ""}, // to a PDF file
        {"Skriv ut strimmelen …", TapeOutcome::Done, "", {}, nullptr, ""},   // to a printer
        {"Lagre strimmelen som …", TapeOutcome::NotOpened, file, {ENOENT}, "Lagre strimmelen", save + "Mappen finnes ikke." + none},
        {"Lagre strimmelen som …", TapeOutcome::NotOpened, file, {EACCES}, "Lagre strimmelen",
         save + "Programmet får ikke skrive der." + none},
        {"Lagre strimmelen som …", TapeOutcome::NotOpened, file, {0, "/hjem/delt/strimmel.pdf"}, "Lagre strimmelen",
         save + "/hjem/delt/strimmel.pdf er en lenke som tilhører en annen bruker, og brukes ikke." + none},
        {"Lagre strimmelen som …", TapeOutcome::NotWritten, file, {ENOSPC}, "Lagre strimmelen", save + "Disken er full." + none},
#ifdef EDQUOT // a quota is POSIX's
        {"Lagre strimmelen som …", TapeOutcome::NotWritten, file, {EDQUOT}, "Lagre strimmelen", save + "Disken er full." + none},
#endif
        {"Lagre strimmelen som …", TapeOutcome::NotWritten, file, {EFBIG}, "Lagre strimmelen",
         save + "Filen ble større enn grensen systemet setter for filstørrelse." + none},
        {"Lagre strimmelen som …", TapeOutcome::NotWritten, file, {EIO}, "Lagre strimmelen", save + "Disken meldte en feil." + none},
        {"Lagre strimmelen som …", TapeOutcome::NotWritten, file, {}, "Lagre strimmelen", save + "Filen ble ikke skrevet ferdig." + none},
        {"Lagre strimmelen som …", TapeOutcome::NotWritten, file, {0, "", true}, "Lagre strimmelen",
         save + "Den nye filen ved siden av ble tatt bort eller byttet ut av noen andre mens den ble skrevet." + none},
        {"Lagre strimmelen som …", TapeOutcome::NoSuchType, "/hjem/strimmel.doc", {}, "Lagre strimmelen",
         "Kan ikke lagre strimmelen i /hjem/strimmel.doc.\r\n" + onlySavedAs() + none},
        {"Skriv ut strimmelen …", TapeOutcome::Cancelled, "", {}, nullptr, ""},
        {"Skriv ut strimmelen …", TapeOutcome::NotWritten, file, {ENOSPC}, "Skriv ut strimmelen", print + "Disken er full." + none},
        {"Skriv ut strimmelen …", TapeOutcome::NotWritten, file, {0, "", true}, "Skriv ut strimmelen",
         print + "Den nye filen ved siden av ble tatt bort eller byttet ut av noen andre mens den ble skrevet." + none},
        {"Skriv ut strimmelen …", TapeOutcome::NotOpened, file, {ENOTDIR}, "Skriv ut strimmelen", print + "Mappen finnes ikke." + none},
        {"Skriv ut strimmelen …", TapeOutcome::NotPrinted, "", {}, "Skriv ut strimmelen",
         "Strimmelen ble ikke skrevet ut.\r\nSkriveren tok ikke imot utskriften."},
    };
    // clang-format on
    for (const auto& c : cases) {
        TapeHarness h;
        h.start();
        h.output.result = {c.outcome, c.where, c.why.error, c.why.link, c.why.taken};
        h.run("1"); // the notice lines are disabled and blank
        h.choose("List1", c.entry);
        // Only a tape that went to a file says where, on the lower notice line.
        const bool saved = c.outcome == TapeOutcome::Done && !c.where.empty();
        EXPECT_EQ(h.w->lowerNotice->text, saved ? "Strimmelen er lagret i " + c.where : std::string(30, ' ')) << c.entry;
        EXPECT_EQ(h.w->lowerNotice->enabled, saved) << c.entry;
        if (!c.title) {
            EXPECT_TRUE(h.boxes.shown.empty()) << c.entry;
            continue;
        }
        ASSERT_EQ(h.boxes.shown.size(), 1u) << c.text;
        EXPECT_EQ(h.boxes.shown[0].title, c.title);
        EXPECT_EQ(h.boxes.shown[0].text, c.text);
        EXPECT_EQ(h.boxes.shown[0].icon, BoxIcon::Exclamation);
    }
}

// The refusal names every format the save dialog offers, in its order.
TEST(TapeMenu, TheRefusalNamesEveryFormat)
{
    std::string want = "Strimmelen lagres bare som ";
    const auto formats = tapeFormats();
    for (size_t i = 0; i < formats.size(); ++i)
        want += std::string(i == 0 ? "" : i + 1 == formats.size() ? " eller " : ", ") + formats[i].named;
    EXPECT_EQ(onlySavedAs(), want + ".");
    EXPECT_EQ(std::string(formats.front().named), "PDF (.pdf)"); // the one offered first
    for (const TapeFormat& f : formats) {
        EXPECT_EQ(tapeFormatFor(f.suffix), &f);
        EXPECT_EQ(tapeFormatFor(std::string(f.suffix) + "x"), nullptr);
    }
    EXPECT_EQ(tapeFormatFor("CSV"), tapeFormatFor("csv"));
}

TEST(TapeMenu, NoEntryChangesTheWindowTheJournalOrTheFocus)
{
    TapeHarness h;
    h.start();
    h.run("5 + 3 = 7 focus:Text13 type:Text13:6.5");
    h.w->form.select(*h.w->tape, 2);
    const std::string before = picture(h);
    for (const char* control : {"List1", "T1", "T2", "T10"})
        for (const ContextAction& a : h.c(control).contextActions) {
            a.run(1);
            EXPECT_EQ(picture(h), before) << control << ": " << a.caption;
        }
    EXPECT_TRUE(h.boxes.shown.empty()) << "the rate field was not left: no question";
    EXPECT_EQ(h.output.jobs.size(), 2u);
}
