// SPDX-License-Identifier: GPL-3.0-or-later
// Replies in the central bank's CSV form (format=csv&locale=en), built
// line by line so a test can change one rate, one date or one column.
#pragma once

#include "common/services.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace valkalk::test {

struct BankRow {
    std::string code, name;
    int unitMult;      // NOK are quoted for 10^unitMult units
    std::string value; // OBS_VALUE as written
    std::string date = "2026-08-07";
    int decimals = -1;      // DECIMALS; -1: as many as value has, as the bank writes them
    std::string freq = "B"; // FREQ: B (business day), M (month's average), A (year's)
};

// The afternoon of the day the rates below are from.
inline constexpr LocalTime rateDay {2026, 8, 7, 16, 30, 0};

// A Friday: USD 9.5145, DKK and SEK per 100.
inline std::vector<BankRow> normalDay()
{
    return {
        {"USD", "US dollar", 0, "9.5145"}, {"DKK", "Danish krone", 2, "146.24"}, {"SEK", "Swedish krona", 2, "98.47"},
        {"EUR", "Euro", 0, "11.0735"},     {"CHF", "Swiss franc", 0, "11.8852"},
    };
}

inline const char* bankHeader()
{
    return "FREQ;Frequency;BASE_CUR;Base Currency;QUOTE_CUR;Quote Currency;TENOR;Tenor;DECIMALS;CALCULATED;"
           "UNIT_MULT;Unit Multiplier;COLLECTION;Collection Indicator;TIME_PERIOD;OBS_VALUE";
}

inline std::string bankLine(const BankRow& r)
{
    const size_t point = r.value.find_first_of(".,");
    const size_t written = point == std::string::npos ? 0 : r.value.size() - point - 1;
    const int decimals = r.decimals >= 0 ? r.decimals : static_cast<int>(written);
    const char* freqName = r.freq == "M" ? "Monthly" : r.freq == "A" ? "Annual" : "Business";
    return r.freq + ";" + freqName + ";" + r.code + ";" + r.name + ";NOK;Norwegian krone;SP;Spot;" + std::to_string(decimals) +
           ";false;" + std::to_string(r.unitMult) + ";" + (r.unitMult == 2 ? "Hundreds" : "Units") +
           ";C;ECB concertation time 14:15 CET;" + r.date + ";" + r.value;
}

inline std::string bankCsv(const std::vector<BankRow>& rows, const std::string& eol = "\n")
{
    std::string csv = bankHeader() + eol;
    for (const BankRow& r : rows) csv += bankLine(r) + eol;
    return csv;
}

// The normal day's rates as of another day or period ("2025-12-12",
// "2025-11", "2025" with freq B, M, A), the US dollar at usd.
inline std::vector<BankRow> ratesOn(const std::string& period, const std::string& usd = "9.5145", const std::string& freq = "B")
{
    std::vector<BankRow> rows = normalDay();
    for (BankRow& r : rows) {
        r.date = period;
        r.freq = freq;
        if (r.code == "USD") r.value = usd;
    }
    return rows;
}

// Several days' rows in one reply, as a request for a window gets them.
inline std::vector<BankRow> joined(std::initializer_list<std::vector<BankRow>> days)
{
    std::vector<BankRow> rows;
    for (const auto& d : days) rows.insert(rows.end(), d.begin(), d.end());
    return rows;
}

// The normal day with one row changed (or dropped when value is "drop").
inline std::vector<BankRow> dayWith(const std::string& code, const std::string& value, const std::string& date = "")
{
    std::vector<BankRow> rows;
    for (BankRow r : normalDay()) {
        if (r.code == code && value == "drop") continue;
        if (r.code == code) r.value = value;
        if (r.code == code && !date.empty()) r.date = date;
        rows.push_back(r);
    }
    return rows;
}

} // namespace valkalk::test
