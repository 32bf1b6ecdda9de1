// SPDX-License-Identifier: GPL-3.0-or-later
// The rates the books need: those of a date (a weekend's and a holiday's
// are the business day's before), and the averages of a month and of a
// year. The requests, the replies read and checked as strictly as today's,
// and the fetch from the dialog's choice to the save question (over a
// scripted web client; tests/gui runs it over a real server and window).
#include "converter/bank_rates.h"
#include "converter/rate_fetch.h"
#include "support/bank_replies.h"
#include "support/scenario.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace valkalk;
using namespace valkalk::test;

namespace {

// A Monday, after the year and the months the tests ask about.
constexpr LocalTime newYear {2026, 1, 5, 10, 0, 0};

constexpr RateDate day(int y, int m, int d) { return {y, m, d, RatePeriod::Day}; }
constexpr RateDate month(int y, int m) { return {y, m, 15, RatePeriod::Month}; }
constexpr RateDate year(int y) { return {y, 6, 30, RatePeriod::Year}; }

// Wednesday to Friday of a December week, the dollar dearer each day back.
std::vector<BankRow> decemberWeek()
{
    return joined({ratesOn("2025-12-10", "9.7"), ratesOn("2025-12-11", "9.6"), ratesOn("2025-12-12", "9.5145")});
}

const std::string key = "USD+DKK+SEK+EUR+CHF";

} // namespace

TEST(DatedRates, AskForTheFortnightUpToTheDateOrForTheAverage)
{
    // clang-format off
    const struct { RateDate asked; const char* free; std::string query; } cases[] = {
        {day(2025, 12, 13), "", "B." + key + ".NOK.SP?startPeriod=2025-11-29&endPeriod=2025-12-13"},
        {day(2026, 1, 5), "GBP", "B." + key + "+GBP.NOK.SP?startPeriod=2025-12-22&endPeriod=2026-01-05"},
        {day(2024, 3, 1), "", "B." + key + ".NOK.SP?startPeriod=2024-02-16&endPeriod=2024-03-01"},
        {month(2025, 11), "EUR", "M." + key + ".NOK.SP?startPeriod=2025-11&endPeriod=2025-11"},
        {year(2025), "JPY", "A." + key + "+JPY.NOK.SP?startPeriod=2025&endPeriod=2025"},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(bankRatesAddress("https://data.norges-bank.no/api", c.free, c.asked),
                  "https://data.norges-bank.no/api/data/EXR/" + c.query + "&format=csvdata");
}

TEST(DatedRates, EachCurrencysLastRateOnOrBeforeTheDateCounts)
{
    std::vector<BankRow> reversed = decemberWeek(), gbpDayBefore = decemberWeek();
    std::reverse(reversed.begin(), reversed.end());
    gbpDayBefore.push_back({"GBP", 0, "12.7613", "2025-12-11"});
    // clang-format off
    const struct {
        const char* why;
        RateDate asked;
        std::vector<BankRow> rows;
        const char* used;
        double usd;
        const char* otherDay;
        const char* free = "";
        const char* freeNote = "";
    } cases[] = {
        {"a weekday", day(2025, 12, 12), decemberWeek(), "12.12.2025", 9.5145, ""},
        {"a Saturday has Friday's", day(2025, 12, 13), decemberWeek(), "12.12.2025", 9.5145,
         "Ingen kurs 13.12.2025; brukt 12.12.2025"},
        {"a later day in the reply is passed over", day(2025, 12, 11), decemberWeek(), "11.12.2025", 9.6, ""},
        {"17 May has the 16th's",
         day(2024, 5, 17), joined({ratesOn("2024-05-15", "10.8"), ratesOn("2024-05-16", "10.7515")}), "16.05.2024",
         10.7515, "Ingen kurs 17.05.2024; brukt 16.05.2024"},
        {"lines in any order", day(2025, 12, 14), reversed, "12.12.2025", 9.5145, "Ingen kurs 14.12.2025; brukt 12.12.2025"},
        {"a fortnight back still counts", day(2025, 12, 26), decemberWeek(), "12.12.2025", 9.5145,
         "Ingen kurs 26.12.2025; brukt 12.12.2025"},
        {"the free currency's last rate of another day is left out", day(2025, 12, 12), gbpDayBefore, "12.12.2025", 9.5145,
         "", "GBP", "Siste kurs for GBP er fra 11.12.2025"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const BankRates r = readBankRates(bankCsv(c.rows), c.free, newYear, c.asked);
        ASSERT_EQ(r.problem, BankProblem::None) << bankProblemText(r);
        EXPECT_EQ(r.date, c.used);
        EXPECT_EQ(r.source, std::string("Kurser fra Norges Bank ") + c.used);
        EXPECT_EQ(r.otherDay, c.otherDay);
        EXPECT_EQ(freeRateNote(r, false), c.freeNote);
        EXPECT_DOUBLE_EQ(r.perUsd.at("NOK"), c.usd);
        EXPECT_DOUBLE_EQ(r.perUsd.at("DKK"), c.usd / 1.4624);
        EXPECT_EQ(r.perUsd.count("GBP"), 0u);
    }
}

TEST(DatedRates, AnAverageIsThatOfThePeriodAsked)
{
    std::vector<BankRow> withOthers =
        joined({ratesOn("2025-10", "9.9", "M"), ratesOn("2025-11", "10.1234", "M"), ratesOn("2025-11-28", "8")});
    withOthers.push_back({"GBP", 0, "13.3012", "2025-11", "M"});
    // clang-format off
    const struct { const char* why; RateDate asked; std::vector<BankRow> rows; const char* source; double usd; } cases[] = {
        {"a month", month(2025, 11), ratesOn("2025-11", "10.1234", "M"), "Snitt fra Norges Bank 11.2025", 10.1234},
        {"among other months and days", month(2025, 11), withOthers, "Snitt fra Norges Bank 11.2025", 10.1234},
        {"December of a year just over", month(2025, 12), ratesOn("2025-12", "9.9876", "M"), "Snitt fra Norges Bank 12.2025",
         9.9876},
        // How many digits an average has is not recorded: any number counts.
        {"a year, more digits than DECIMALS", year(2025), ratesOn("2025", "10.352117", "A"), "Årssnitt fra Norges Bank 2025",
         10.352117},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const BankRates r = readBankRates(bankCsv(c.rows), "GBP", newYear, c.asked);
        ASSERT_EQ(r.problem, BankProblem::None) << bankProblemText(r);
        EXPECT_EQ(r.source, c.source);
        EXPECT_EQ(r.otherDay, "");
        EXPECT_DOUBLE_EQ(r.perUsd.at("NOK"), c.usd);
        const bool freeQuoted = std::any_of(c.rows.begin(), c.rows.end(), [](const BankRow& row) { return row.code == "GBP"; });
        if (freeQuoted) {
            ASSERT_EQ(r.perUsd.count("GBP"), 1u);
            EXPECT_DOUBLE_EQ(r.perUsd.at("GBP"), c.usd / 13.3012);
        } else
            EXPECT_EQ(freeRateNote(r, false), "Norges Bank har ingen kurs for GBP");
    }
}

TEST(DatedRates, RefusesARateThatIsNotTheOneAsked)
{
    std::vector<BankRow> eurDayBefore = decemberWeek(), usdTwice = decemberWeek(), chfMissing;
    std::erase_if(eurDayBefore, [](const BankRow& r) { return r.code == "EUR" && r.date == "2025-12-12"; });
    usdTwice.push_back({"USD", 0, "1", "2025-12-11"});
    for (const BankRow& r : decemberWeek())
        if (r.code != "CHF") chfMissing.push_back(r);
    std::vector<BankRow> monthPerOne = ratesOn("2025-11", "10.1234", "M");
    monthPerOne[1].unitMult = 0;
    // clang-format off
    const struct {
        const char* why;
        RateDate asked;
        std::string csv;
        BankProblem problem;
        const char* text;
    } cases[] = {
        {"no rate in the fortnight", day(2025, 12, 13), std::string(bankHeader()) + "\n", BankProblem::NoRates,
         "Norges Bank har ingen kurser fra 29.11.2025 til 13.12.2025."},
        {"only later days", day(2025, 12, 9), bankCsv(decemberWeek()), BankProblem::NoRates,
         "Norges Bank har ingen kurser fra 25.11.2025 til 09.12.2025."},
        {"the days differ between currencies", day(2025, 12, 13), bankCsv(eurDayBefore), BankProblem::MixedDates,
         "Kursen for EUR fra Norges Bank var ikke fra samme dag som de andre."},
        {"one currency without a rate", day(2025, 12, 13), bankCsv(chfMissing), BankProblem::Missing,
         "Svaret fra Norges Bank manglet kursen for CHF."},
        {"a rate older than the fortnight", day(2025, 12, 27), bankCsv(decemberWeek()), BankProblem::OldRates,
         "Kursene fra Norges Bank er fra 12.12.2025, mer enn 14 dager før 27.12.2025."},
        {"a day twice", day(2025, 12, 12), bankCsv(usdTwice), BankProblem::Twice,
         "Svaret fra Norges Bank hadde kursen for USD mer enn én gang."},
        {"a day after today", day(2026, 1, 5), bankCsv(ratesOn("2026-01-06")), BankProblem::BadDate,
         "Svaret fra Norges Bank ga kursen for USD datoen 2026-01-06, som ikke kan stemme."},
        {"a month where a day belongs", day(2025, 12, 12), bankCsv(ratesOn("2025-12")), BankProblem::Format,
         "Svaret fra Norges Bank var ikke kurser i det formatet programmet kjenner."},
        {"a day where a month belongs", month(2025, 11), bankCsv(ratesOn("2025-11-01", "10.1234", "M")),
         BankProblem::Format, "Svaret fra Norges Bank var ikke kurser i det formatet programmet kjenner."},
        {"an average per another unit", month(2025, 11), bankCsv(monthPerOne), BankProblem::UnitMult,
         "Svaret fra Norges Bank oppga kursen for DKK per 1 (UNIT_MULT 0), men Norges Bank noterer DKK per 100."},
        {"the month's average not published yet", month(2025, 12), bankCsv(ratesOn("2025-11", "10.1234", "M")),
         BankProblem::NotYet, "Norges Bank har ikke gjennomsnittet for 12.2025 ennå."},
        {"a month long past without an average", month(2025, 10), std::string(bankHeader()) + "\n", BankProblem::NoAverage,
         "Norges Bank har ikke gjennomsnittet for 10.2025."},
        {"the days' rates where an average belongs", year(2025), bankCsv(decemberWeek()), BankProblem::NotYet,
         "Norges Bank har ikke gjennomsnittet for 2025 ennå."},
        {"the month not over", {2026, 1, 5, RatePeriod::Month}, bankCsv(ratesOn("2026-01", "10.1234", "M")), BankProblem::NotYet,
         "Norges Bank har ikke gjennomsnittet for 01.2026 ennå."},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const BankRates r = readBankRates(c.csv, "", newYear, c.asked);
        EXPECT_EQ(r.problem, c.problem);
        EXPECT_EQ(bankProblemText(r), c.text);
        EXPECT_TRUE(r.perUsd.empty());
    }
}

TEST(DatedRates, ADateThatCannotBeFetchedIsToldBeforeAsking)
{
    // clang-format off
    const struct { RateDate asked; const char* text; } cases[] = {
        {day(2026, 1, 5), ""},
        {day(1960, 1, 4), ""},
        {day(1900, 1, 1), ""},
        {day(1899, 12, 31), "Datoen 31.12.1899 er for tidlig. Kurser kan hentes for datoer fra 01.01.1900 til i dag."},
        {day(1, 1, 1), "Datoen 01.01.0001 er for tidlig. Kurser kan hentes for datoer fra 01.01.1900 til i dag."},
        {month(2025, 12), ""},
        {{2025, 12, 31, RatePeriod::Month}, ""},
        {year(2025), ""},
        {day(2025, 2, 29), "Datoen 29.02.2025 finnes ikke."},
        {{2025, 2, 31, RatePeriod::Month}, "Datoen 31.02.2025 finnes ikke."},
        {day(2025, 13, 1), "Datoen 01.13.2025 finnes ikke."},
        {day(0, 1, 1), "Datoen 01.01.0000 finnes ikke."},
        {day(-2147483647 - 1, 2147483647, -5), "Datoen -5.2147483647.-2147483648 finnes ikke."},
        {day(2026, 1, 6), "Datoen 06.01.2026 er etter dagens dato."},
        {year(2099), "Datoen 30.06.2099 er etter dagens dato."},
        {{2026, 1, 5, RatePeriod::Month}, "Norges Bank har ikke gjennomsnittet for 01.2026 ennå."},
        {{2026, 1, 1, RatePeriod::Year}, "Norges Bank har ikke gjennomsnittet for 2026 ennå."},
    };
    // clang-format on
    for (const auto& c : cases) {
        const BankRates r = checkAsked(c.asked, newYear);
        EXPECT_EQ(bankProblemText(r), c.text);
        EXPECT_EQ(r.problem == BankProblem::None, *c.text == 0);
        // A reply changes none of it.
        if (*c.text) {
            EXPECT_EQ(bankProblemText(readBankRates(bankCsv(decemberWeek()), "", newYear, c.asked)), c.text);
        }
    }
    // What finding nothing at all means depends on what was asked.
    EXPECT_EQ(bankProblemText(nothingFor(day(2025, 12, 13), newYear)),
              "Norges Bank har ingen kurser fra 29.11.2025 til 13.12.2025.");
    EXPECT_EQ(bankProblemText(nothingFor(month(2025, 12), newYear)), "Norges Bank har ikke gjennomsnittet for 12.2025 ennå.");
    EXPECT_EQ(bankProblemText(nothingFor(year(2025), newYear)), "Norges Bank har ikke gjennomsnittet for 2025 ennå.");
    EXPECT_EQ(bankProblemText(nothingFor(year(2024), newYear)), "Norges Bank har ikke gjennomsnittet for 2024.");
    EXPECT_EQ(bankProblemText(nothingFor(day(2026, 1, 6), newYear)), "Datoen 06.01.2026 er etter dagens dato.");
}

namespace {

struct DatedHarness : Harness {
    ScriptedWeb web;
    ScriptedRateDate dialog;
    DatedHarness(bool withDialog = true)
    {
        clock.time = newYear;
        start();
        w->rateFetch.web = &web;
        if (withDialog) w->rateFetch.rateDate = &dialog;
    }
    // The entry "Hent kurser for en annen dato fra Norges Bank …" on a control.
    void choose(const char* control, std::optional<RateDate> answer)
    {
        dialog.answers.push_back(answer);
        c(control).contextActions.at(1).run(-1);
    }
};

} // namespace

TEST(DatedRates, TheDialogStartsAtTodayThenAtTheLastDateFetched)
{
    DatedHarness h;
    const char* const offered[] = {"Text13", "Text7", "Text8", "Text9", "Text11", "Text15", "Text16", "Label11"};
    for (const char* name : offered) {
        ASSERT_EQ(h.c(name).contextActions.size(), 2u) << name;
        EXPECT_EQ(h.c(name).contextActions[1].caption, "Hent kurser for en annen dato fra Norges Bank …");
    }
    h.run("type:Text16:GBP type:Text18:øvre type:Text19:nedre");

    // Avbryt: nothing sent, nothing changed.
    h.choose("Label11", std::nullopt);
    ASSERT_EQ(h.dialog.offered.size(), 1u);
    EXPECT_EQ(h.dialog.offered[0], day(2026, 1, 5));
    EXPECT_TRUE(h.web.urls.empty());
    EXPECT_EQ(h.text("Text18"), "øvre");

    h.choose("Text13", day(2025, 12, 13));
    ASSERT_EQ(h.web.urls.size(), 1u);
    EXPECT_NE(h.web.urls[0].find("/B.USD+DKK+SEK+EUR+CHF+GBP.NOK.SP?startPeriod=2025-11-29&endPeriod=2025-12-13&"),
              std::string::npos);
    EXPECT_EQ(h.text("Text18"), "Henter kurser fra Norges Bank ...");
    // While it runs, neither entry starts another.
    h.choose("Text7", month(2025, 11));
    h.c("Text7").contextActions.at(0).run(-1);
    EXPECT_EQ(h.dialog.offered.size(), 2u);
    EXPECT_EQ(h.web.urls.size(), 1u);
    h.dialog.answers.clear();

    h.boxes.expect(BoxAnswer::No);
    h.web.answer({WebOutcome::Ok, 200, bankCsv(decemberWeek()), ""});
    EXPECT_EQ(h.text("Text13"), "9.5145");
    EXPECT_EQ(h.text("Text7"), "6.50608589");
    EXPECT_EQ(h.text("Text18"), "Kurser fra Norges Bank 12.12.2025");
    EXPECT_EQ(h.text("Text19"), "Ingen kurs 13.12.2025. Ingen kurs for GBP");
    ASSERT_EQ(h.boxes.shown.size(), 1u);
    EXPECT_EQ(h.boxes.shown[0].text, "Endringer i kursfeltet. Vil du lagre ny verdi? ");
    EXPECT_TRUE(h.boxes.unexpected.empty());

    // The date last fetched, with its choice; a date refused is not kept.
    h.choose("Text9", day(2026, 1, 6));
    EXPECT_EQ(h.dialog.offered.back(), day(2025, 12, 13));
    ASSERT_EQ(h.boxes.shown.size(), 2u);
    EXPECT_EQ(h.boxes.shown[1].text, "Datoen 06.01.2026 er etter dagens dato.\r\nKursfeltene er ikke endret.");
    EXPECT_EQ(h.boxes.shown[1].title, "Kurser fra Norges Bank");
    EXPECT_EQ(h.web.urls.size(), 1u);
    h.choose("Text9", month(2025, 11));
    EXPECT_EQ(h.dialog.offered.back(), day(2025, 12, 13));
    EXPECT_NE(h.web.urls.at(1).find("/M.USD+DKK+SEK+EUR+CHF+GBP.NOK.SP?startPeriod=2025-11&endPeriod=2025-11&"),
              std::string::npos);
    h.boxes.expect(BoxAnswer::No);
    h.web.answer({WebOutcome::Ok, 200, bankCsv(ratesOn("2025-11", "10.1234", "M")), ""});
    EXPECT_EQ(h.text("Text18"), "Snitt fra Norges Bank 11.2025");
    EXPECT_EQ(h.text("Text19"), "Norges Bank har ingen kurs for GBP");
    h.choose("Text9", std::nullopt);
    EXPECT_EQ(h.dialog.offered.back(), month(2025, 11));
}

TEST(DatedRates, WhatCannotBeFetchedIsOneWarningAndChangesNothing)
{
    // clang-format off
    const struct { const char* why; RateDate asked; WebReply reply; const char* text; bool sent = true; } cases[] = {
        {"the month not over", {2026, 1, 2, RatePeriod::Month}, {}, "Norges Bank har ikke gjennomsnittet for 01.2026 ennå.",
         false},
        {"a day without rates (HTTP 404)", day(2025, 12, 13), {WebOutcome::HttpError, 404, "", ""},
         "Norges Bank har ingen kurser fra 29.11.2025 til 13.12.2025."},
        {"an average not published (HTTP 404)", month(2025, 12), {WebOutcome::HttpError, 404, "", ""},
         "Norges Bank har ikke gjennomsnittet for 12.2025 ennå."},
        {"an average not published (no lines)", year(2025), {WebOutcome::Ok, 200, std::string(bankHeader()) + "\n", ""},
         "Norges Bank har ikke gjennomsnittet for 2025 ennå."},
        {"another server error", day(2025, 12, 13), {WebOutcome::HttpError, 500, "", ""},
         "Norges Bank svarte med en feil (HTTP 500)."},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        DatedHarness h;
        h.run("type:Text13:6.5 type:Text18:øvre type:Text19:nedre");
        h.choose("Text13", c.asked);
        ASSERT_EQ(h.web.urls.size(), c.sent ? 1u : 0u);
        if (c.sent) h.web.answer(c.reply);
        ASSERT_EQ(h.boxes.shown.size(), 1u);
        EXPECT_EQ(h.boxes.shown[0].text, std::string(c.text) + "\r\nKursfeltene er ikke endret.");
        EXPECT_EQ(h.boxes.shown[0].icon, BoxIcon::Exclamation);
        EXPECT_EQ(h.text("Text13"), "6.5");
        EXPECT_EQ(h.text("Text18") + "|" + h.text("Text19"), "øvre|nedre");
        EXPECT_FALSE(h.w->rateFetch.running());
    }

    // Without a dialog to ask in, the entry does nothing.
    DatedHarness h(false);
    h.c("Text13").contextActions.at(1).run(-1);
    EXPECT_TRUE(h.web.urls.empty());
    EXPECT_TRUE(h.boxes.shown.empty());
}
