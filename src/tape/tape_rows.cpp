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

bool stampLine(std::string_view line) { return line.starts_with("  Kl:") || line.starts_with("  Dat:"); }
bool ruleLine(std::string_view line) { return line.size() >= 3 && line.find_first_not_of('-') == std::string_view::npos; }
bool resultLine(std::string_view line) { return line.starts_with("= ") && wholeNumber(line.substr(2)); }
bool entryLine(std::string_view line)
{
    return !line.empty() && std::string_view(" +-x/").find(line[0]) != std::string_view::npos && wholeNumber(line.substr(1));
}
// A number alone, no operator before it: a percent's result, as the journal
// holds it.
bool bareNumber(std::string_view line)
{
    return wholeNumber(line) && std::string_view("+-x/").find(line[0]) == std::string_view::npos;
}
const std::string_view percentDashes = "-----------------"; // the journal's, around a percent's result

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
    case TapeLineKind::Unfinished: return "ufullført";
    case TapeLineKind::Result: return "resultat";
    case TapeLineKind::Rule: return "strek";
    case TapeLineKind::Time: return "klokkeslett";
    case TapeLineKind::Date: return "dato";
    case TapeLineKind::Note: break;
    }
    return "merknad";
}

// The entry just read is a percentage's base: its percent follows ("5%";
// in a journal also "0" before the percent's dash line, when "=" came
// before any digit of it). On the tape a percentage closed so shows its
// base alone before a result of 0; read as a sum it would not add up, so
// a calculation's only entry followed straight by "= 0" is a base too.
bool TapeRows::percentBase(bool firstEntry)
{
    if (percentLine(peek())) return true;
    if (bareNumber(peek())) return peek(1) == percentDashes;
    if (!firstEntry || !ruleLine(peek())) return false;
    const std::string_view after = peek(1);
    return resultLine(after) && readNumber(after.substr(2)) == 0;
}

TapeRows::TapeRows(std::int64_t lineCount, std::function<std::string(std::int64_t)> line)
    : count_(lineCount), line_(std::move(line))
{}

std::string_view TapeRows::peek(std::int64_t ahead)
{
    const std::int64_t at = next_ + ahead;
    if (aheadAt_ != at) {
        ahead_ = at < count_ ? line_(at) : std::string();
        aheadAt_ = at;
    }
    return withoutEndBlanks(ahead_);
}

// A calculation ends in a result block, whose first line is a dash line
// (or, in a journal another program wrote, a result alone); a note ("Ikke
// fullført") or the tape's end before it leaves it without a result. Its
// entries, percents and any stamp between them come before.
bool TapeRows::calculationReachesResult()
{
    if (!reachesResult_) {
        reachesResult_ = false;
        for (std::int64_t i = next_; i < count_; ++i) {
            const std::string text = line_(i);
            const std::string_view line = withoutEndBlanks(text);
            if (line.empty() || stampLine(line) || entryLine(line) || percentLine(line)) continue;
            reachesResult_ = ruleLine(line) || resultLine(line) || bareNumber(line);
            break;
        }
    }
    return *reachesResult_;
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
        if (aheadAt_ == next_) {
            current_.swap(ahead_);
            aheadAt_ = -1;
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
        const bool afterBase = afterBase_;
        afterBase_ = false;
        if (stampLine(line)) {
            // A stamp between a result and its Ins changes nothing.
            row.kind = line.starts_with("  Kl:") ? TapeLineKind::Time : TapeLineKind::Date;
            row.text = withoutOuterBlanks(line);
            return true;
        }
        // A percentage closed before any of its digits came: the journal
        // holds its row 2, "0", where the percent would stand.
        if (afterBase && bareNumber(line) && peek() == percentDashes) {
            const double value = readNumber(line);
            row.kind = TapeLineKind::Percent;
            row.operation = "%";
            number(value, exactFormat(value));
            return true;
        }
        const bool resultText = resultLine(line);
        // A bare number is a percent's result, as the journal holds it; the
        // line after a block's opening dash line is one even where it would
        // read as a "-" entry.
        if (resultText || (wholeNumber(line) && (expectingResult || bareNumber(line)))) {
            const double value = readNumber(resultText ? line.substr(2) : line);
            row.kind = TapeLineKind::Result;
            row.operation = "=";
            number(value, onlyAddition_ ? moneyFormat(value) : exactFormat(value));
            onlyAddition_ = true;
            lastResult_ = value;
            resultClosed_ = false;
            entrySeen_ = false;
            reachesResult_.reset();
            return true;
        }
        if (ruleLine(line)) {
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
        if (entryLine(line)) {
            const char op = line[0] == ' ' ? '+' : line[0];
            row.operation = std::string(1, op);
            double value = readNumber(line.substr(1));
            // Ins writes the result it takes back in through the mask; the
            // amount it goes on with is the result itself.
            const bool backIn = op == '+' && afterResult && line.substr(1) == mask2(result);
            if (backIn) value = result;
            const bool firstEntry = !entrySeen_;
            entrySeen_ = true;
            if (op == '+' && percentBase(firstEntry)) {
                row.kind = TapeLineKind::Base;
                number(value, moneyFormat(value));
                onlyAddition_ = false;
                afterBase_ = true;
            } else if (backIn || op == '+' || op == '-') {
                row.kind = backIn ? TapeLineKind::SumBackIn : TapeLineKind::Posting;
                if (!calculationReachesResult()) row.kind = TapeLineKind::Unfinished;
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
        // What follows "Ikke fullført" is a new calculation.
        onlyAddition_ = true;
        entrySeen_ = false;
        reachesResult_.reset();
        return true;
    }
}

std::string amountText(double value)
{
    std::string text = formatGeneral(value);
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

} // namespace valkalk
