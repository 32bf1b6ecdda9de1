// SPDX-License-Identifier: GPL-3.0-or-later
// Today's rates from the central bank: the address asked for, the CSV
// reply read into units per US dollar, and the fetch as the window runs
// it (over a scripted web client; tests/gui runs it over a real server).
#include "converter/bank_rates.h"
#include "converter/rate_fetch.h"
#include "support/bank_replies.h"
#include "support/scenario.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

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
    EXPECT_EQ(r.freeNote, "");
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
    for (size_t at = line.rfind(';'); at != std::string::npos; end = at, at = at ? line.rfind(';', at - 1) : std::string::npos)
        out += line.substr(at + 1, end - at - 1) + ";";
    return out + line.substr(0, end);
}

} // namespace

TEST(BankRates, ReadsTheBanksCsvWhateverTheFormAllows)
{
    const std::string plain = bankCsv(normalDay());
    const std::string others = plain + replaced(bankLine({"USD", "US dollar", 0, "1.0000"}), ";NOK;", ";SEK;") + "\n" +
                               "M;Monthly" + bankLine({"USD", "US dollar", 0, "8.0000"}).substr(10) + "\n";
    // Friday's rates are the latest on Monday, and after Easter too.
    LocalTime monday = rateDay, afterEaster = rateDay;
    monday.day += 3;
    afterEaster.day += maxRateAgeDays;
    // clang-format off
    const struct { const char* why; std::string csv; LocalTime today = rateDay; } cases[] = {
        {"as the bank writes it", plain},
        {"byte-order mark and CR LF", "\xEF\xBB\xBF" + bankCsv(normalDay(), "\r\n")},
        {"columns in another order", eachLine(fieldsReversed)},
        {"decimal commas (locale=no)", replaced(plain, ".", ",")},
        {"fields in quotes", eachLine([](const std::string& l) { return "\"" + replaced(l, ";", "\";\"") + "\""; })},
        {"another quote currency and a monthly rate beside them", others},
        {"commas between fields", replaced(plain, ";", ",")},
        {"three days later", plain, monday},
        {"two weeks later", plain, afterEaster},
    };
    // clang-format on
    for (const auto& c : cases) expectNormalDay(readBankRates(c.csv, "", c.today), c.why);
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
    twoUsd.insert(twoUsd.begin(), {"USD", "US dollar", 0, "1.0000"}); // the first is not taken on trust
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
        {"no DECIMALS column", replaced(plain, "DECIMALS", "DESIMALER"), BankProblem::Format, ""},
        {"a line cut off", plain.substr(0, plain.size() - 30), BankProblem::Cut, ""},
        {"cut inside the last number", plain.substr(0, plain.size() - 3), BankProblem::Cut, ""},
        {"whole, but without its last line break", plain.substr(0, plain.size() - 1), BankProblem::Cut, ""},
        {"the last number cut, its line ended", dayChanged([](BankRow& r) {
             if (r.code == "CHF") r.value = "11.88", r.decimals = 4;
         }),
         BankProblem::Decimals, "CHF"},
        {"fewer decimals than stated", dayChanged([](BankRow& r) {
             if (r.code == "DKK") r.decimals = 3;
         }),
         BankProblem::Decimals, "DKK"},
        {"more decimals than stated", dayChanged([](BankRow& r) {
             if (r.code == "CHF") r.value = "11.88521", r.decimals = 4;
         }),
         BankProblem::Decimals, "CHF"},
        {"no CHF", bankCsv(dayWith("CHF", "drop")), BankProblem::Missing, "CHF"},
        {"empty EUR", bankCsv(dayWith("EUR", "")), BankProblem::Missing, "EUR"},
        {"zero SEK", bankCsv(dayWith("SEK", "0")), BankProblem::Zero, "SEK"},
        {"zero USD, with decimals", bankCsv(dayWith("USD", "0.0000")), BankProblem::Zero, "USD"},
        {"NaN", bankCsv(dayWith("EUR", "NaN")), BankProblem::NotANumber, "EUR"},
        {"two points", bankCsv(dayWith("EUR", "11.07.35")), BankProblem::NotANumber, "EUR"},
        {"exponent", bankCsv(dayWith("DKK", "1.4624E2")), BankProblem::NotANumber, "DKK"},
        {"negative", bankCsv(dayWith("CHF", "-11.8852")), BankProblem::NotANumber, "CHF"},
        {"USD = 10^22 NOK", bankCsv(dayWith("USD", "1" + std::string(22, '0') + ".0000")), BankProblem::Implausible, "USD"},
        {"400 digits", bankCsv(dayWith("EUR", std::string(400, '9') + ".0000")), BankProblem::Implausible, "EUR"},
        {"a hundred DKK for a millionth of a krone", bankCsv(dayWith("DKK", "0.0001")), BankProblem::Implausible, "DKK"},
        {"unit multiplier 9", bankCsv(unitMult9), BankProblem::Format, "USD"},
        {"unit multiplier not a digit", replaced(plain, ";2;Hundreds;", ";two;Hundreds;"), BankProblem::Format, "DKK"},
        {"a date not ISO", replaced(plain, "2026-08-07", "07.08.2026"), BankProblem::Format, ""},
        {"31 February", bankCsv(dayWith("USD", "9.5145", "2026-02-31")), BankProblem::BadDate, "USD", "2026-02-31"},
        {"29 February of a common year", bankCsv(dayWith("SEK", "98.47", "2026-02-29")), BankProblem::BadDate, "SEK"},
        {"tomorrow", bankCsv(dayWith("EUR", "11.0735", "2026-08-08")), BankProblem::BadDate, "EUR", "2026-08-08"},
        {"2099", replaced(plain, "2026-08-07", "2099-08-07"), BankProblem::BadDate, "USD", "2099-08-07"},
        {"1999", replaced(plain, "2026-08-07", "1999-08-06"), BankProblem::OldRates, "", "06.08.1999"},
        {"fifteen days old", replaced(plain, "2026-08-07", "2026-07-23"), BankProblem::OldRates, "", "23.07.2026"},
        {"USD twice", bankCsv(twoUsd), BankProblem::Twice, "USD"},
        {"CHF of the day before", bankCsv(dayWith("CHF", "11.8852", "2026-08-06")), BankProblem::MixedDates, "CHF"},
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
}

TEST(BankRates, TheFreeCurrencyIsFilledOnlyWithARateOfTheSameDay)
{
    std::vector<BankRow> withGbp = normalDay(), withRub = normalDay(), zeroGbp = normalDay();
    withGbp.push_back({"GBP", "British pound", 0, "12.7613"});
    withRub.push_back({"RUB", "Russian rouble", 2, "9.45", "2022-03-01"}); // no longer quoted
    zeroGbp.push_back({"GBP", "British pound", 0, "0"});
    // clang-format off
    const struct { const char* code; std::vector<BankRow> rows; double perUsd; const char* note; } cases[] = {
        {"GBP", withGbp, usd / 12.7613, ""},
        {"GBP", normalDay(), 0, "Norges Bank har ingen kurs for GBP"},
        {"RUB", withRub, 0, "Siste kurs for RUB er fra 01.03.2022"},
        {"USD", normalDay(), 1, ""},
        {"NOK", normalDay(), usd, ""},
        {"DKK", normalDay(), usd / 1.4624, ""},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const BankRates r = readBankRates(bankCsv(c.rows), c.code, rateDay);
        ASSERT_EQ(r.problem, BankProblem::None);
        EXPECT_EQ(r.freeNote, c.note);
        if (c.perUsd)
            EXPECT_DOUBLE_EQ(r.perUsd.at(c.code), c.perUsd);
        else
            EXPECT_EQ(r.perUsd.count(c.code), 0u);
    }
    // A free rate that is there but wrong spoils the whole reply.
    const BankRates r = readBankRates(bankCsv(zeroGbp), "GBP", rateDay);
    EXPECT_EQ(r.problem, BankProblem::Zero);
    EXPECT_EQ(r.currency, "GBP");
}

TEST(BankRates, AsksForTheFiveAndAQuotableFreeCurrency)
{
    // clang-format off
    const struct { const char* name; const char* code; const char* key; } cases[] = {
        {"", "", "USD+DKK+SEK+EUR+CHF"},
        {"gbp       ", "GBP", "USD+DKK+SEK+EUR+CHF+GBP"},
        {" JPY", "JPY", "USD+DKK+SEK+EUR+CHF+JPY"},
        {"EUR", "EUR", "USD+DKK+SEK+EUR+CHF"},
        {"NOK", "NOK", "USD+DKK+SEK+EUR+CHF"},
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
                      ".NOK.SP?format=csv&lastNObservations=1&locale=en");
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
    rows.push_back({"GBP", "British pound", 0, "12.7613"});
    h.boxes.expect(BoxAnswer::No);
    h.web.answer({WebOutcome::Ok, 200, bankCsv(rows), ""});
    EXPECT_EQ(h.text("Text15"), "12");
    EXPECT_EQ(h.text("Text8"), "9.66233371");
    EXPECT_EQ(h.text("Text19"), "Valgfri valuta ble endret, kursen for GBP er ikke satt inn");
}

TEST(RateFetch, ARateTypedMeanwhileIsKept)
{
    FetchHarness h;
    h.run("type:Text16:GBP type:Text15:12");
    h.ask("Text13");
    h.run("type:Text13:7.25 type:Text15:13");
    std::vector<BankRow> rows = normalDay();
    rows.push_back({"GBP", "British pound", 0, "12.7613"});
    h.boxes.expect(BoxAnswer::No);
    h.web.answer({WebOutcome::Ok, 200, bankCsv(rows), ""});
    EXPECT_EQ(h.text("Text13"), "7.25");
    EXPECT_EQ(h.text("Text15"), "13");
    EXPECT_EQ(h.text("Text8"), "9.66233371") << "the others are filled in";
    EXPECT_EQ(h.text("Text19"), "Innskrevet kurs beholdt: NKR, valgfri valuta");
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
