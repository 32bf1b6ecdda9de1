// SPDX-License-Identifier: GPL-3.0-or-later
#include "tape/tape_rows.h"

#include "common/numbers.h"

#include <algorithm>
#include <charconv>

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

std::string_view withoutEndBlanks(std::string_view s)
{
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

std::string_view withoutOuterBlanks(std::string_view s)
{
    s = withoutEndBlanks(s);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
}

// "5%", "12.5%": the percentage a percent calculation is taken at.
bool percentLine(std::string_view line)
{
    return line.size() > 1 && line.back() == '%' && wholeNumber(line.substr(0, line.size() - 1));
}

// How many decimals show a value whole: those of its general number text,
// an exponent moving the point.
int decimalsOf(double value)
{
    const std::string s = formatGeneral(value);
    const size_t e = s.find('E');
    const std::string_view mantissa = std::string_view(s).substr(0, e);
    const size_t point = mantissa.find('.');
    int decimals = point == std::string_view::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
    if (e != std::string::npos) {
        int exponent = 0;
        const char* from = s.data() + e + 1;
        if (*from == '+') ++from;
        std::from_chars(from, s.data() + s.size(), exponent);
        decimals -= exponent;
    }
    return std::max(decimals, 0);
}

std::string formatWithDecimals(int decimals)
{
    // Beyond what a spreadsheet's format can hold, the exponent form shows
    // the 15 digits a value has.
    if (decimals > 30) return "0.00000000000000E+00";
    return decimals == 0 ? "#,##0" : "#,##0." + std::string(static_cast<size_t>(decimals), '0');
}

// Money shows its two decimals, and more only where it has them (a sum
// taken back in after a division); anything else exactly its own.
std::string moneyFormat(double value) { return formatWithDecimals(std::max(2, decimalsOf(value))); }
std::string exactFormat(double value) { return formatWithDecimals(decimalsOf(value)); }

} // namespace

const char* kindName(TapeLineKind kind)
{
    switch (kind) {
    case TapeLineKind::Posting: return "postering";
    case TapeLineKind::Factor: return "faktor";
    case TapeLineKind::Divisor: return "divisor";
    case TapeLineKind::Base: return "grunnlag";
    case TapeLineKind::Percent: return "prosent";
    case TapeLineKind::SumBackIn: return "inn igjen";
    case TapeLineKind::Result: return "resultat";
    case TapeLineKind::Rule: return "strek";
    case TapeLineKind::Time: return "klokkeslett";
    case TapeLineKind::Date: return "dato";
    case TapeLineKind::Note: break;
    }
    return "merknad";
}

TapeRows::TapeRows(std::int64_t lineCount, std::function<std::string(std::int64_t)> line)
    : count_(lineCount), line_(std::move(line))
{}

std::string_view TapeRows::peek()
{
    if (!haveAhead_) {
        ahead_ = next_ < count_ ? line_(next_) : std::string();
        haveAhead_ = true;
    }
    return withoutEndBlanks(ahead_);
}

// The rule, line by line. The calculator writes an entry as its operator
// and the amount in the mask "000000.00"; a result between two dash lines
// ("= 8" on the tape; a percent's bare amount in the journal); a percent
// as "5%" right after the entry it is taken of; a sum taken back in as a
// "+" entry of the result's amount right after that result's closing dash
// line. A blank record is what Del left.
bool TapeRows::next(TapeRow& row)
{
    for (;;) {
        if (next_ >= count_) return false;
        if (haveAhead_) {
            current_.swap(ahead_);
            haveAhead_ = false;
        } else {
            current_ = line_(next_);
        }
        ++next_;
        const std::string_view line = withoutEndBlanks(current_);
        if (line.empty()) continue;

        row = TapeRow {};
        row.line = next_;
        auto number = [&](double value, std::string format) {
            row.amount = value;
            row.numberFormat = std::move(format);
        };
        const bool expectingResult = expectResult_;
        expectResult_ = false;
        if (line.starts_with("  Kl:") || line.starts_with("  Dat:")) {
            // A stamp between a result and its Ins changes nothing.
            row.kind = line.starts_with("  Kl:") ? TapeLineKind::Time : TapeLineKind::Date;
            row.text = withoutOuterBlanks(line);
            return true;
        }
        const bool resultLine = line.starts_with("= ") && wholeNumber(line.substr(2));
        // A bare number is a percent's result, as the journal holds it; the
        // line after a block's opening dash line is one even where it would
        // read as a "-" entry.
        if (resultLine ||
            (wholeNumber(line) && (expectingResult || std::string_view("+-x/").find(line[0]) == std::string_view::npos))) {
            const double value = readNumber(resultLine ? line.substr(2) : line);
            row.kind = TapeLineKind::Result;
            row.operation = "=";
            number(value, onlyAddition_ ? moneyFormat(value) : exactFormat(value));
            onlyAddition_ = true;
            lastResult_ = value;
            resultClosed_ = false;
            return true;
        }
        if (line.size() >= 3 && line.find_first_not_of('-') == std::string_view::npos) {
            row.kind = TapeLineKind::Rule;
            if (lastResult_ && !resultClosed_) {
                resultClosed_ = true;
            } else {
                lastResult_.reset(); // a result block opens
                expectResult_ = true;
            }
            return true;
        }
        const bool afterResult = lastResult_ && resultClosed_;
        const double result = lastResult_.value_or(0);
        lastResult_.reset();
        if (percentLine(line)) {
            row.kind = TapeLineKind::Percent;
            row.operation = "%";
            const double value = readNumber(line.substr(0, line.size() - 1));
            number(value, exactFormat(value));
            onlyAddition_ = false;
            return true;
        }
        if (std::string_view(" +-x/").find(line[0]) != std::string_view::npos && wholeNumber(line.substr(1))) {
            const char op = line[0] == ' ' ? '+' : line[0];
            row.operation = std::string(1, op);
            double value = readNumber(line.substr(1));
            // Ins writes the result it takes back in through the mask; the
            // amount it goes on with is the result itself.
            const bool backIn = op == '+' && afterResult && line.substr(1) == mask2(result);
            if (backIn) value = result;
            if (op == '+' && percentLine(peek())) {
                row.kind = TapeLineKind::Base;
                number(value, moneyFormat(value));
                onlyAddition_ = false;
            } else if (backIn) {
                row.kind = TapeLineKind::SumBackIn;
                number(value, moneyFormat(value));
            } else if (op == '+' || op == '-') {
                row.kind = TapeLineKind::Posting;
                if (op == '-') value = -value;
                number(value, moneyFormat(value));
            } else {
                row.kind = op == 'x' ? TapeLineKind::Factor : TapeLineKind::Divisor;
                number(value, exactFormat(value));
                onlyAddition_ = false;
            }
            return true;
        }
        row.kind = TapeLineKind::Note;
        row.text = line;
        onlyAddition_ = true; // what follows "Ikke fullført" is a new calculation
        return true;
    }
}

} // namespace valkalk
