// SPDX-License-Identifier: GPL-3.0-or-later
#include "tape/tape_csv.h"

#include "common/numbers.h"

#include <algorithm>

namespace valkalk {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The whole text is one number as the program writes them: an optional
// "-", digits with at most one point, an optional exponent.
bool wholeNumber(std::string_view s)
{
    size_t i = 0;
    if (i < s.size() && s[i] == '-') ++i;
    const size_t digitsFrom = i;
    bool point = false;
    for (; i < s.size() && (isDigit(s[i]) || (s[i] == '.' && !point)); ++i) point = point || s[i] == '.';
    if (std::none_of(s.begin() + static_cast<std::ptrdiff_t>(digitsFrom), s.begin() + static_cast<std::ptrdiff_t>(i), isDigit))
        return false;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        const size_t exponentFrom = i;
        while (i < s.size() && isDigit(s[i])) ++i;
        if (i == exponentFrom) return false;
    }
    return i == s.size();
}

std::string_view trimmedEnd(std::string_view s)
{
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// An amount as a Norwegian spreadsheet reads it: decimal comma, no grouping.
std::string amountText(double value)
{
    std::string text = formatGeneral(value);
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

// A field in double quotes, its own quotes doubled. A line a spreadsheet
// would take for a formula (an entry "+000012.50", a result "= 8", a dash
// line, or whatever a journal holds) gets an apostrophe before it, so that
// it stays text: with a decimal comma "12.50" is no number, and a journal
// line must never run as a formula.
std::string lineField(std::string_view line)
{
    std::string field = "\"";
    if (!line.empty() && std::string_view("=+-@\t\r").find(line[0]) != std::string_view::npos) field += '\'';
    for (char c : line) {
        if (c == '"') field += '"';
        field += c;
    }
    return field + '"';
}

} // namespace

TapeLineMeaning meaningOf(std::string_view raw)
{
    const std::string_view line = trimmedEnd(raw);
    if (line.starts_with("  Kl:")) return {TapeLineKind::Time, std::nullopt};
    if (line.starts_with("  Dat:")) return {TapeLineKind::Date, std::nullopt};
    if (line.starts_with("= ") && wholeNumber(line.substr(2))) return {TapeLineKind::Result, readNumber(line.substr(2))};
    if (line.size() > 1 && line.back() == '%' && wholeNumber(line.substr(0, line.size() - 1)))
        return {TapeLineKind::Percent, readNumber(line.substr(0, line.size() - 1))};
    if (line.size() > 1 && std::string_view(" +-x/").find(line[0]) != std::string_view::npos && wholeNumber(line.substr(1))) {
        const double value = readNumber(line.substr(1));
        return {TapeLineKind::Posting, line[0] == '-' ? -value : value};
    }
    if (wholeNumber(line)) return {TapeLineKind::Result, readNumber(line)}; // a percent block's amount
    return {TapeLineKind::Note, std::nullopt};
}

const char* kindName(TapeLineKind kind)
{
    switch (kind) {
    case TapeLineKind::Posting: return "postering";
    case TapeLineKind::Result: return "resultat";
    case TapeLineKind::Percent: return "prosent";
    case TapeLineKind::Time: return "klokkeslett";
    case TapeLineKind::Date: return "dato";
    case TapeLineKind::Note: break;
    }
    return "merknad";
}

std::string tapeCsvHead()
{
    return "\xEF\xBB\xBF"
           "Linje;Type;Beløp\r\n";
}

std::string tapeCsvRow(std::string_view line)
{
    const TapeLineMeaning m = meaningOf(line);
    // As shown: the blanks that pad a record read back show as nothing.
    return lineField(trimmedEnd(line)) + ';' + kindName(m.kind) + ';' + (m.amount ? amountText(*m.amount) : std::string()) +
           "\r\n";
}

} // namespace valkalk
