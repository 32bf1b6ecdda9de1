// SPDX-License-Identifier: GPL-3.0-or-later
// The fetch of today's rates as the window runs it (over a scripted web
// client; tests/gui runs it over a real server); the reply itself is read
// in bank_reply_test.cpp.
#include "converter/bank_rates.h"
#include "converter/rate_fetch.h"
#include "support/bank_replies.h"
#include "support/environment.h"
#include "support/scenario.h"

#include "common/numbers.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace valkalk;
using namespace valkalk::test;

namespace {

struct FetchHarness : Harness {
    ScriptedWeb web;
    RecordingPointer pointer;
    FetchHarness()
    {
        clock.time = rateDay;
        start();
        w->rateFetch.web = &web;
        w->rateFetch.pointer = &pointer;
    }
    void ask(const char* control) { c(control).contextActions.at(0).run(-1); }
};

} // namespace

// The box of "Finne kurser" fetches too: "Hent dagens kurser" sends the
// request its menus send, "Annen dato …" opens the dialog of another
// date, OK does neither.
TEST(RateFetch, FinneKurserOffersTheFetchBesideOk)
{
    FetchHarness h;
    ScriptedRateDate dialog;
    h.w->rateFetch.rateDate = &dialog;
    h.run("click:Command23");
    ASSERT_EQ(h.boxes.shown.size(), 1u);
    EXPECT_EQ(h.boxes.shown[0].title, "Finne dagens kurs:");
    EXPECT_EQ(h.boxes.shown[0].buttons, BoxButtons::FetchOrOk);
    EXPECT_TRUE(h.web.urls.empty());
    EXPECT_TRUE(dialog.offered.empty());
    h.run("otherdate click:Command23");
    EXPECT_EQ(dialog.offered.size(), 1u);
    EXPECT_TRUE(h.web.urls.empty()) << "the dialog was closed with Avbryt";
    h.run("fetch click:Command23");
    ASSERT_EQ(h.web.urls.size(), 1u);
    EXPECT_NE(h.web.urls[0].find("lastNObservations=1"), std::string::npos);
    EXPECT_EQ(h.text("Text18"), "Henter kurser fra Norges Bank ...");
    EXPECT_TRUE(h.boxes.unexpected.empty());
}

TEST(RateFetch, OfferedOnEveryRateFieldAndRunsOneRequestAtATime)
{
    const char* const offered[] = {"Text13", "Text7", "Text8", "Text9", "Text11", "Text15", "Text16", "Label11"};
    FetchHarness h;
    for (const char* name : offered) {
        ASSERT_EQ(h.c(name).contextActions.size(), 2u) << name;
        EXPECT_EQ(h.c(name).contextActions[0].caption, "Hent dagens kurser fra Norges Bank");
    }
    EXPECT_TRUE(h.web.urls.empty()) << "nothing is fetched at start-up";
    h.run("type:Text13:6.5 type:Text18:adresse");

    h.ask("Label11");
    ASSERT_EQ(h.web.urls.size(), 1u);
    EXPECT_EQ(h.web.cap, maxBankReplyBytes);
    EXPECT_EQ(h.pointer.shapes, std::vector {PointerShape::Busy});
    EXPECT_EQ(h.text("Text18"), "Henter kurser fra Norges Bank ...");
    EXPECT_EQ(h.text("Text13"), "6.5");
    // Working on: the window goes on, and asking again starts nothing.
    h.run("5 + 7 =");
    EXPECT_EQ(h.text("T10"), "= 12");
    for (const char* name : offered) h.ask(name);
    EXPECT_EQ(h.web.urls.size(), 1u);
    EXPECT_TRUE(h.boxes.shown.empty());

    h.boxes.expect(BoxAnswer::No);
    h.web.answer({WebOutcome::Ok, 200, bankCsv(normalDay()), ""});
    EXPECT_EQ(h.pointer.shapes.back(), PointerShape::Default);
    EXPECT_EQ(h.text("Text13"), "9.5145");
    // The digits typed meanwhile disabled the notice lines; the rates' line
    // is shown enabled, where it can be read.
    EXPECT_TRUE(h.c("Text18").enabled && h.c("Text19").enabled);
    ASSERT_EQ(h.boxes.shown.size(), 1u);
    EXPECT_EQ(h.boxes.shown[0].title, "Lagring av innskrevne kurser");
    EXPECT_TRUE(h.boxes.unexpected.empty());

    // Done: each entry asks anew.
    for (const char* name : offered) {
        h.ask(name);
        h.web.answer({WebOutcome::HttpError, 503, "", ""});
    }
    EXPECT_EQ(h.web.urls.size(), 1u + std::size(offered));
}

TEST(RateFetch, AFreeCurrencyRenamedMeanwhileKeepsItsRate)
{
    FetchHarness h;
    h.run("type:Text16:GBP type:Text15:12");
    h.ask("Text15");
    EXPECT_NE(h.web.urls.at(0).find("+GBP.NOK"), std::string::npos);
    h.run("type:Text17:SEK"); // the mirror renames Text16 too
    std::vector<BankRow> rows = normalDay();
    rows.push_back({"GBP", 0, "12.7613"});
    h.boxes.expect(BoxAnswer::No);
    h.web.answer({WebOutcome::Ok, 200, bankCsv(rows), ""});
    EXPECT_EQ(h.text("Text15"), "12");
    EXPECT_EQ(h.text("Text8"), "9.66233371");
    EXPECT_EQ(h.text("Text19"), "Valgfri valuta endret: kurs for GBP ikke satt inn");
}

TEST(RateFetch, ARateTypedMeanwhileIsKept)
{
    FetchHarness h;
    h.run("type:Text16:GBP type:Text15:12");
    h.ask("Text13");
    h.run("type:Text13:7.25 type:Text15:13");
    std::vector<BankRow> rows = normalDay();
    rows.push_back({"GBP", 0, "12.7613"});
    h.boxes.expect(BoxAnswer::No);
    h.web.answer({WebOutcome::Ok, 200, bankCsv(rows), ""});
    EXPECT_EQ(h.text("Text13"), "7.25");
    EXPECT_EQ(h.text("Text15"), "13");
    EXPECT_EQ(h.text("Text8"), "9.66233371") << "the others are filled in";
    EXPECT_EQ(h.text("Text19"), "Innskrevet kurs beholdt: NKR, GBP");
}

TEST(RateFetch, AnHttpBaseToAnotherMachineIsRefusedBeforeAnythingIsSent)
{
    FetchHarness h;
    test::setEnvironment("VALKALK_RATES_URL", "http://speil.example.no/sdmx");
    h.run("type:Text13:6.5 type:Text18:adresse");
    h.ask("Text13");
    test::unsetEnvironment("VALKALK_RATES_URL");
    EXPECT_TRUE(h.web.urls.empty());
    ASSERT_EQ(h.boxes.shown.size(), 1u);
    EXPECT_EQ(h.boxes.shown[0].title, "Kurser fra Norges Bank");
    EXPECT_EQ(h.boxes.shown[0].text, "Adressen i VALKALK_RATES_URL, http://speil.example.no/sdmx, bruker http:// til en "
                                     "annen maskin (speil.example.no). Kurser hentes bare med https://, så ingen underveis "
                                     "kan endre dem.\r\nKursfeltene er ikke endret.");
    EXPECT_EQ(h.text("Text13"), "6.5");
    EXPECT_EQ(h.text("Text18"), "adresse");
    EXPECT_FALSE(h.w->rateFetch.running());
    EXPECT_TRUE(h.pointer.shapes.empty());
}

// The user types on while the reply comes in: it waits, fields and
// question alike, until nobody has touched the window for a moment.
TEST(RateFetch, TheReplyWaitsUntilTheUserLeavesTheWindowAlone)
{
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "a failed reply" : "the rates");
        FetchHarness h;
        FakeTimers t;
        h.w->rateFetch.timers = &t;
        h.run("type:Text13:6.5");
        h.ask("Label11");
        for (int i = 0; i < 8; ++i) {
            t.advance(userQuietMs - 200);
            h.run("key:numpad" + std::to_string(i + 1));
            if (i == 1)
                h.web.answer({fails ? WebOutcome::HttpError : WebOutcome::Ok, fails ? 503 : 200, bankCsv(normalDay()), ""});
        }
        t.menuOpen = true; // a menu open is the user busy too
        t.advance(3 * userQuietMs);
        t.menuOpen = false;
        t.advance(userQuietMs - 200);
        EXPECT_TRUE(h.boxes.shown.empty());
        EXPECT_EQ(h.text("Text13"), "6.5");
        EXPECT_EQ(h.text("Lese"), "12345678") << "every key reached the calculator";

        if (!fails) h.boxes.expect(BoxAnswer::No);
        t.advance(200 + userWatchMs);
        ASSERT_EQ(h.boxes.shown.size(), 1u);
        EXPECT_TRUE(h.boxes.shown[0].unprompted) << "a box that comes on its own takes no key at first";
        EXPECT_EQ(h.text("Text13"), fails ? "6.5" : "9.5145");
        EXPECT_TRUE(h.boxes.unexpected.empty());
        EXPECT_FALSE(h.w->rateFetch.running());

        // The next fetch waits the same way, and a key already on its way
        // when the quiet time is up puts it off once more.
        h.ask("Label11");
        h.web.answer({WebOutcome::HttpError, 503, "", ""});
        t.onTakeInput = [&] {
            h.run("key:numpad9");
            t.onTakeInput = nullptr;
        };
        t.advance(userQuietMs + userWatchMs);
        EXPECT_EQ(h.boxes.shown.size(), 1u);
        EXPECT_EQ(h.text("Lese").back(), '9');
        t.advance(userQuietMs + userWatchMs);
        EXPECT_EQ(h.boxes.shown.size(), 2u);
    }
}

// The web client and the timers may outlive the window, whatever order
// the program lets go of them in: a reply or a watch that comes after the
// window is gone finds nobody to answer, and does nothing.
TEST(RateFetch, AReplyAfterTheWindowIsGoneIsIgnored)
{
    for (const bool withTimers : {false, true}) {
        SCOPED_TRACE(withTimers ? "waiting for the user" : "shown at once");
        FakeTimers t;
        FetchHarness h;
        if (withTimers) h.w->rateFetch.timers = &t;
        h.ask("Label11");
        ASSERT_TRUE(h.web.pending);
        h.w.reset();
        h.web.answer({WebOutcome::HttpError, 503, "", ""});
        t.advance(3 * userQuietMs);
        EXPECT_TRUE(h.boxes.shown.empty());
        EXPECT_EQ(h.pointer.shapes, std::vector {PointerShape::Busy}) << "nobody is left to set it back";
    }
}

TEST(RateFetch, WithoutAWebClientItWarnsAndChangesNothing)
{
    Harness h;
    h.start();
    h.run("5 type:Text13:6.5 type:Text19:nede");
    h.c("Text13").contextActions.at(0).run(-1);
    ASSERT_EQ(h.boxes.shown.size(), 1u);
    EXPECT_EQ(h.boxes.shown[0].title, "Kurser fra Norges Bank");
    EXPECT_EQ(h.boxes.shown[0].icon, BoxIcon::Exclamation);
    EXPECT_EQ(h.boxes.shown[0].text.rfind("Fikk ikke kontakt med Norges Bank", 0), 0u);
    EXPECT_EQ(h.text("Text13"), "6.5");
    EXPECT_EQ(h.text("Text19"), "nede");
    EXPECT_FALSE(h.c("Text19").enabled) << "as the digit left it";
    EXPECT_FALSE(h.w->rateFetch.running());
}

// A request that named the free currency and was refused by the service
// is asked once more without it: the main currencies are filled all the
// same, and the lower line says the free one has none.
TEST(RateFetch, TheFreeCurrencyNeverCostsTheMainOnes)
{
    // clang-format off
    const struct { const char* why; WebReply first; bool retried; } cases[] = {
        {"refused (400)", {WebOutcome::HttpError, 400, "", ""}, true},
        {"nothing found (404)", {WebOutcome::HttpError, 404, "", ""}, true},
        {"a server error", {WebOutcome::HttpError, 503, "", ""}, false},
        {"a reply that is no CSV", {WebOutcome::Ok, 200, "<html>\n", ""}, false},
        {"no connection", {WebOutcome::NoConnection, 0, "", ""}, false},
        {"no answer in time", {WebOutcome::TimedOut, 0, "", ""}, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        FetchHarness h;
        h.run("type:Text16:GBP type:Text15:12");
        h.ask("Text13");
        ASSERT_EQ(h.web.urls.size(), 1u);
        EXPECT_NE(h.web.urls[0].find("/B.USD+DKK+SEK+EUR+CHF+GBP.NOK.SP?"), std::string::npos);
        if (c.retried) h.boxes.expect(BoxAnswer::No);
        h.web.answer(c.first);
        if (!c.retried) {
            EXPECT_EQ(h.web.urls.size(), 1u);
            ASSERT_EQ(h.boxes.shown.size(), 1u);
            EXPECT_EQ(h.boxes.shown[0].title, "Kurser fra Norges Bank");
            EXPECT_EQ(h.text("Text13"), "");
            continue;
        }
        ASSERT_EQ(h.web.urls.size(), 2u);
        EXPECT_NE(h.web.urls[1].find("/B.USD+DKK+SEK+EUR+CHF.NOK.SP?"), std::string::npos);
        EXPECT_TRUE(h.boxes.shown.empty());
        h.web.answer({WebOutcome::Ok, 200, bankCsv(normalDay()), ""});
        EXPECT_EQ(h.text("Text13"), "9.5145");
        EXPECT_EQ(h.text("Text15"), "12");
        EXPECT_EQ(h.text("Text19"), "Norges Bank har ingen kurs for GBP");
        EXPECT_EQ(h.boxes.shown.size(), 1u);
        EXPECT_TRUE(h.boxes.unexpected.empty());
    }

    // A name the bank quotes no currency by is never put into a request.
    FetchHarness h;
    h.run("type:Text16:XYZ");
    h.ask("Text13");
    EXPECT_NE(h.web.urls.at(0).find("/B.USD+DKK+SEK+EUR+CHF.NOK.SP?"), std::string::npos);
    h.boxes.expect(BoxAnswer::No);
    h.web.answer({WebOutcome::Ok, 200, bankCsv(normalDay()), ""});
    EXPECT_EQ(h.text("Text19"), "Norges Bank har ingen kurs for XYZ");
}

// Every note of a fetch is read whole: alone in its full form, several in
// brief, and where the lower line would be too full the day asked goes up.
TEST(RateFetch, TheNoticesSayWhatThereIsToKnowBriefly)
{
    BankRates day;
    day.source = "Kurser fra Norges Bank 12.12.2025";
    BankRates other = day, free = day, both = day;
    other.asked = both.asked = "13.12.2025";
    other.otherDay = both.otherDay = "Ingen kurs 13.12.2025; brukt 12.12.2025";
    free.free = both.free = FreeRate::NotQuoted;
    free.freeCode = both.freeCode = "XYZ";
    using Codes = std::vector<std::string>;
    const Codes two = {"NKR", "DKK"}, five = {"NKR", "DKK", "SEK", "EUR", "CHF"};
    // clang-format off
    const struct { const char* why; const BankRates& rates; Codes kept; const char* upper; const char* lower; } cases[] = {
        {"nothing", day, {}, "Kurser fra Norges Bank 12.12.2025", ""},
        {"another day", other, {}, "Kurser fra Norges Bank 12.12.2025", "Ingen kurs 13.12.2025; brukt 12.12.2025"},
        {"no free rate", free, {}, "Kurser fra Norges Bank 12.12.2025", "Norges Bank har ingen kurs for XYZ"},
        {"five typed", day, five, "Kurser fra Norges Bank 12.12.2025", "Innskrevet kurs beholdt: NKR, DKK, SEK, EUR, CHF"},
        {"another day, no free rate", both, {}, "Kurser fra Norges Bank 12.12.2025", "Ingen kurs 13.12.2025. Ingen kurs for XYZ"},
        {"another day, two typed", other, two, "Kurser fra Norges Bank 12.12.2025", "Ingen kurs 13.12.2025. Beholdt: NKR, DKK"},
        {"no free rate, five typed", free, five, "Kurser fra Norges Bank 12.12.2025", "Ingen kurs for XYZ. Beholdt: 5 innskrevne"},
        {"all three", both, two, "Kurser fra Norges Bank 12.12.2025; ingen 13.12.2025", "Ingen kurs for XYZ. Beholdt: NKR, DKK"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const FetchNotices n = fetchNotices(c.rates, c.kept, false);
        EXPECT_EQ(n.upper, c.upper);
        EXPECT_EQ(n.lower, c.lower);
    }
    EXPECT_EQ(fetchNotices(day, {"NKR", "DKK", "SEK", "EUR", "CHF", "GBP"}, true).lower,
              "Innskrevet kurs beholdt i alle feltene");
}

// Keypad keys pressed behind the question of a fetch work the calculator
// as they come; leaving a rate field that way asks its own question only
// once the fetch's is answered.
TEST(RateFetch, KeysBehindTheQuestionWorkTheCalculatorAndTheFieldAsksAfterIt)
{
    FetchHarness h;
    h.run("focus:Text9");
    h.ask("Text9");
    bool secondBoxWhileOpen = true, savedBeforeSecond = false;
    h.boxes.whileOpen = [&] {
        h.run("key:numpad7 key:add key:numpad3");
        secondBoxWhileOpen = h.boxes.shown.size() > 1;
        EXPECT_EQ(h.text("Lese"), "3");
        EXPECT_EQ(h.w->form.focused(), &h.c("Number(3)"));
        // The next box comes once the answer to this one has been acted on.
        h.boxes.whileOpen = [&] { savedBeforeSecond = h.dir.read("eukurs.krs") == "0.85921344"; };
    };
    h.boxes.expect(BoxAnswer::Yes); // the fetch's question
    h.boxes.expect(BoxAnswer::No);  // the one of the field left meanwhile
    h.web.answer({WebOutcome::Ok, 200, bankCsv(normalDay()), ""});
    EXPECT_FALSE(secondBoxWhileOpen);
    EXPECT_TRUE(savedBeforeSecond);
    ASSERT_EQ(h.boxes.shown.size(), 2u);
    EXPECT_EQ(h.boxes.shown[1].text, "Endringer i kursfeltet. Vil du lagre ny verdi? ");
    EXPECT_TRUE(h.boxes.unexpected.empty());
    EXPECT_EQ(h.journal(), h.journalOf({rec("+000007.00")}));
    EXPECT_EQ(h.text("Text9"), "0.85921344");
}

// Where the rates came from lasts: saved with them, said at the next
// start and in the tooltip of "Dagens kurs er:", until a rate the fetch
// filled is typed over and saved.
TEST(RateSource, FetchedRatesKeepTheirSourceUntilOneIsTypedOver)
{
    FetchHarness h;
    const std::string hint = "Høyreklikk (eller Shift+F10) og velg «Hent dagens kurser fra Norges Bank»";
    EXPECT_EQ(h.c("Label11").toolTip, hint);
    h.run("type:Text16:GBP");
    h.ask("Label11");
    std::vector<BankRow> rows = normalDay();
    rows.push_back({"GBP", 0, "12.7613"});
    h.boxes.expect(BoxAnswer::Yes);
    h.web.answer({WebOutcome::Ok, 200, bankCsv(rows), ""});
    const std::string source = "valkalk kurskilde 1\nkilde norges-bank\nspurt dag\ngjelder 2026-08-07\n"
                               "hentet 2026-08-07 16:30:00\nfelt nkrkurs.krs 9.5145\nfelt dkkurs.krs 6.50608589\n"
                               "felt svkurs.krs 9.66233371\nfelt eukurs.krs 0.85921344\nfelt chfkurs.krs 0.80053344\n"
                               "felt frikurs.krs 0.74557451\nfelt Tkst.krs GBP\n";
    EXPECT_EQ(h.dir.read("kurskilde.krs"), source);
    const std::string said = "Kurser fra Norges Bank 07.08.2026, hentet 07.08.2026 kl. 16.30.\n" + hint;
    EXPECT_EQ(h.c("Label11").toolTip, said);

    h.start(); // the next run
    EXPECT_EQ(h.text("Text18"), "Kurser fra Norges Bank 07.08.2026");
    EXPECT_EQ(h.c("Label11").toolTip, said);
    // A digit blanks the line; the tooltip still says it. Leaving a field
    // unchanged and answering Ja changes nothing.
    h.run("5 focus:Text7 yes focus:Text8");
    EXPECT_EQ(h.text("Text18"), "Kurser fra Norges Bank 07.08.2026");
    EXPECT_EQ(h.dir.read("kurskilde.krs"), source);

    // Typed over: the tooltip says so at once, the line once saved.
    h.run("type:Text8:9.7");
    EXPECT_EQ(h.c("Label11").toolTip, "Kursene er skrevet inn for hånd.\n" + hint);
    h.run("yes yes click:Command16"); // the field left, then "Lagre"
    EXPECT_EQ(h.text("Text18"), "Kursene er skrevet inn for hånd");
    EXPECT_EQ(h.dir.read("kurskilde.krs"), "valkalk kurskilde 1\nkilde hand\n");
    // The next start says nothing of typed rates on the line; the tooltip
    // still does.
    h.start();
    EXPECT_EQ(h.text("Text18"), "");
    EXPECT_EQ(h.text("Text19"), "");
    EXPECT_EQ(h.c("Label11").toolTip, "Kursene er skrevet inn for hånd.\n" + hint);

    // A file that is not the program's says nothing; nor does a source
    // whose rates the rate files no longer hold.
    for (const std::string& bytes : {std::string("rubbish\n"), source}) {
        h.dir.write("kurskilde.krs", bytes);
        h.start();
        EXPECT_EQ(h.text("Text18"), "");
        EXPECT_EQ(h.c("Label11").toolTip, hint);
    }
    EXPECT_TRUE(h.boxes.unexpected.empty());
}

// A rate typed while the fetch ran is kept, and the source says it is not
// the bank's, on the line and after a restart.
TEST(RateSource, ARateKeptFromTypingIsNamedAsNotTheBanks)
{
    FetchHarness h;
    h.ask("Label11");
    h.run("type:Text8:9,1");
    h.boxes.expect(BoxAnswer::Yes);
    h.web.answer({WebOutcome::Ok, 200, bankCsv(normalDay()), ""});
    EXPECT_EQ(h.text("Text19"), "Innskrevet kurs beholdt: SEK");
    EXPECT_EQ(h.text("Text18"), "Kurser fra Norges Bank 07.08.2026, unntatt SEK");
    h.start();
    EXPECT_EQ(h.text("Text18"), "Kurser fra Norges Bank 07.08.2026, unntatt SEK");
    EXPECT_EQ(h.c("Label11").toolTip.substr(0, h.c("Label11").toolTip.find('\n')),
              "Kurser fra Norges Bank 07.08.2026, hentet 07.08.2026 kl. 16.30, unntatt SEK.");
}
