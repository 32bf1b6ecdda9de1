// SPDX-License-Identifier: GPL-3.0-or-later
#include "converter/bank_rates.h"

#include "common/numbers.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace valkalk {

namespace {

// The five currencies every fetch needs, with the krone, which the bank
// does not quote against itself.
constexpr std::array<const char*, 5> asked {"USD", "DKK", "SEK", "EUR", "CHF"};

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

// "2026-08-07", exactly; gives "07.08.2026".
bool isoDate(std::string_view s, std::string& shown)
{
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!isDigit(s[i])) return false;
    const int month = (s[5] - '0') * 10 + (s[6] - '0');
    const int day = (s[8] - '0') * 10 + (s[9] - '0');
    if (month < 1 || month > 12 || day < 1 || day > 31) return false;
    shown = std::string(s.substr(8, 2)) + "." + std::string(s.substr(5, 2)) + "." + std::string(s.substr(0, 4));
    return true;
}

// A plain decimal number as the bank writes one: digits, and a point or
// a comma before more digits (locale=no writes a comma). No sign, no
// exponent: nothing else passes.
bool plainNumber(std::string_view s, double& value)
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
    return true;
}

struct Observation {
    std::string value, unitMult, date; // as the reply writes them
};

BankRates problem(BankProblem p, std::string currency = {})
{
    BankRates r;
    r.problem = p;
    r.currency = std::move(currency);
    return r;
}

// NOK per one unit, or a problem for that currency.
BankProblem nokPerUnit(const Observation& o, double& nok)
{
    if (trimmed(o.value).empty()) return BankProblem::Missing;
    double quoted = 0;
    if (!plainNumber(o.value, quoted)) return BankProblem::NotANumber;
    if (quoted == 0) return BankProblem::Zero;
    const std::string_view mult = trimmed(o.unitMult);
    if (mult.size() != 1 || !isDigit(mult[0])) return BankProblem::Format;
    nok = quoted;
    for (int i = 0; i < mult[0] - '0'; ++i) nok /= 10;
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

std::string bankRatesAddress(std::string_view base, const std::string& freeCode)
{
    std::string key;
    for (const char* c : asked) key += std::string(key.empty() ? "" : "+") + c;
    bool among = freeCode == "NOK";
    for (const char* c : asked) among = among || freeCode == c;
    if (!freeCode.empty() && !among) key += "+" + freeCode;
    return std::string(base) + "/data/EXR/B." + key + ".NOK.SP?format=csv&lastNObservations=1&locale=en";
}

BankRates readBankRates(std::string_view csv, const std::string& freeCode)
{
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
              mult = column("UNIT_MULT"), quote = column("QUOTE_CUR"), freq = column("FREQ"), tenor = column("TENOR");
    if (base < 0 || value < 0 || date < 0 || mult < 0) return problem(BankProblem::Format);

    std::map<std::string, Observation> latest;
    for (size_t r = 1; r < rows.size(); ++r) {
        const std::vector<std::string> f = splitLine(rows[r], sep);
        // A line with fewer fields is one the reply cut off.
        if (f.size() != header.size()) return problem(BankProblem::Format);
        auto at = [&f](int i) { return std::string(trimmed(f[static_cast<size_t>(i)])); };
        if ((quote >= 0 && at(quote) != "NOK") || (freq >= 0 && at(freq) != "B") || (tenor >= 0 && at(tenor) != "SP"))
            continue;
        std::string shown;
        if (!isoDate(at(date), shown)) return problem(BankProblem::Format);
        Observation o {f[static_cast<size_t>(value)], f[static_cast<size_t>(mult)], at(date)};
        Observation& kept = latest[at(base)];
        if (kept.date.empty() || o.date > kept.date) kept = o; // ISO dates sort as text
    }

    BankRates out;
    std::map<std::string, double> nok;
    for (const char* c : asked) {
        auto it = latest.find(c);
        if (it == latest.end()) return problem(BankProblem::Missing, c);
        if (BankProblem p = nokPerUnit(it->second, nok[c]); p != BankProblem::None) return problem(p, c);
        if (it->second.date != latest["USD"].date) return problem(BankProblem::MixedDates, c);
    }
    isoDate(latest["USD"].date, out.date);
    const double usd = nok["USD"];
    out.perUsd["NOK"] = usd;
    for (const char* c : asked)
        if (std::string(c) != "USD") out.perUsd[c] = usd / nok[c];
    // Digits without end give rates no field can hold.
    for (const auto& [code, perUsd] : out.perUsd)
        if (!std::isfinite(perUsd) || perUsd <= 0) return problem(BankProblem::NotANumber, code == "NOK" ? "USD" : code);

    if (!freeCode.empty() && freeCode != "NOK" && !nok.count(freeCode)) {
        auto it = latest.find(freeCode);
        if (it == latest.end()) {
            out.freeNote = "Norges Bank har ingen kurs for " + freeCode;
        } else if (BankProblem p = nokPerUnit(it->second, nok[freeCode]); p != BankProblem::None) {
            return problem(p, freeCode);
        } else if (it->second.date != latest["USD"].date) {
            // A currency the bank no longer quotes still has a last rate.
            std::string shown;
            isoDate(it->second.date, shown);
            out.freeNote = "Siste kurs for " + freeCode + " er fra " + shown;
        } else if (const double perUsd = usd / nok[freeCode]; std::isfinite(perUsd) && perUsd > 0) {
            out.perUsd[freeCode] = perUsd;
        } else {
            return problem(BankProblem::NotANumber, freeCode);
        }
    } else if (freeCode == "USD") {
        out.perUsd["USD"] = 1;
    }
    return out;
}

std::string bankProblemText(const BankRates& r)
{
    switch (r.problem) {
    case BankProblem::None: break;
    case BankProblem::Format:
        if (!r.currency.empty()) return "Svaret fra Norges Bank oppga en ukjent enhet for " + r.currency + ".";
        return "Svaret fra Norges Bank var ikke kurser i det formatet programmet kjenner.";
    case BankProblem::Missing: return "Svaret fra Norges Bank manglet kursen for " + r.currency + ".";
    case BankProblem::Zero: return "Norges Bank oppga kursen for " + r.currency + " som 0.";
    case BankProblem::NotANumber: return "Norges Bank oppga en kurs for " + r.currency + " som ikke er et brukbart tall.";
    case BankProblem::MixedDates: return "Kursen for " + r.currency + " fra Norges Bank var ikke fra samme dag som de andre.";
    }
    return "";
}

} // namespace valkalk
