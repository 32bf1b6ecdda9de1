// SPDX-License-Identifier: GPL-3.0-or-later
// What the two sides of the bank's rates share: the asking side
// (bank_rates.cpp: addresses, the date asked, the problems in words) and
// the answering side (bank_reply.cpp: the CSV read and checked). The
// currency codes every request names, what one request asks for, and the
// calendar its dates are counted in. Nothing outside those two files
// includes this.
#pragma once

#include "converter/bank_rates.h"
#include "converter/currencies.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace valkalk::bank {

// The bank's codes of the table's currencies: the krone, which it quotes
// every other against and not against itself, and the US dollar, which
// every rate field measures in.
inline constexpr const char* krone = infoOf(Currency::Nkr).iso;
inline constexpr const char* dollar = infoOf(Currency::Usd).iso;

constexpr bool quotedAgainstKrone(const CurrencyInfo& c) { return c.iso && c.currency != Currency::Nkr; }

// The currencies every request names, from the currency table: the US
// dollar first, then the others in the table's order.
inline constexpr auto bankCodes = [] {
    std::array<const char*, std::count_if(currencies.begin(), currencies.end(), quotedAgainstKrone)> codes {dollar};
    std::size_t n = 1;
    for (const CurrencyInfo& c : currencies)
        if (quotedAgainstKrone(c) && c.currency != Currency::Usd) codes[n++] = c.iso;
    return codes;
}();

// The unit the bank quotes a currency of the table in (its UNIT_MULT),
// -1 for a code the table does not fix one for.
int tableUnitMult(std::string_view code);

bool isDigit(char c);
// Without blanks and tabs at either end.
std::string_view trimmed(std::string_view s);

struct Date {
    int year = 0, month = 0, day = 0;
};

bool isoForm(std::string_view s, Date& d);
bool isRealDate(const Date& d);
long dayNumber(const Date& d);
Date dateOfDay(long n);
// "dd.mm.yyyy", as the user reads a date.
std::string shownDate(const Date& d);
// "yyyy-mm-dd", as a request writes one.
std::string isoDate(const Date& d);
Date dayOf(const LocalTime& t);

// What a request asks for: the latest day, or a date's day, month or year.
struct Query {
    bool latest = true;
    RatePeriod period = RatePeriod::Day;
    Date asked; // the date; of a month or year its first day
    char freq() const { return latest || period == RatePeriod::Day ? 'B' : period == RatePeriod::Month ? 'M' : 'A'; }
};

Query queryOf(const RateDate& a);
std::string shownPeriod(RatePeriod p, const Date& d);
bool periodForm(std::string_view s, char freq, Date& d);
Date periodEnd(const Query& q);

BankRates problem(BankProblem p, std::string currency = {}, std::string detail = {});
// A problem with the date or period asked, which it names.
BankRates askedProblem(BankProblem p, const Query& q, std::string detail = {});
// What it means that the bank has nothing for q.
BankRates nothingFor(const Query& q, const Date& today);

} // namespace valkalk::bank
