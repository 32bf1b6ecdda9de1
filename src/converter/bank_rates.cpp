// SPDX-License-Identifier: GPL-3.0-or-later
// The asking side of the bank's rates: where to ask, the address of a
// request, whether a date is worth asking about, and every problem in the
// user's words; with the calendar that the dates asked and the dates
// answered are counted in. Reading the reply is bank_reply.cpp's.
#include "converter/bank_rates.h"

#include "common/dates.h"
#include "converter/bank_query.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace valkalk {

namespace bank {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// "2026-08-07" as written, or false for any other form.
bool isoForm(std::string_view s, Date& d)
{
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!isDigit(s[i])) return false;
    auto num = [&s](size_t at, size_t n) {
        int v = 0;
        for (size_t i = at; i < at + n; ++i) v = v * 10 + (s[i] - '0');
        return v;
    };
    d = {num(0, 4), num(5, 2), num(8, 2)};
    return true;
}

bool isRealDate(const Date& d)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (d.month < 1 || d.month > 12 || d.day < 1) return false;
    const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
    return d.day <= days[d.month - 1] + (d.month == 2 && leap ? 1 : 0);
}

// Days since 1970-01-01 of a real date (the proleptic Gregorian calendar).
long dayNumber(const Date& d)
{
    const int y = d.year - (d.month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (d.month + (d.month > 2 ? -3 : 9)) + 2) / 5 + d.day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return static_cast<long>(era) * 146097 + dayOfEra - 719468;
}

std::string shownDate(const Date& d) { return dottedDate(d.year, d.month, d.day); }

// The proleptic Gregorian date of a day number (the inverse of dayNumber).
Date dateOfDay(long n)
{
    n += 719468;
    const long era = (n >= 0 ? n : n - 146096) / 146097;
    const long dayOfEra = n - era * 146097;
    const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long shifted = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * shifted + 2) / 5 + 1);
    const int month = static_cast<int>(shifted < 10 ? shifted + 3 : shifted - 9);
    return {static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0)), month, day};
}

std::string isoDate(const Date& d) { return sortableDate(d.year, d.month, d.day); }

Query queryOf(const RateDate& a)
{
    Query q {false, a.period, {a.year, a.month, a.day}};
    if (a.period != RatePeriod::Day) q.asked.day = 1;
    if (a.period == RatePeriod::Year) q.asked.month = 1;
    return q;
}

// A period as the user reads it: "13.12.2025", "12.2025", "2025".
std::string shownPeriod(RatePeriod p, const Date& d)
{
    if (p == RatePeriod::Day) return shownDate(d);
    return p == RatePeriod::Month ? dottedMonth(d.year, d.month) : yearDigits(d.year);
}

// A TIME_PERIOD as the reply writes one for its frequency: "2025-12-12",
// "2025-12", "2025". Of a month or year, its first day.
bool periodForm(std::string_view s, char freq, Date& d)
{
    if (freq == 'B') return isoForm(s, d);
    const std::string full = freq == 'M' ? std::string(s) + "-01" : std::string(s) + "-01-01";
    return s.size() == (freq == 'M' ? 7u : 4u) && isoForm(full, d);
}

// The last day of the period a query asks about.
Date periodEnd(const Query& q)
{
    if (q.period == RatePeriod::Day) return q.asked;
    if (q.period == RatePeriod::Year) return {q.asked.year, 12, 31};
    const Date next = q.asked.month == 12 ? Date {q.asked.year + 1, 1, 1} : Date {q.asked.year, q.asked.month + 1, 1};
    return dateOfDay(dayNumber(next) - 1);
}

BankRates problem(BankProblem p, std::string currency, std::string detail)
{
    BankRates r;
    r.problem = p;
    r.currency = std::move(currency);
    r.detail = std::move(detail);
    return r;
}

BankRates askedProblem(BankProblem p, const Query& q, std::string detail)
{
    BankRates r = problem(p, "", std::move(detail));
    r.asked = shownPeriod(q.period, q.asked);
    return r;
}

BankRates nothingFor(const Query& q, const Date& today)
{
    if (q.period == RatePeriod::Day)
        return askedProblem(BankProblem::NoRates, q, shownDate(dateOfDay(dayNumber(q.asked) - maxRateAgeDays)));
    // The bank publishes an average once its period is over; for a while
    // after that, not having it yet is the likeliest reason.
    const bool recent = dayNumber(today) - dayNumber(periodEnd(q)) <= maxRateAgeDays;
    return askedProblem(recent ? BankProblem::NotYet : BankProblem::NoAverage, q);
}

Date dayOf(const LocalTime& t) { return {t.year, t.month, t.day}; }

int tableUnitMult(std::string_view code)
{
    for (const CurrencyInfo& c : currencies)
        if (c.iso && code == c.iso) return c.bankUnitMult;
    return -1;
}

} // namespace bank

using namespace bank;

std::string bankBase()
{
    const char* env = std::getenv("VALKALK_RATES_URL");
    std::string base = env && *env ? env : bankAddress;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

namespace {

bool startsWithIgnoringCase(std::string_view s, std::string_view prefix)
{
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// This machine itself: what no one on a network can stand between.
bool isLoopback(std::string host)
{
    for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (host == "localhost" || host == "::1") return true;
    // 127.a.b.c, written plainly (no "127.1", no leading zeros before 127).
    if (host.rfind("127.", 0) != 0) return false;
    int parts = 0;
    for (size_t at = 0; at <= host.size();) {
        const size_t end = std::min(host.find('.', at), host.size());
        const std::string_view part = std::string_view(host).substr(at, end - at);
        if (part.empty() || part.size() > 3) return false;
        for (char c : part)
            if (!isDigit(c)) return false;
        if (std::stoi(std::string(part)) > 255) return false;
        ++parts;
        at = end + 1;
    }
    return parts == 4;
}

} // namespace

std::string baseProblem(std::string_view base)
{
    const std::string quoted = "Adressen i VALKALK_RATES_URL, " + std::string(base) + ",";
    if (startsWithIgnoringCase(base, "https://")) return "";
    if (!startsWithIgnoringCase(base, "http://")) return quoted + " er ikke en https://-adresse.";
    std::string_view authority = base.substr(7);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::string host;
    if (!authority.empty() && authority.front() == '[')
        host = authority.substr(1, authority.find(']') - 1);
    else
        host = authority.substr(0, authority.find(':'));
    if (isLoopback(host)) return "";
    return quoted + " bruker http:// til en annen maskin (" + host +
           "). Kurser hentes bare med https://, så ingen underveis kan endre dem.";
}

namespace {

bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }

} // namespace

std::string currencyCode(std::string_view name)
{
    std::string code(trimmed(name));
    if (code.size() != 3) return "";
    for (char& c : code) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (!isUpper(c)) return "";
    }
    return code;
}

namespace {

// The bank's page of available data, and the reply it was recorded with
// (VND). Some are no longer published (BYR, HRK, LTL, RUB) but have rates
// for earlier dates. The synthetic indices (I44, TWI) are no currencies;
// the special drawing right (XDR) is quoted as one.
// clang-format off
constexpr std::string_view quotedCodes[] = {
    "AUD", "BDT", "BGN", "BRL", "BYN", "BYR", "CAD", "CHF", "CNY", "CZK", "DKK", "EUR", "GBP", "HKD", "HRK", "HUF",
    "IDR", "ILS", "INR", "ISK", "JPY", "KRW", "LTL", "MMK", "MXN", "MYR", "NZD", "PHP", "PKR", "PLN", "RON", "RUB",
    "SEK", "SGD", "THB", "TRY", "TWD", "USD", "VND", "XDR", "ZAR",
};
// clang-format on

std::string currencyKey(const std::string& freeCode)
{
    std::string key;
    for (const char* c : bankCodes) key += std::string(key.empty() ? "" : "+") + c;
    if (asksForFree(freeCode)) key += "+" + freeCode;
    return key;
}

} // namespace

bool bankQuotes(std::string_view code)
{
    return std::find(std::begin(quotedCodes), std::end(quotedCodes), code) != std::end(quotedCodes);
}

bool asksForFree(const std::string& freeCode)
{
    if (!bankQuotes(freeCode)) return false;
    return std::none_of(bankCodes.begin(), bankCodes.end(), [&](const char* c) { return freeCode == c; });
}

std::string bankRatesAddress(std::string_view base, const std::string& freeCode)
{
    return std::string(base) + "/data/EXR/B." + currencyKey(freeCode) + "." + krone + ".SP?format=csvdata&lastNObservations=1";
}

std::string bankRatesAddress(std::string_view base, const std::string& freeCode, const RateDate& a)
{
    const Query q = queryOf(a);
    std::string from, to;
    if (q.period == RatePeriod::Day) {
        from = isoDate(dateOfDay(dayNumber(q.asked) - maxRateAgeDays));
        to = isoDate(q.asked);
    } else {
        from = to = isoDate(q.asked).substr(0, q.period == RatePeriod::Month ? 7 : 4);
    }
    return std::string(base) + "/data/EXR/" + q.freq() + "." + currencyKey(freeCode) + "." + krone + ".SP?startPeriod=" + from +
           "&endPeriod=" + to + "&format=csvdata";
}

BankRates checkAsked(const RateDate& asked, const LocalTime& now)
{
    const Query q = queryOf(asked);
    const Date given {asked.year, asked.month, asked.day}, today = dayOf(now);
    BankRates r;
    r.asked = shownDate(given);
    if (given.year < 1 || given.year > 9999 || !isRealDate(given))
        r.problem = BankProblem::NoSuchDate;
    else if (dayNumber(given) > dayNumber(today))
        r.problem = BankProblem::AfterToday;
    else if (given.year < firstRateYear)
        r.problem = BankProblem::TooEarly;
    // An average of a period not over is not the period's average.
    else if (q.period != RatePeriod::Day && dayNumber(periodEnd(q)) >= dayNumber(today))
        return askedProblem(BankProblem::NotYet, q);
    else
        r.asked.clear();
    return r;
}

BankRates nothingFor(const RateDate& asked, const LocalTime& today)
{
    if (BankRates r = checkAsked(asked, today); r.problem != BankProblem::None) return r;
    return nothingFor(queryOf(asked), dayOf(today));
}

namespace {

// "1", "100": the units 10^mult stands for.
std::string unitOf(const std::string& mult)
{
    const int m = mult.size() == 1 && isDigit(mult[0]) ? mult[0] - '0' : -1;
    return m < 0 ? mult : "1" + std::string(static_cast<size_t>(m), '0');
}

} // namespace

std::string freeRateNote(const BankRates& r, bool brief)
{
    const std::string& c = r.freeCode;
    switch (r.free) {
    case FreeRate::NotAsked:
    case FreeRate::Filled: break;
    case FreeRate::NotQuoted: return brief ? "Ingen kurs for " + c : "Norges Bank har ingen kurs for " + c;
    case FreeRate::OnlyOlder: return brief ? c + ": siste kurs " + r.freeLast : "Siste kurs for " + c + " er fra " + r.freeLast;
    case FreeRate::Unusable: return brief ? "Ingen brukbar kurs for " + c : "Norges Bank har ingen brukbar kurs for " + c;
    case FreeRate::Renamed:
        return brief ? c + " ikke satt inn (endret)" : "Valgfri valuta endret: kurs for " + c + " ikke satt inn";
    }
    return "";
}

std::string bankProblemText(const BankRates& r)
{
    const std::string& c = r.currency;
    switch (r.problem) {
    case BankProblem::None: break;
    case BankProblem::Format:
        if (!c.empty()) return "Svaret fra Norges Bank oppga en ukjent enhet for " + c + ".";
        return "Svaret fra Norges Bank var ikke kurser i det formatet programmet kjenner.";
    case BankProblem::Cut: return "Svaret fra Norges Bank sluttet midt i en linje og var ikke helt.";
    case BankProblem::Missing: return "Svaret fra Norges Bank manglet kursen for " + c + ".";
    case BankProblem::Zero: return "Norges Bank oppga kursen for " + c + " som 0.";
    case BankProblem::NotANumber: return "Norges Bank oppga en kurs for " + c + " som ikke er et brukbart tall.";
    case BankProblem::UnitMult:
        return "Svaret fra Norges Bank oppga kursen for " + c + " per " + unitOf(r.detail) + " (UNIT_MULT " + r.detail +
               "), men Norges Bank noterer " + c + " per " + unitOf(std::to_string(tableUnitMult(c))) + ".";
    case BankProblem::Implausible:
        return "Norges Bank oppga en kurs for " + c + " som ligger langt utenfor det en kurs kan være.";
    case BankProblem::Twice: return "Svaret fra Norges Bank hadde kursen for " + c + " mer enn én gang.";
    case BankProblem::BadDate:
        return "Svaret fra Norges Bank ga kursen for " + c + " datoen " + r.detail + ", som ikke kan stemme.";
    case BankProblem::OldRates:
        if (!r.asked.empty())
            return "Kursene fra Norges Bank er fra " + r.detail + ", mer enn " + std::to_string(maxRateAgeDays) + " dager før " +
                   r.asked + ".";
        return "Kursene fra Norges Bank er fra " + r.detail + ", mer enn " + std::to_string(maxRateAgeDays) + " dager gamle.";
    case BankProblem::MixedDates: return "Kursen for " + c + " fra Norges Bank var ikke fra samme dag som de andre.";
    case BankProblem::NoSuchDate: return "Datoen " + r.asked + " finnes ikke.";
    case BankProblem::AfterToday: return "Datoen " + r.asked + " er etter dagens dato.";
    case BankProblem::TooEarly:
        return "Datoen " + r.asked + " er for tidlig. Kurser kan hentes for datoer fra 01.01." + std::to_string(firstRateYear) +
               " til i dag.";
    case BankProblem::NoRates: return "Norges Bank har ingen kurser fra " + r.detail + " til " + r.asked + ".";
    case BankProblem::NotYet: return "Norges Bank har ikke gjennomsnittet for " + r.asked + " ennå.";
    case BankProblem::NoAverage: return "Norges Bank har ikke gjennomsnittet for " + r.asked + ".";
    }
    return "";
}

} // namespace valkalk