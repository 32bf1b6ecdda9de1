// SPDX-License-Identifier: GPL-3.0-or-later
// Rates from Norges Bank's open-data service (SDMX REST, dataflow EXR,
// spot rates against NOK), read into the converter's terms: the latest
// day's, a given date's, or the average of a month or a year.
//
// The bank quotes NOK for 10^UNIT_MULT units of each currency; a rate
// field holds units of its currency per US dollar. So the NKR field takes
// NOK per USD, and any other currency C takes (NOK per USD) / (NOK per C).
// This part only builds the request address (bank_rates.cpp) and reads
// the reply (bank_reply.cpp); the window side (rate_fetch) asks for it and
// fills the fields.
#pragma once

#include "common/services.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace valkalk {

inline constexpr const char* bankAddress = "https://data.norges-bank.no/api";
// A reply of the rates is about 1 KB; anything near this is not one.
inline constexpr std::size_t maxBankReplyBytes = std::size_t {256} * 1024;

// The service's base address (the part before /data/EXR/...):
// VALKALK_RATES_URL where it is set (an institution's own mirror, a test's
// server), the bank's own otherwise.
std::string bankBase();

// Why the rates are not fetched from base at all, "" when they may be: an
// address must be https://, or http:// to this machine itself (127.0.0.0/8,
// ::1, localhost), as a test or a local mirror has it. Rates that anyone on
// the way could change are never shown as the bank's.
std::string baseProblem(std::string_view base);

// The free currency's code in its name field: three letters, blanks
// around them allowed, in capitals ("gbp " gives "GBP"); "" otherwise.
std::string currencyCode(std::string_view name);

// Whether the bank quotes a currency against the krone by this code, now
// or in the past (the codes of its page of available data). A request
// names no other: a code the bank does not know could spoil the reply
// for the main currencies.
bool bankQuotes(std::string_view code);

// The address of the last observation of every currency of the currency
// table that the bank quotes against the krone (USD first, then DKK, SEK,
// EUR and CHF), and of freeCode too when the bank quotes it and it is not
// among them (nor NOK, which needs no quote), in the bank's machine form
// (format=csvdata: codes only, commas, numbers never localised).
std::string bankRatesAddress(std::string_view base, const std::string& freeCode);

// The same currencies for a date: the daily rates of the 14 days up to it,
// of which each currency's last on or before it counts (the bank quotes
// none on weekends and holidays, and Friday's rate is Saturday's); or the
// average of its month (M.) or its year (A.).
std::string bankRatesAddress(std::string_view base, const std::string& freeCode, const RateDate& asked);

// Whether an address made for freeCode names it: a request that held it
// and failed is asked once more without it.
bool asksForFree(const std::string& freeCode);

enum class BankProblem {
    None,
    Format,      // not the bank's CSV: no header we know, a line of too few fields, a bad date,
                 // or (for currency) a unit multiplier that is no digit 0..4
    Cut,         // the reply ends inside a line
    Missing,     // no rate for currency
    Zero,        // the rate for currency is 0
    NotANumber,  // the rate for currency is no number
    UnitMult,    // currency is quoted per another unit than the bank's own (detail: the multiplier given)
    Implausible, // NOK per unit of currency lies outside 10^-4..10^5
    Twice,       // currency has two rates
    BadDate,     // currency's date is no calendar date, or lies after today (detail: the date)
    OldRates,    // the rates are more than 14 days old (detail: their date)
    MixedDates,  // the rates are not all of one day
    // Rates of a date or a period (detail: the date or period as shown).
    NoSuchDate, // the date asked is not in the calendar
    AfterToday, // the date asked lies after today
    TooEarly,   // the date asked lies before the first the dialog offers
    NoRates,    // no rate at all in the 14 days up to the date (detail: the first of them)
    NotYet,     // the average of a month or year that is not over, or only just
    NoAverage,  // no average for a month or year long past
};

// Why the free currency got no rate: the main ones are filled all the same.
enum class FreeRate {
    NotAsked,  // no code, or one the table's currencies already have
    Filled,    // the bank's rate of the same day
    NotQuoted, // the reply has none
    OnlyOlder, // its last rate is of an earlier day than the others'
    Unusable,  // the rate given is one no check lets through
    Renamed,   // the name field changed while the rates were on their way
};

// The first date the rates of a date can be asked for.
inline constexpr int firstRateYear = 1900;

struct BankRates {
    BankProblem problem = BankProblem::None;
    std::string currency; // what the problem is about
    std::string detail;   // a date the problem is about, as the reply wrote it or "dd.mm.yyyy"

    std::string asked; // the date or period asked for, as shown; "" for the latest rates

    std::string date; // of the rates, "dd.mm.yyyy", or the period averaged, "mm.yyyy" or "yyyy"
    // Where the rates come from and of when, as the upper notice line says
    // it: "Kurser fra Norges Bank 12.12.2025", "Snitt fra Norges Bank 11.2025".
    std::string source;
    // When the day the rates are of is not the day asked for, that it is
    // not: "Ingen kurs 13.12.2025; brukt 12.12.2025"; "" otherwise.
    std::string otherDay;
    // Units per US dollar, by code: NOK, DKK, SEK, EUR, CHF, and the free
    // currency where the bank quotes it for the same day.
    std::map<std::string, double> perUsd;
    // What became of the free currency, when it has a code; freeLast is
    // the date of its last rate where that is older than the others.
    FreeRate free = FreeRate::NotAsked;
    std::string freeCode, freeLast;
};

// How old "today's rates" may be: the bank quotes on business days only,
// and holidays such as Easter leave gaps of several days.
inline constexpr int maxRateAgeDays = 14;

// Reads the bank's CSV reply (format=csvdata: a header line of column
// codes, then one line per series and day, series after series in no set
// order, "," between fields, LF line ends and a final one; an optional
// byte-order mark; columns found by name; other series and columns passed
// over). OBS_VALUE is a plain decimal number, without trailing zeros
// whatever DECIMALS says, which is only the bank's precision for display.
// Every figure is checked against the unit the bank quotes each currency
// in and against today, the local date: anything doubtful about a main
// currency refuses the whole reply, so that nothing wrong is ever shown as
// the bank's; a doubtful free currency is only left out.
BankRates readBankRates(std::string_view csv, const std::string& freeCode, const LocalTime& today);

// The reply to the request for asked, read the same way. A daily rate
// after the date asked is passed over, and the age limit counts back from
// the date asked; an average counts only for the period asked.
BankRates readBankRates(std::string_view csv, const std::string& freeCode, const LocalTime& today, const RateDate& asked);

// Why asked is not worth a request, problem None when it is: a date not
// in the calendar or after today, an average of a month or year not over.
BankRates checkAsked(const RateDate& asked, const LocalTime& today);

// What the bank has for asked when it finds nothing at all (SDMX answers
// such a query with HTTP 404): no rates in the window, or no average.
BankRates nothingFor(const RateDate& asked, const LocalTime& today);

// The reason as the user reads it, in a sentence.
std::string bankProblemText(const BankRates& rates);

// What became of the free currency, in a sentence ("Norges Bank har ingen
// kurs for XYZ"), or briefly beside other notes ("Ingen kurs for XYZ");
// "" when it was filled or not asked for.
std::string freeRateNote(const BankRates& rates, bool brief);

} // namespace valkalk
