// SPDX-License-Identifier: GPL-3.0-or-later
// Today's rates from the central bank: the address asked for, the CSV
// reply read into units per US dollar, and the fetch as the window runs
// it (over a scripted web client; tests/gui runs it over a real server).
#include "converter/bank_rates.h"
#include "converter/rate_fetch.h"
#include "support/bank_replies.h"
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

const double usd = 9.5145;

void expectNormalDay(const BankRates& r, const std::string& why)
{
    SCOPED_TRACE(why);
    ASSERT_EQ(r.problem, BankProblem::None) << bankProblemText(r);
    EXPECT_EQ(r.date, "07.08.2026");
    EXPECT_DOUBLE_EQ(r.perUsd.at("NOK"), usd);
    EXPECT_DOUBLE_EQ(r.perUsd.at("DKK"), usd / 1.4624); // quoted per 100
    EXPECT_DOUBLE_EQ(r.perUsd.at("SEK"), usd / 0.9847);
    EXPECT_DOUBLE_EQ(r.perUsd.at("EUR"), usd / 11.0735);
    EXPECT_DOUBLE_EQ(r.perUsd.at("CHF"), usd / 11.8852);
    EXPECT_EQ(r.free, FreeRate::NotAsked);
}

std::string replaced(std::string s, const std::string& from, const std::string& to)
{
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
    return s;
}

// The normal day with every line, the header's too, passed through f.
std::string eachLine(const std::function<std::string(const std::string&)>& f)
{
    std::string csv = f(bankHeader()) + "\n";
    for (const BankRow& r : normalDay()) csv += f(bankLine(r)) + "\n";
    return csv;
}

std::string fieldsReversed(const std::string& line)
{
    std::string out;
    size_t end = line.size();
    for (size_t at = line.rfind(','); at != std::string::npos; end = at, at = at ? line.rfind(',', at - 1) : std::string::npos)
        out += line.substr(at + 1, end - at - 1) + ",";
    return out + line.substr(0, end);
}

} // namespace

TEST(BankRates, ReadsTheBanksCsvWhateverTheFormAllows)
{
    const std::string plain = bankCsv(normalDay());
    std::vector<BankRow> reversed = normalDay();
    std::reverse(reversed.begin(), reversed.end());
    // Series the request did not name, as a reply for all of them has:
    // the special drawing right to five decimals, the rupiah to six, the
    // bank's synthetic indices; a series quoted against another currency
    // and a monthly average beside them.
    std::vector<BankRow> others = normalDay();
    others.insert(others.begin() + 2, {"XDR", 0, "13.0082", "2026-08-07", "B", 5});
    others.push_back({"IDR", 2, "0.057457", "2026-08-07", "B", 6});
    const std::string indices = "B,I44,NOK,SP,3,true,0,C,2026-08-07,117.832\nB,TWI,NOK,SP,3,true,0,C,2026-08-07,122.6\n";
    const std::string otherQuote = replaced(bankLine({"USD", 0, "1"}), ",NOK,", ",SEK,") + "\n";
    const std::string monthly = bankLine({"USD", 0, "8", "2026-07", "M"}) + "\n";
    // The number of digits is the value's own, whatever DECIMALS says.
    std::vector<BankRow> digits = normalDay();
    digits[3].decimals = 6; // EUR 11.0735 written with four
    digits[1].decimals = 0; // DKK 146.24 with two
    // Friday's rates are the latest on Monday, and after Easter too.
    LocalTime monday = rateDay, afterEaster = rateDay;
    monday.day += 3;
    afterEaster.day += maxRateAgeDays;
    // clang-format off
    const struct { const char* why; std::string csv; LocalTime today = rateDay; } cases[] = {
        {"as the bank writes it", plain},
        {"byte-order mark", "\xEF\xBB\xBF" + plain},
        {"CR LF", replaced(plain, "\n", "\r\n")},
        {"columns in another order", eachLine(fieldsReversed)},
        {"series in another order", bankCsv(reversed)},
        {"other series beside them", bankCsv(others) + indices + otherQuote + monthly},
        {"more or fewer digits than DECIMALS", bankCsv(digits)},
        {"fields in quotes", eachLine([](const std::string& l) { return "\"" + replaced(l, ",", "\",\"") + "\""; })},
        {"three days later", plain, monday},
        {"two weeks later", plain, afterEaster},
    };
    // clang-format on
    for (const auto& c : cases) expectNormalDay(readBankRates(c.csv, "", c.today), c.why);
}

// The reply recorded from the live service, asked as the program asks:
// every field right to the digit, trailing zeros dropped or not.
TEST(BankRates, ReadsTheRecordedReplyToTheDigit)
{
    const LocalTime recordedDay {2026, 3, 24, 17, 0, 0};
    // clang-format off
    const struct {
        const char* why;
        std::optional<RateDate> asked;
        const char *usd, *dkk, *sek, *eur, *chf, *gbp, *source;
    } cases[] = {
        {"today's", std::nullopt, "9.7049", "6.45616019", "9.35321897", "0.86415565", "0.79026913", "0.74784813",
         "Kurser fra Norges Bank 24.03.2026"},
        {"23 March, EUR as 11.285", RateDate {2026, 3, 23, RatePeriod::Day}, "9.7318", "6.44319386", "9.34222905",
         "0.86236597", "0.78682136", "0.74525781", "Kurser fra Norges Bank 23.03.2026"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string address = c.asked ? bankRatesAddress("https://data.norges-bank.no/api", "GBP", *c.asked)
                                            : bankRatesAddress("https://data.norges-bank.no/api", "GBP");
        const std::string reply = recordedReply(address.substr(address.find("/data/")));
        const BankRates r =
            c.asked ? readBankRates(reply, "GBP", recordedDay, *c.asked) : readBankRates(reply, "GBP", recordedDay);
        ASSERT_EQ(r.problem, BankProblem::None) << bankProblemText(r);
        EXPECT_EQ(r.source, c.source);
        const size_t width = 10;
        EXPECT_EQ(formatGeneralFitting(r.perUsd.at("NOK"), width), c.usd);
        EXPECT_EQ(formatGeneralFitting(r.perUsd.at("DKK"), width), c.dkk);
        EXPECT_EQ(formatGeneralFitting(r.perUsd.at("SEK"), width), c.sek);
        EXPECT_EQ(formatGeneralFitting(r.perUsd.at("EUR"), width), c.eur);
        EXPECT_EQ(formatGeneralFitting(r.perUsd.at("CHF"), width), c.chf);
        EXPECT_EQ(formatGeneralFitting(r.perUsd.at("GBP"), width), c.gbp);
        EXPECT_EQ(r.free, FreeRate::Filled);
    }
}

// Each row of the normal day changed by f.
std::string dayChanged(const std::function<void(BankRow&)>& f)
{
    std::vector<BankRow> rows = normalDay();
    for (BankRow& r : rows) f(r);
    return bankCsv(rows);
}

TEST(BankRates, RefusesAnythingButWholePlausibleRatesOfOneRecentDay)
{
    const std::string plain = bankCsv(normalDay());
    std::vector<BankRow> twoUsd = normalDay();
    twoUsd.insert(twoUsd.begin(), {"USD", 0, "1"}); // the first is not taken on trust
    std::vector<BankRow> unitMult9 = normalDay();
    unitMult9[0].unitMult = 9;
    // clang-format off
    const struct {
        const char* why;
        std::string csv;
        BankProblem problem;
        const char* currency;
        const char* shown = ""; // in the text besides the currency
    } cases[] = {
        {"empty body", "", BankProblem::Format, ""},
        {"an HTML error page", "<!DOCTYPE html>\n<html><body><h1>503 Service Unavailable</h1></body></html>\n",
         BankProblem::Format, ""},
        {"header alone", std::string(bankHeader()) + "\n", BankProblem::Missing, "USD"},
        {"no UNIT_MULT column", replaced(plain, "UNIT_MULT", "ENHET"), BankProblem::Format, ""},
        {"a line cut off", plain.substr(0, plain.size() - 30), BankProblem::Cut, ""},
        {"cut inside the last number", plain.substr(0, plain.size() - 3), BankProblem::Cut, ""},
        {"whole, but without its last line break", plain.substr(0, plain.size() - 1), BankProblem::Cut, ""},
        {"no CHF", bankCsv(dayWith("CHF", "drop")), BankProblem::Missing, "CHF"},
        {"empty EUR", bankCsv(dayWith("EUR", "")), BankProblem::Missing, "EUR"},
        {"zero SEK", bankCsv(dayWith("SEK", "0")), BankProblem::Zero, "SEK"},
        {"NaN", bankCsv(dayWith("EUR", "NaN")), BankProblem::NotANumber, "EUR"},
        {"two points", bankCsv(dayWith("EUR", "11.07.35")), BankProblem::NotANumber, "EUR"},
        {"exponent", bankCsv(dayWith("DKK", "1.4624E2")), BankProblem::NotANumber, "DKK"},
        {"negative", bankCsv(dayWith("CHF", "-1188.52")), BankProblem::NotANumber, "CHF"},
        {"a decimal comma", replaced(plain, ",98.47", ",\"98,47\""), BankProblem::NotANumber, "SEK"},
        {"a thousands group", replaced(plain, ",1188.52", ",\"1,188.52\""), BankProblem::NotANumber, "CHF"},
        {"a thousands group unquoted", replaced(plain, ",1188.52", ",1,188.52"), BankProblem::Format, ""},
        {"USD = 10^22 NOK", bankCsv(dayWith("USD", "1" + std::string(22, '0'))), BankProblem::Implausible, "USD"},
        {"400 digits", bankCsv(dayWith("EUR", std::string(400, '9') + ".5")), BankProblem::Implausible, "EUR"},
        {"a hundred DKK for a millionth of a krone", bankCsv(dayWith("DKK", "0.0001")), BankProblem::Implausible, "DKK"},
        {"DKK per 1 (a per-100 value)", dayChanged([](BankRow& r) { if (r.code == "DKK") r.unitMult = 0; }),
         BankProblem::UnitMult, "DKK", "UNIT_MULT 0"},
        {"EUR per 100", dayChanged([](BankRow& r) { if (r.code == "EUR") r.unitMult = 2; }), BankProblem::UnitMult, "EUR",
         "per 100"},
        {"unit multiplier 9", bankCsv(unitMult9), BankProblem::Format, "USD"},
        {"unit multiplier not a digit", replaced(plain, ",false,2,", ",false,two,"), BankProblem::Format, "DKK"},
        {"a date not ISO", replaced(plain, "2026-08-07", "07.08.2026"), BankProblem::Format, ""},
        {"31 February", bankCsv(dayWith("USD", "9.5145", "2026-02-31")), BankProblem::BadDate, "USD", "2026-02-31"},
        {"29 February of a common year", bankCsv(dayWith("SEK", "98.47", "2026-02-29")), BankProblem::BadDate, "SEK"},
        {"tomorrow", bankCsv(dayWith("EUR", "11.0735", "2026-08-08")), BankProblem::BadDate, "EUR", "2026-08-08"},
        {"2099", replaced(plain, "2026-08-07", "2099-08-07"), BankProblem::BadDate, "USD", "2099-08-07"},
        {"1999", replaced(plain, "2026-08-07", "1999-08-06"), BankProblem::OldRates, "", "06.08.1999"},
        {"fifteen days old", replaced(plain, "2026-08-07", "2026-07-23"), BankProblem::OldRates, "", "23.07.2026"},
        {"USD twice", bankCsv(twoUsd), BankProblem::Twice, "USD"},
        {"CHF of the day before", bankCsv(dayWith("CHF", "1188.52", "2026-08-06")), BankProblem::MixedDates, "CHF"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const BankRates r = readBankRates(c.csv, "", rateDay);
        EXPECT_EQ(r.problem, c.problem);
        EXPECT_EQ(r.currency, c.currency);
        EXPECT_TRUE(r.perUsd.empty());
        const std::string text = bankProblemText(r);
        EXPECT_NE(text.find(c.currency), std::string::npos) << text;
        EXPECT_NE(text.find(c.shown), std::string::npos) << text;
        EXPECT_EQ(text.back(), '.');
    }
    EXPECT_EQ(bankProblemText(readBankRates(dayChanged([](BankRow& r) {
                                                if (r.code == "CHF") r.unitMult = 0;
                                            }),
                                            "", rateDay)),
              "Svaret fra Norges Bank oppga kursen for CHF per 1 (UNIT_MULT 0), men Norges Bank noterer CHF per 100.");
}

// Whatever is wrong with the free currency's rate, the main ones are
// filled and the notice says what became of it.
TEST(BankRates, TheFreeCurrencyIsFilledOnlyWithAUsableRateOfTheSameDay)
{
    auto with = [](std::vector<BankRow> extra) {
        std::vector<BankRow> rows = normalDay();
        rows.insert(rows.end(), extra.begin(), extra.end());
        return rows;
    };
    // clang-format off
    const struct { const char* code; std::vector<BankRow> rows; double perUsd; FreeRate free; const char* note; } cases[] = {
        {"GBP", with({{"GBP", 0, "12.7613"}}), usd / 12.7613, FreeRate::Filled, ""},
        {"JPY", with({{"JPY", 2, "6.4405"}}), usd / 0.064405, FreeRate::Filled, ""},
        {"GBP", normalDay(), 0, FreeRate::NotQuoted, "Norges Bank har ingen kurs for GBP"},
        {"RUB", with({{"RUB", 2, "9.45", "2022-03-01"}}), 0, FreeRate::OnlyOlder, "Siste kurs for RUB er fra 01.03.2022"},
        {"GBP", with({{"GBP", 0, "0"}}), 0, FreeRate::Unusable, "Norges Bank har ingen brukbar kurs for GBP"},
        {"GBP", with({{"GBP", 0, "12.7613"}, {"GBP", 0, "12.8"}}), 0, FreeRate::Unusable, ""},
        {"ISK", with({{"ISK", 9, "7.7"}}), 0, FreeRate::Unusable, "Norges Bank har ingen brukbar kurs for ISK"},
        {"USD", normalDay(), 1, FreeRate::NotAsked, ""},
        {"NOK", normalDay(), usd, FreeRate::NotAsked, ""},
        {"DKK", normalDay(), usd / 1.4624, FreeRate::NotAsked, ""},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const BankRates r = readBankRates(bankCsv(c.rows), c.code, rateDay);
        if (c.rows.size() == normalDay().size() + 2) {
            // A currency twice is no reply the bank gives.
            EXPECT_EQ(r.problem, BankProblem::Twice);
            continue;
        }
        ASSERT_EQ(r.problem, BankProblem::None) << bankProblemText(r);
        EXPECT_EQ(r.free, c.free);
        EXPECT_EQ(freeRateNote(r, false), c.note);
        EXPECT_DOUBLE_EQ(r.perUsd.at("NOK"), usd);
        if (c.perUsd)
            EXPECT_DOUBLE_EQ(r.perUsd.at(c.code), c.perUsd);
        else
            EXPECT_EQ(r.perUsd.count(c.code), 0u);
    }
}

TEST(BankRates, AsksForTheFiveAndAQuotedFreeCurrencyInTheMachineForm)
{
    // clang-format off
    const struct { const char* name; const char* code; const char* key; } cases[] = {
        {"", "", "USD+DKK+SEK+EUR+CHF"},
        {"gbp       ", "GBP", "USD+DKK+SEK+EUR+CHF+GBP"},
        {" JPY", "JPY", "USD+DKK+SEK+EUR+CHF+JPY"},
        {"XDR", "XDR", "USD+DKK+SEK+EUR+CHF+XDR"},
        {"EUR", "EUR", "USD+DKK+SEK+EUR+CHF"},
        {"NOK", "NOK", "USD+DKK+SEK+EUR+CHF"},
        {"XYZ", "XYZ", "USD+DKK+SEK+EUR+CHF"}, // no code the bank quotes
        {"TWI", "TWI", "USD+DKK+SEK+EUR+CHF"}, // an index, no currency
        {"Rupi", "", "USD+DKK+SEK+EUR+CHF"},
        {"G8P", "", "USD+DKK+SEK+EUR+CHF"},
        {"kr.", "", "USD+DKK+SEK+EUR+CHF"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(currencyCode(c.name), c.code);
        EXPECT_EQ(bankRatesAddress("https://data.norges-bank.no/api", currencyCode(c.name)),
                  std::string("https://data.norges-bank.no/api/data/EXR/B.") + c.key +
                      ".NOK.SP?format=csvdata&lastNObservations=1");
    }

    ::unsetenv("VALKALK_RATES_URL");
    EXPECT_EQ(bankBase(), "https://data.norges-bank.no/api");
    ::setenv("VALKALK_RATES_URL", "http://speil.example.no/sdmx/", 1);
    EXPECT_EQ(bankBase(), "http://speil.example.no/sdmx");
    ::unsetenv("VALKALK_RATES_URL");
}

TEST(BankRates, PlainHttpOnlyToThisMachine)
{
    // clang-format off
    const struct { const char* base; const char* refusedFor; } cases[] = {
        {"https://data.norges-bank.no/api", nullptr},
        {"HTTPS://speil.example.no/sdmx", nullptr},
        {"http://127.0.0.1:8080/api", nullptr},
        {"http://127.8.9.10/api", nullptr},
        {"http://LocalHost:81", nullptr},
        {"http://[::1]:8080/api", nullptr},
        {"http://speil.example.no/sdmx", "speil.example.no"},
        {"http://127.0.0.1.speil.example.no/api", "127.0.0.1.speil.example.no"},
        {"http://127.0.0.1@speil.example.no/api", "speil.example.no"},
        {"http://speil.example.no#@127.0.0.1/api", "speil.example.no"},
        {"http://127.1/api", "127.1"},
        {"http://0127.0.0.1/api", "0127.0.0.1"},
        {"http://[::2]/api", "::2"},
        {"file:///srv/kurser", "file:///srv/kurser"},
        {"data.norges-bank.no/api", "data.norges-bank.no/api"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        const std::string why = baseProblem(c.base);
        if (!c.refusedFor) {
            EXPECT_EQ(why, "");
            continue;
        }
        EXPECT_NE(why.find(c.refusedFor), std::string::npos) << why;
        EXPECT_NE(why.find("VALKALK_RATES_URL"), std::string::npos) << why;
    }
}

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
    ::setenv("VALKALK_RATES_URL", "http://speil.example.no/sdmx", 1);
    h.run("type:Text13:6.5 type:Text18:adresse");
    h.ask("Text13");
    ::unsetenv("VALKALK_RATES_URL");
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
