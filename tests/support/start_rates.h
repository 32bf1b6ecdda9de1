// SPDX-License-Identifier: GPL-3.0-or-later
// The rate files the window's tests start with: one record for each
// currency of the table that has a file, in the table's order, so that a
// test going through them goes through every currency the program has.
#pragma once

#include "converter/currencies.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

namespace valkalk::test {

struct StartRate {
    Currency currency;
    const char* file;   // as a save names it
    const char* record; // the file's whole content
};

inline const std::vector<StartRate>& startRates()
{
    static const std::vector<StartRate> rates = [] {
        const std::map<Currency, const char*> records {
            {Currency::Nkr, "6.5       "}, {Currency::Dkk, "5.5       "}, {Currency::Sek, "7.1       "},
            {Currency::Eur, "0.92      "}, {Currency::Chf, "0.88      "}, {Currency::Free, "7.77      "},
        };
        std::vector<StartRate> out;
        for (const CurrencyInfo& c : currencies) {
            if (!c.saveFile) continue;
            const auto record = records.find(c.currency);
            if (record == records.end()) {
                std::fprintf(stderr, "no start rate for %s in tests/support/start_rates.h\n", c.label);
                std::abort();
            }
            out.push_back({c.currency, c.saveFile, record->second});
        }
        return out;
    }();
    return rates;
}

} // namespace valkalk::test
