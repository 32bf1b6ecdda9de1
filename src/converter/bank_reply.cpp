// SPDX-License-Identifier: GPL-3.0-or-later
// The answering side of the bank's rates: the CSV the bank replies with,
// read and checked figure by figure into units per US dollar.
#include "converter/bank_rates.h"

#include "common/numbers.h"
#include "converter/bank_query.h"

#include <algorithm>
#include <map>
#include <vector>

namespace valkalk {

using namespace bank;

namespace {

// One line's fields. A field may stand in double quotes, with "" for a
// quote inside; the bank's own lines need none.
std::vector<std::string> splitLine(std::string_view line, char sep)
{
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"')
                fields.back() += '"', ++i;
            else if (c == '"')
                quoted = false;
            else
                fields.back() += c;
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

// A plain decimal number as the bank writes one: digits, perhaps a point
// and more digits, as many as the value needs (trailing zeros dropped).
// No sign, no exponent, no grouping, no decimal comma: nothing else passes.
bool plainNumber(std::string_view s, double& value)
{
    s = trimmed(s);
    size_t i = 0, digitsBefore = 0, digitsAfter = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++digitsBefore;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i, ++digitsAfter;
        if (digitsAfter == 0) return false;
    }
    if (i != s.size() || digitsBefore == 0) return false;
    value = readNumber(s);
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
    std::string value, unitMult; // as the reply writes them
    Date date;
};

// NOK per one unit, or a problem for that currency. The value is NOK for
// 10^UNIT_MULT units; for a currency of the table the multiplier must be
// the one the bank quotes it in, since a value per 100 read as per 1 is a
// hundred times wrong and still looks like a rate.
BankProblem nokPerUnit(const std::string& code, const Observation& o, double& nok)
{
    if (trimmed(o.value).empty()) return BankProblem::Missing;
    double quoted = 0;
    if (!plainNumber(o.value, quoted)) return BankProblem::NotANumber;
    if (quoted == 0) return BankProblem::Zero;
    const int mult = smallCount(o.unitMult);
    if (mult < 0 || mult > 4) return BankProblem::Format;
    if (const int fixed = tableUnitMult(code); fixed >= 0 && mult != fixed) return BankProblem::UnitMult;
    nok = quoted;
    for (int i = 0; i < mult; ++i) nok /= 10;
    // Far outside anything a krone has been worth against any currency.
    if (!(nok >= 1e-4 && nok <= 1e5)) return BankProblem::Implausible;
    return BankProblem::None;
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
    const int base = column("BASE_CUR"), value = column("OBS_VALUE"), date = column("TIME_PERIOD"), mult = column("UNIT_MULT"),
              quote = column("QUOTE_CUR"), freq = column("FREQ"), tenor = column("TENOR");
    if (base < 0 || value < 0 || date < 0 || mult < 0) return problem(BankProblem::Format);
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
        Observation o {at(value), at(mult), {}};
        if (!periodForm(at(date), q.freq(), o.date)) return problem(BankProblem::Format);
        if (!isRealDate(o.date) || dayNumber(o.date) > dayNumber(today)) return problem(BankProblem::BadDate, at(base), at(date));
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
        if (it == quoted.end())
            quoted.emplace(at(base), o);
        else if (day > dayNumber(it->second.date))
            it->second = o;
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
        if (BankProblem p = nokPerUnit(c, it->second, nok[c]); p != BankProblem::None)
            return problem(p, c, p == BankProblem::UnitMult ? std::string(trimmed(it->second.unitMult)) : "");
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

    // The free currency never costs the main ones: whatever is wrong with
    // its rate leaves it out, and the notice says so.
    if (!freeCode.empty() && freeCode != krone && !nok.count(freeCode)) {
        out.freeCode = freeCode;
        auto it = quoted.find(freeCode);
        double freeNok = 0;
        if (it == quoted.end()) {
            out.free = FreeRate::NotQuoted;
        } else if (nokPerUnit(freeCode, it->second, freeNok) != BankProblem::None) {
            out.free = FreeRate::Unusable;
        } else if (dayNumber(it->second.date) != dayNumber(day)) {
            // A currency the bank no longer quotes still has a last rate.
            out.free = FreeRate::OnlyOlder;
            out.freeLast = shownPeriod(q.latest ? RatePeriod::Day : q.period, it->second.date);
        } else {
            out.free = FreeRate::Filled;
            out.perUsd[freeCode] = usd / freeNok;
        }
    } else if (freeCode == dollar) {
        out.perUsd[dollar] = 1;
    }
    return out;
}

} // namespace

BankRates readBankRates(std::string_view csv, const std::string& freeCode, const LocalTime& now)
{
    return read(csv, freeCode, now, Query {});
}

BankRates readBankRates(std::string_view csv, const std::string& freeCode, const LocalTime& now, const RateDate& asked)
{
    if (BankRates r = checkAsked(asked, now); r.problem != BankProblem::None) return r;
    return read(csv, freeCode, now, queryOf(asked));
}

} // namespace valkalk
