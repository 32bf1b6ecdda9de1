// SPDX-License-Identifier: GPL-3.0-or-later
#include "converter/bank_rates.h"

#include "common/numbers.h"
#include "converter/currencies.h"

#include <algorithm>
#include <cctype>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace valkalk {

namespace {

// The bank's codes of the table's currencies: the krone, which it quotes
// every other against and not against itself, and the US dollar, which
// every rate field measures in.
constexpr const char* krone = infoOf(Currency::Nkr).iso;
constexpr const char* dollar = infoOf(Currency::Usd).iso;

constexpr bool quotedAgainstKrone(const CurrencyInfo& c) { return c.iso && c.currency != Currency::Nkr; }

// The currencies every request names, from the currency table: the US
// dollar first, then the others in the table's order.
constexpr auto bankCodes = [] {
    std::array<const char*, std::count_if(currencies.begin(), currencies.end(), quotedAgainstKrone)> codes {dollar};
    std::size_t n = 1;
    for (const CurrencyInfo& c : currencies)
        if (quotedAgainstKrone(c) && c.currency != Currency::Usd) codes[n++] = c.iso;
    return codes;
}();

bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// One line's fields. A field may stand in double quotes, with "" for a
// quote inside; the bank's own lines need none.
std::vector<std::string> splitLine(std::string_view line, char sep)
{
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') fields.back() += '"', ++i;
            else if (c == '"') quoted = false;
            else fields.back() += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == sep) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

std::vector<std::string_view> lines(std::string_view text)
{
    std::vector<std::string_view> out;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!trimmed(line).empty()) out.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return out;
}

struct Date {
    int year = 0, month = 0, day = 0;
};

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

std::string shownDate(const Date& d)
{
    char text[48];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", d.day, d.month, d.year);
    return text;
}

// A plain decimal number as the bank writes one: digits, and a point or
// a comma before more digits (locale=no writes a comma). No sign, no
// exponent: nothing else passes. decimals: the digits after the point.
bool plainNumber(std::string_view s, double& value, int& decimals)
{
    s = trimmed(s);
    std::string text(s);
    size_t i = 0, digitsBefore = 0, digitsAfter = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digitsBefore;
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
        text[i++] = '.';
        while (i < text.size() && isDigit(text[i])) ++i, ++digitsAfter;
        if (digitsAfter == 0) return false;
    }
    if (i != text.size() || digitsBefore == 0) return false;
    value = readNumber(text);
    decimals = static_cast<int>(std::min<size_t>(digitsAfter, 1000));
    return true;
}

// A small count as the reply writes one ("0" .. "15"), or -1.
int smallCount(std::string_view s)
{
    s = trimmed(s);
    if (s.empty() || s.size() > 2) return -1;
    int v = 0;
    for (char c : s) {
        if (!isDigit(c)) return -1;
        v = v * 10 + (c - '0');
    }
    return v <= 15 ? v : -1;
}

struct Observation {
    std::string value, unitMult, decimals; // as the reply writes them
    Date date;
};

BankRates problem(BankProblem p, std::string currency = {}, std::string detail = {})
{
    BankRates r;
    r.problem = p;
    r.currency = std::move(currency);
    r.detail = std::move(detail);
    return r;
}

// NOK per one unit, or a problem for that currency. The reply says how it
// writes each number: DECIMALS digits after the point, exactly, for
// 10^UNIT_MULT units. A number that keeps to neither is not the bank's,
// or not whole (a reply cut inside its last figure).
BankProblem nokPerUnit(const Observation& o, double& nok)
{
    if (trimmed(o.value).empty()) return BankProblem::Missing;
    double quoted = 0;
    int decimals = 0;
    if (!plainNumber(o.value, quoted, decimals)) return BankProblem::NotANumber;
    const int stated = smallCount(o.decimals);
    if (stated < 0) return BankProblem::Format;
    if (decimals != stated) return BankProblem::Decimals;
    if (quoted == 0) return BankProblem::Zero;
    const int mult = smallCount(o.unitMult);
    if (mult < 0 || mult > 4) return BankProblem::Format;
    nok = quoted;
    for (int i = 0; i < mult; ++i) nok /= 10;
    // Far outside anything a krone has been worth against any currency.
    if (!(nok >= 1e-4 && nok <= 1e5)) return BankProblem::Implausible;
    return BankProblem::None;
}

} // namespace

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
    if (!authority.empty() && authority.front() == '[') host = authority.substr(1, authority.find(']') - 1);
    else host = authority.substr(0, authority.find(':'));
    if (isLoopback(host)) return "";
    return quoted + " bruker http:// til en annen maskin (" + host +
           "). Kurser hentes bare med https://, så ingen underveis kan endre dem.";
}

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

std::string currencyKey(const std::string& freeCode)
{
    std::string key;
    for (const char* c : bankCodes) key += std::string(key.empty() ? "" : "+") + c;
    bool among = freeCode == krone;
    for (const char* c : bankCodes) among = among || freeCode == c;
    if (!freeCode.empty() && !among) key += "+" + freeCode;
    return key;
}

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

std::string isoDate(const Date& d)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

// What a request asks for: the latest day, or a date's day, month or year.
struct Query {
    bool latest = true;
    RatePeriod period = RatePeriod::Day;
    Date asked; // the date; of a month or year its first day
    char freq() const { return latest || period == RatePeriod::Day ? 'B' : period == RatePeriod::Month ? 'M' : 'A'; }
};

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
    char text[16];
    if (p == RatePeriod::Month) std::snprintf(text, sizeof text, "%02d.%04d", d.month, d.year);
    else std::snprintf(text, sizeof text, "%04d", d.year);
    return text;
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

BankRates askedProblem(BankProblem p, const Query& q, std::string detail = {})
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

BankRates read(std::string_view csv, const std::string& freeCode, const LocalTime& now, const Query& q)
{
    const Date today {now.year, now.month, now.day};
    if (csv.substr(0, 3) == "\xEF\xBB\xBF") csv.remove_prefix(3);
    const std::vector<std::string_view> rows = lines(csv);
    if (rows.empty()) return problem(BankProblem::Format);
    const char sep = rows[0].find(';') != std::string_view::npos ? ';' : ',';
    const std::vector<std::string> header = splitLine(rows[0], sep);
    auto column = [&header](std::string_view name) {
        for (size_t i = 0; i < header.size(); ++i)
            if (trimmed(header[i]) == name) return static_cast<int>(i);
        return -1;
    };
    const int base = column("BASE_CUR"), value = column("OBS_VALUE"), date = column("TIME_PERIOD"),
              mult = column("UNIT_MULT"), decimals = column("DECIMALS"), quote = column("QUOTE_CUR"),
              freq = column("FREQ"), tenor = column("TENOR");
    if (base < 0 || value < 0 || date < 0 || mult < 0 || decimals < 0) return problem(BankProblem::Format);
    // The bank ends every line, the last too: without its line break the
    // reply stopped early, perhaps inside its last number.
    if (csv.back() != '\n') return problem(BankProblem::Cut);

    // Each currency's observation that counts: the only one of the latest
    // day; a date's last on or before it; the average of the period asked.
    std::map<std::string, Observation> quoted;
    std::map<std::string, std::vector<long>> days; // every day seen, by currency
    const std::string wantedFreq(1, q.freq());
    for (size_t r = 1; r < rows.size(); ++r) {
        const std::vector<std::string> f = splitLine(rows[r], sep);
        // A line with fewer fields is one the reply cut off.
        if (f.size() != header.size()) return problem(BankProblem::Format);
        auto at = [&f](int i) { return std::string(trimmed(f[static_cast<size_t>(i)])); };
        if ((quote >= 0 && at(quote) != krone) || (freq >= 0 && at(freq) != wantedFreq) || (tenor >= 0 && at(tenor) != "SP"))
            continue;
        Observation o {at(value), at(mult), at(decimals), {}};
        if (!periodForm(at(date), q.freq(), o.date)) return problem(BankProblem::Format);
        if (!isRealDate(o.date) || dayNumber(o.date) > dayNumber(today))
            return problem(BankProblem::BadDate, at(base), at(date));
        // One rate per currency and day: of two, neither is known to be
        // right. The latest day has one rate per currency, whatever its day.
        std::vector<long>& seen = days[at(base)];
        const long day = dayNumber(o.date);
        if (q.latest ? !seen.empty() : std::find(seen.begin(), seen.end(), day) != seen.end())
            return problem(BankProblem::Twice, at(base));
        seen.push_back(day);
        const bool counts = q.latest || (q.period == RatePeriod::Day ? day <= dayNumber(q.asked) : day == dayNumber(q.asked));
        if (!counts) continue;
        auto it = quoted.find(at(base));
        if (it == quoted.end()) quoted.emplace(at(base), o);
        else if (day > dayNumber(it->second.date)) it->second = o;
    }

    bool anyMain = false;
    for (const char* c : bankCodes) anyMain = anyMain || quoted.count(c);
    if (!q.latest && !anyMain) return nothingFor(q, today);
    BankRates out;
    if (!q.latest) out.asked = shownPeriod(q.period, q.asked);
    std::map<std::string, double> nok;
    for (const char* c : bankCodes) {
        auto it = quoted.find(c);
        if (it == quoted.end()) return problem(BankProblem::Missing, c);
        if (BankProblem p = nokPerUnit(it->second, nok[c]); p != BankProblem::None) return problem(p, c);
        if (dayNumber(it->second.date) != dayNumber(quoted[dollar].date)) return problem(BankProblem::MixedDates, c);
    }
    const Date day = quoted[dollar].date;
    // Rates a fortnight older than the day they stand for are not that day's.
    const Date reference = q.latest ? today : q.asked;
    if (q.period == RatePeriod::Day && dayNumber(reference) - dayNumber(day) > maxRateAgeDays) {
        BankRates old = problem(BankProblem::OldRates, "", shownDate(day));
        old.asked = out.asked;
        return old;
    }
    out.date = shownPeriod(q.latest ? RatePeriod::Day : q.period, day);
    const char* source = q.latest || q.period == RatePeriod::Day ? "Kurser fra Norges Bank "
                         : q.period == RatePeriod::Month         ? "Snitt fra Norges Bank "
                                                                 : "Årssnitt fra Norges Bank ";
    out.source = source + out.date;
    if (!q.latest && q.period == RatePeriod::Day && dayNumber(day) != dayNumber(q.asked))
        out.otherDay = "Ingen kurs " + out.asked + "; brukt " + out.date;
    const double usd = nok[dollar];
    out.perUsd[krone] = usd;
    for (const char* c : bankCodes)
        if (std::string(c) != dollar) out.perUsd[c] = usd / nok[c];

    if (!freeCode.empty() && freeCode != krone && !nok.count(freeCode)) {
        auto it = quoted.find(freeCode);
        if (it == quoted.end()) {
            out.freeNote = "Norges Bank har ingen kurs for " + freeCode;
        } else if (BankProblem p = nokPerUnit(it->second, nok[freeCode]); p != BankProblem::None) {
            return problem(p, freeCode);
        } else if (dayNumber(it->second.date) != dayNumber(day)) {
            // A currency the bank no longer quotes still has a last rate.
            out.freeNote = "Siste kurs for " + freeCode + " er fra " + shownDate(it->second.date);
        } else {
            out.perUsd[freeCode] = usd / nok[freeCode];
        }
    } else if (freeCode == dollar) {
        out.perUsd[dollar] = 1;
    }
    return out;
}

Date dayOf(const LocalTime& t) { return {t.year, t.month, t.day}; }

} // namespace

std::string bankRatesAddress(std::string_view base, const std::string& freeCode)
{
    return std::string(base) + "/data/EXR/B." + currencyKey(freeCode) + "." + krone +
           ".SP?format=csv&lastNObservations=1&locale=en";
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
           "&endPeriod=" + to + "&format=csv&locale=en";
}

BankRates readBankRates(std::string_view csv, const std::string& freeCode, const LocalTime& now)
{
    return read(csv, freeCode, now, Query {});
}

BankRates checkAsked(const RateDate& asked, const LocalTime& now)
{
    const Query q = queryOf(asked);
    const Date given {asked.year, asked.month, asked.day}, today = dayOf(now);
    BankRates r;
    r.asked = shownDate(given);
    if (given.year < 1 || given.year > 9999 || !isRealDate(given)) r.problem = BankProblem::NoSuchDate;
    else if (dayNumber(given) > dayNumber(today)) r.problem = BankProblem::AfterToday;
    // An average of a period not over is not the period's average.
    else if (q.period != RatePeriod::Day && dayNumber(periodEnd(q)) >= dayNumber(today)) return askedProblem(BankProblem::NotYet, q);
    else r.asked.clear();
    return r;
}

BankRates readBankRates(std::string_view csv, const std::string& freeCode, const LocalTime& now, const RateDate& asked)
{
    if (BankRates r = checkAsked(asked, now); r.problem != BankProblem::None) return r;
    return read(csv, freeCode, now, queryOf(asked));
}

BankRates nothingFor(const RateDate& asked, const LocalTime& today)
{
    if (BankRates r = checkAsked(asked, today); r.problem != BankProblem::None) return r;
    return nothingFor(queryOf(asked), dayOf(today));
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
    case BankProblem::Decimals:
        return "Kursen for " + c + " fra Norges Bank hadde et annet antall desimaler enn svaret selv oppga.";
    case BankProblem::Implausible:
        return "Norges Bank oppga en kurs for " + c + " som ligger langt utenfor det en kurs kan være.";
    case BankProblem::Twice: return "Svaret fra Norges Bank hadde kursen for " + c + " mer enn én gang.";
    case BankProblem::BadDate:
        return "Svaret fra Norges Bank ga kursen for " + c + " datoen " + r.detail + ", som ikke kan stemme.";
    case BankProblem::OldRates:
        if (!r.asked.empty())
            return "Kursene fra Norges Bank er fra " + r.detail + ", mer enn " + std::to_string(maxRateAgeDays) +
                   " dager før " + r.asked + ".";
        return "Kursene fra Norges Bank er fra " + r.detail + ", mer enn " + std::to_string(maxRateAgeDays) +
               " dager gamle.";
    case BankProblem::MixedDates: return "Kursen for " + c + " fra Norges Bank var ikke fra samme dag som de andre.";
    case BankProblem::NoSuchDate: return "Datoen " + r.asked + " finnes ikke.";
    case BankProblem::AfterToday: return "Datoen " + r.asked + " er etter dagens dato.";
    case BankProblem::NoRates: return "Norges Bank har ingen kurser fra " + r.detail + " til " + r.asked + ".";
    case BankProblem::NotYet: return "Norges Bank har ikke gjennomsnittet for " + r.asked + " ennå.";
    case BankProblem::NoAverage: return "Norges Bank har ikke gjennomsnittet for " + r.asked + ".";
    }
    return "";
}

} // namespace valkalk
