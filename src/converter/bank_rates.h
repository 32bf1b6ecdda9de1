// SPDX-License-Identifier: GPL-3.0-or-later
// Today's rates from Norges Bank's open-data service (SDMX REST, dataflow
// EXR, daily spot rates against NOK), read into the converter's terms.
//
// The bank quotes NOK for 10^UNIT_MULT units of each currency; a rate
// field holds units of its currency per US dollar. So the NKR field takes
// NOK per USD, and any other currency C takes (NOK per USD) / (NOK per C).
// This part only builds the request address and reads the reply; the
// window side (rate_fetch) asks for it and fills the fields.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace valkalk {

inline constexpr const char* bankAddress = "https://data.norges-bank.no/api";
// A reply of six rates is about 1 KB; anything near this is not one.
inline constexpr std::size_t maxBankReplyBytes = 256 * 1024;

// The service's base address (the part before /data/EXR/...):
// VALKALK_RATES_URL where it is set (an institution's own mirror, a test's
// server), the bank's own otherwise.
std::string bankBase();

// The free currency's code in its name field: three letters, blanks
// around them allowed, in capitals ("gbp " gives "GBP"); "" otherwise.
std::string currencyCode(std::string_view name);

// The address of the last observation of USD, DKK, SEK, EUR and CHF, and
// of freeCode too unless it is empty or among them (or NOK, which needs
// no quote), as CSV with the decimal point.
std::string bankRatesAddress(std::string_view base, const std::string& freeCode);

enum class BankProblem {
    None,
    Format,     // not the bank's CSV: no header we know, a cut-off line, a bad date
    Missing,    // no rate for currency
    Zero,       // the rate for currency is 0
    NotANumber, // the rate for currency is no number
    MixedDates, // the five rates are not all of one day
};

struct BankRates {
    BankProblem problem = BankProblem::None;
    std::string currency; // what the problem is about

    std::string date; // of the rates, "dd.mm.yyyy"
    // Units per US dollar, by code: NOK, DKK, SEK, EUR, CHF, and the free
    // currency where the bank quotes it for the same day.
    std::map<std::string, double> perUsd;
    // Why the free currency is left as it was, "" when it was not asked for
    // or was filled.
    std::string freeNote;
};

// Reads the bank's CSV reply (format=csv: a header line of column names,
// then one line per series, ";" between fields; an optional byte-order
// mark; columns found by name).
BankRates readBankRates(std::string_view csv, const std::string& freeCode);

// The reason as the user reads it, in a sentence.
std::string bankProblemText(const BankRates& rates);

} // namespace valkalk
