// SPDX-License-Identifier: GPL-3.0-or-later
// Replies in the central bank's machine form (format=csvdata), as the
// service writes them: codes only, commas, LF line ends and a final one,
// values as plain numbers without trailing zeros whatever DECIMALS says,
// DKK, SEK and CHF per 100 (CHF above 1000). Built line by line so a test
// can change one rate, one date or one column; and the rows recorded from
// the live service, served as they came.
#pragma once

#include "common/services.h"
#include "support/test_paths.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace valkalk::test {

struct BankRow {
    std::string code;
    int unitMult;      // NOK are quoted for 10^unitMult units
    std::string value; // OBS_VALUE as written
    std::string date = "2026-08-07";
    std::string freq = "B"; // FREQ: B (business day), M (month's average), A (year's)
    int decimals = -1;      // DECIMALS: -1 for the bank's own (4 per unit, 2 per 100)
};

// The afternoon of the day the rates below are from.
inline constexpr LocalTime rateDay {2026, 8, 7, 16, 30, 0};

// A Friday: USD 9.5145 and the others as tests/data/bank_normal_day.csv
// has them, which the scripts' bank serves too.
inline std::vector<BankRow> normalDay()
{
    static const std::vector<BankRow> rows = [] {
        std::ifstream in(sourcePath("tests/data/bank_normal_day.csv"), std::ios::binary);
        std::vector<BankRow> out;
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#') continue;
            const size_t a = line.find(','), b = line.find(',', a + 1);
            out.push_back({line.substr(0, a), std::stoi(line.substr(a + 1, b - a - 1)), line.substr(b + 1)});
        }
        if (out.empty()) {
            std::fprintf(stderr, "the normal day's rates are missing\n");
            std::abort();
        }
        return out;
    }();
    return rows;
}

inline const char* bankHeader()
{
    return "FREQ,BASE_CUR,QUOTE_CUR,TENOR,DECIMALS,CALCULATED,UNIT_MULT,COLLECTION,TIME_PERIOD,OBS_VALUE";
}

inline std::string bankLine(const BankRow& r)
{
    // The bank never pads a value: neither may a test.
    if (r.value.find('.') != std::string::npos && r.value.back() == '0') {
        std::fprintf(stderr, "a padded value in a test reply: %s\n", r.value.c_str());
        std::abort();
    }
    const int decimals = r.decimals >= 0 ? r.decimals : r.unitMult == 0 ? 4 : 2;
    return r.freq + "," + r.code + ",NOK,SP," + std::to_string(decimals) + ",false," + std::to_string(r.unitMult) + ",C," +
           r.date + "," + r.value;
}

inline std::string bankCsv(const std::vector<BankRow>& rows)
{
    std::string csv = bankHeader() + std::string("\n");
    for (const BankRow& r : rows) csv += bankLine(r) + "\n";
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

// The rows recorded from the live service (tests/data), header first, each
// line as it came, in the order it came.
inline std::vector<std::string> recordedLines()
{
    std::ifstream in(sourcePath("tests/data/norges_bank_recorded.csv"), std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    if (lines.empty()) {
        std::fprintf(stderr, "the recorded reply is missing\n");
        std::abort();
    }
    return lines;
}

// What the service answers a request for the recorded days: of the series
// named in the key (USD+DKK+...), the rows of the period asked, or each
// series' last for lastNObservations=1, in the recorded order.
inline std::string recordedReply(const std::string& target)
{
    const std::vector<std::string> lines = recordedLines();
    const size_t keyAt = target.find("/EXR/") + 5;
    const std::string key = target.substr(keyAt, target.find('?') - keyAt);
    const std::string freq = key.substr(0, key.find('.'));
    std::string codes = key.substr(freq.size() + 1);
    codes = "+" + codes.substr(0, codes.find('.')) + "+";
    auto param = [&target](const std::string& name) {
        const size_t at = target.find(name + "=");
        if (at == std::string::npos) return std::string();
        const size_t from = at + name.size() + 1;
        return target.substr(from, target.find('&', from) - from);
    };
    const bool last = param("lastNObservations") == "1";
    const std::string from = param("startPeriod"), to = param("endPeriod");
    std::string reply = lines[0] + "\n";
    for (size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string> f;
        std::stringstream fields(lines[i]);
        for (std::string part; std::getline(fields, part, ',');) f.push_back(part);
        const std::string& code = f[1];
        const std::string& day = f[8];
        if (f[0] != freq || codes.find("+" + code + "+") == std::string::npos) continue;
        if (last) {
            // The series' last row: none of the same series follows it.
            bool later = false;
            for (size_t j = i + 1; j < lines.size(); ++j) later = later || lines[j].rfind(f[0] + "," + code + ",", 0) == 0;
            if (later) continue;
        } else if (day < from || day > to) {
            continue;
        }
        reply += lines[i] + "\n";
    }
    return reply;
}

} // namespace valkalk::test
