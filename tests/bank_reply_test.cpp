// SPDX-License-Identifier: GPL-3.0-or-later
// Today's rates from the central bank: the address asked for, and the CSV
// reply read into units per US dollar (the fetch itself is in
// bank_rates_test.cpp).
#include "converter/bank_rates.h"
#include "support/bank_replies.h"
#include "support/environment.h"

#include "common/numbers.h"

#include <functional>
#include <gtest/gtest.h>

using namespace valkalk;
using namespace valkalk::test;

namespace {

// Kroner for one dollar on the normal day, the numerator of the cross rates the made-up replies
// are checked against. The reply gives kroner per unit of a currency while perUsd holds units per
// dollar, so an expected value is usd divided by the kroner for one unit: EUR at 11.0735 gives
// 9.5145 / 11.0735, about 0.8592. NOK itself is usd undivided.
const double usd = 9.5145;

// Passes when the reply was read as the unaltered normal day. A fatal assertion here leaves only
// this helper, so the caller's loop goes on to its next case.
void expectNormalDay(const BankRates& r, const std::string& why)
{
    SCOPED_TRACE(why);
    // Must be fatal: a refused reply leaves perUsd empty, and the at() calls below would throw
    // instead of reporting the problem text.
    ASSERT_EQ(r.problem, BankProblem::None) << bankProblemText(r);
    // The reply carries the date as 2026-08-07; the result holds it in the Norwegian day-first
    // form.
    EXPECT_EQ(r.date, "07.08.2026");
    EXPECT_DOUBLE_EQ(r.perUsd.at("NOK"), usd);
    EXPECT_DOUBLE_EQ(r.perUsd.at("DKK"), usd / 1.4624); // quoted per 100
    EXPECT_DOUBLE_EQ(r.perUsd.at("SEK"), usd / 0.9847);
    EXPECT_DOUBLE_EQ(r.perUsd.at("EUR"), usd / 11.0735);
    EXPECT_DOUBLE_EQ(r.perUsd.at("CHF"), usd / 11.8852);
    // Holds because the callers pass no free currency. Other series in the reply must not count as
    // one that was asked for.
    EXPECT_EQ(r.free, FreeRate::NotAsked);
}

// Replaces every occurrence, working on its own copy. from must not be empty, or the loop would
// not end. Text without a match comes back unchanged and without warning, so a case built with
// this tests nothing new if the normal day's figures change and from is no longer found.
std::string replaced(std::string s, const std::string& from, const std::string& to)
{
    // The search resumes after the inserted text, not at it. Both "\n" to "\r\n" and "," to
    // "\",\"" put from back inside to, and would otherwise match themselves for ever.
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
    return s;
}

// The normal day with every line, the header's too, passed through f.
std::string eachLine(const std::function<std::string(const std::string&)>& f)
{
    // f sees a line without its break, which is added afterwards; a change such as wrapping the
    // line in quotes therefore stays inside the line.
    std::string csv = f(bankHeader()) + "\n";
    for (const BankRow& r : normalDay()) csv += f(bankLine(r)) + "\n";
    return csv;
}

// Turns "a,b,c" into "c,b,a". Used on the header and the rows alike, it keeps each value under its
// own column name, so only a reader that goes by fixed positions would fail. It splits at every
// comma and so suits only lines without quoted commas.
std::string fieldsReversed(const std::string& line)
{
    std::string out;
    size_t end = line.size();
    // Walks the commas from the right, with end marking where the field after the comma stops. For
    // "a,b,c" it takes "c" from comma 3, then "b" from comma 1, and the return adds "a". A comma
    // at position 0 needs the separate test, since at - 1 would wrap round and start the search at
    // the end again.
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
    // Placed after the second row, so that an unrequested series also stands between the wanted
    // ones and not just after them.
    others.insert(others.begin() + 2, {"XDR", 0, "13.0082", "2026-08-07", "B", 5});
    others.push_back({"IDR", 2, "0.057457", "2026-08-07", "B", 6});
    const std::string indices = "B,I44,NOK,SP,3,true,0,C,2026-08-07,117.832\nB,TWI,NOK,SP,3,true,0,C,2026-08-07,122.6\n";
    // A second USD row that differs in the quote currency. Were it taken for a krone rate, the
    // reply would be refused as having USD twice.
    const std::string otherQuote = replaced(bankLine({"USD", 0, "1"}), ",NOK,", ",SEK,") + "\n";
    // Also a USD row, with a month for a date. It has to be passed over by its frequency before it
    // can count as a duplicate or as a malformed day.
    const std::string monthly = bankLine({"USD", 0, "8", "2026-07", "M"}) + "\n";
    // The number of digits is the value's own, whatever DECIMALS says.
    std::vector<BankRow> digits = normalDay();
    // The index relies on the order of normalDay(): 1 is DKK and 3 is EUR.
    digits[3].decimals = 6; // EUR 11.0735 written with four
    digits[1].decimals = 0; // DKK 146.24 with two
    // Friday's rates are the latest on Monday, and after Easter too.
    LocalTime monday = rateDay, afterEaster = rateDay;
    // Plain addition with no carry into the next month: 7 + 3 is 10 August. It works only while
    // the sum stays within the month.
    monday.day += 3;
    // The oldest age still accepted, 21 August for rates of the 7th. The refusal test has the
    // other side of the limit, rates fifteen days old.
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
        // Empty means the latest rates, which selects the overloads without a date for both the
        // address and the reading.
        std::optional<RateDate> asked;
        // Expected texts in units per dollar; usd is the figure found under NOK.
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
        // The recording is looked up by the path and query the program built itself, so a change
        // to the address form also affects which reply is found here.
        const std::string reply = recordedReply(address.substr(address.find("/data/")));
        const BankRates r =
            c.asked ? readBankRates(reply, "GBP", recordedDay, *c.asked) : readBankRates(reply, "GBP", recordedDay);
        ASSERT_EQ(r.problem, BankProblem::None) << bankProblemText(r);
        EXPECT_EQ(r.source, c.source);
        // Ten characters, the decimal point included: 9.7318 / 11.285 comes out as 0.86236597,
        // while 9.7049 needs no more than six. Comparing text checks the digits as formatted, not
        // just a nearby double.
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
    // The rows are changed in place in a local copy. f is called for all of them and picks its
    // currency by code, so a code that is not there leaves the day normal.
    for (BankRow& r : rows) f(r);
    return bankCsv(rows);
}

// A reply is refused whole, with one problem and, where it concerns one, the currency. The cases
// also fix which problem wins: a single EUR row dated tomorrow is BadDate and not MixedDates, and
// a header without rows names USD, the first one missing. Rates that are merely old share one
// date, so no currency is named.
TEST(BankRates, RefusesAnythingButWholePlausibleRatesOfOneRecentDay)
{
    const std::string plain = bankCsv(normalDay());
    std::vector<BankRow> twoUsd = normalDay();
    twoUsd.insert(twoUsd.begin(), {"USD", 0, "1"}); // the first is not taken on trust
    std::vector<BankRow> unitMult9 = normalDay();
    // Row 0 is USD. A multiplier of 9 is a Format problem, unlike 0 or 2 on the wrong currency,
    // which is UnitMult.
    unitMult9[0].unitMult = 9;
    // clang-format off
    const struct {
        const char* why;
        std::string csv;
        BankProblem problem;
        // Empty when the problem belongs to the reply as a whole. The search in the text then
        // succeeds at position 0 and checks nothing more.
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
        // One bad currency must leave no rates at all, not even the good ones, so that a caller
        // cannot fill in half a set.
        EXPECT_TRUE(r.perUsd.empty());
        const std::string text = bankProblemText(r);
        EXPECT_NE(text.find(c.currency), std::string::npos) << text;
        EXPECT_NE(text.find(c.shown), std::string::npos) << text;
        EXPECT_EQ(text.back(), '.');
    }
    // The loop looks only for fragments; here the whole sentence is compared, to pin which unit is
    // the reply's and which the bank's. Swapping the two would still pass the fragment checks.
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
    // The normal day with the given rows after its own, so the main currencies stay readable
    // whatever the extra row holds.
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
        // The duplicate case is known by its two extra rows alone. A new case adding two different
        // currencies would be taken for it as well. Twice refuses the whole reply, even though the
        // repeated currency is only the free one.
        if (c.rows.size() == normalDay().size() + 2) {
            // A currency twice is no reply the bank gives.
            EXPECT_EQ(r.problem, BankProblem::Twice);
            continue;
        }
        // Faults that would refuse the reply in a main currency are harmless here: GBP at zero,
        // ISK with multiplier 9 and RUB dated 2022 each cost only the free rate.
        ASSERT_EQ(r.problem, BankProblem::None) << bankProblemText(r);
        EXPECT_EQ(r.free, c.free);
        EXPECT_EQ(freeRateNote(r, false), c.note);
        EXPECT_DOUBLE_EQ(r.perUsd.at("NOK"), usd);
        // Zero in the table stands for no rate: the code must then be absent from perUsd, not
        // present with a zero. JPY shows the per-100 case: 6.4405 for a hundred is 0.064405 for
        // one, so a dollar is about 147.73 yen.
        if (c.perUsd)
            EXPECT_DOUBLE_EQ(r.perUsd.at(c.code), c.perUsd);
        else
            EXPECT_EQ(r.perUsd.count(c.code), 0u);
    }
}

// Two steps are checked together. The typed name becomes a code by trimming and upper-casing, and
// comes out empty unless it is three letters. The address then adds the code only if the bank
// quotes it and it is not already covered, so XYZ is a valid code yet is not asked for, and EUR is
// not asked for twice.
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

    // Cleared first, so that a value set in the shell running the tests cannot hide the default.
    unsetEnvironment("VALKALK_RATES_URL");
    EXPECT_EQ(bankBase(), "https://data.norges-bank.no/api");
    setEnvironment("VALKALK_RATES_URL", "http://speil.example.no/sdmx/");
    // The trailing slash is dropped because the address goes on with "/data/"; keeping it would
    // double the slash.
    EXPECT_EQ(bankBase(), "http://speil.example.no/sdmx");
    // The environment belongs to the whole process, so the mirror must not linger for tests that
    // run later. The checks above are non-fatal, which means this line is reached even when they
    // fail.
    unsetEnvironment("VALKALK_RATES_URL");
}

// The decision rests on the exact host, not on how the text begins. What stands before "@" is user
// information, and "#" ends the host, so both of those cases concern speil.example.no. Scheme and
// localhost are matched in any letter case. An IPv4 loopback address needs four plain numbers
// beginning with 127; the short 127.1 and the leading zero in 0127.0.0.1 are refused.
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
        // A null refusedFor marks an accepted base. It must be handled before the searches below,
        // as find() may not be given a null pointer.
        if (!c.refusedFor) {
            EXPECT_EQ(why, "");
            continue;
        }
        // The message names the host that was judged, or the whole base when the scheme is neither
        // http nor https or is absent.
        EXPECT_NE(why.find(c.refusedFor), std::string::npos) << why;
        // The variable is named too, so the user can tell which setting to change.
        EXPECT_NE(why.find("VALKALK_RATES_URL"), std::string::npos) << why;
    }
}
