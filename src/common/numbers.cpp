// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/numbers.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace valkalk {

namespace {

bool isSkipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

double finite(double v)
{
    if (std::isnan(v)) return 0.0;
    if (std::isinf(v)) return v > 0 ? DBL_MAX : -DBL_MAX;
    return v;
}

// The 15 significant digits and the decimal exponent of |v|.
void decimalDigits(double v, std::string& digits, int& exponent)
{
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
    std::string_view s(buf, static_cast<size_t>(res.ptr - buf));
    size_t e = s.find('e');
    digits.clear();
    for (size_t i = 0; i < e; ++i)
        if (isDigit(s[i])) digits += s[i];
    exponent = std::atoi(std::string(s.substr(e + 1)).c_str());
}

} // namespace

double readNumber(std::string_view t)
{
    bool found = false;
    return readNumber(t, found);
}

double readNumber(std::string_view t, bool& found)
{
    found = false;
    const size_t n = t.size();
    size_t i = 0;
    auto skip = [&] {
        while (i < n && isSkipped(t[i])) ++i;
    };

    // The mantissa's significant digits go into a fixed buffer: more than
    // a double can tell apart only shift the exponent.
    constexpr size_t maxDigits = 780;
    char digits[maxDigits + 32];
    size_t len = 0;
    long shift = 0;   // decimal places the digits stand to the right of the point
    long dropped = 0; // integer digits beyond the buffer
    bool anyDigit = false;

    skip();
    bool negative = false;
    if (i < n && (t[i] == '+' || t[i] == '-')) {
        negative = t[i] == '-';
        ++i;
    }
    bool point = false;
    for (;;) {
        skip();
        if (i >= n) break;
        const char c = t[i];
        if (isDigit(c)) {
            anyDigit = true;
            if (len == 0 && c == '0') {
                if (point) ++shift; // leading zeros after the point still count
            } else if (len < maxDigits) {
                digits[len++] = c;
                if (point) ++shift;
            } else if (!point) {
                ++dropped;
            }
            ++i;
        } else if (c == '.' && !point) {
            point = true;
            ++i;
        } else {
            break;
        }
    }
    long exponent = 0;
    if (anyDigit && i < n && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
        size_t j = i + 1;
        while (j < n && isSkipped(t[j])) ++j;
        bool expNegative = false;
        if (j < n && (t[j] == '+' || t[j] == '-')) {
            expNegative = t[j] == '-';
            ++j;
        }
        for (;;) {
            while (j < n && isSkipped(t[j])) ++j;
            if (j >= n || !isDigit(t[j])) break;
            if (exponent < 100000) exponent = exponent * 10 + (t[j] - '0');
            ++j;
        }
        if (expNegative) exponent = -exponent;
    }
    found = anyDigit;
    if (len == 0) return 0.0;

    // digits × 10^(exponent + dropped - shift)
    const long power = exponent + dropped - shift;
    const long order = static_cast<long>(len) - 1 + power; // of the first digit
    double value = 0.0;
    if (order > 400) {
        value = DBL_MAX;
    } else if (order >= -400) {
        char* end = digits + len;
        *end++ = 'e';
        auto r = std::to_chars(end, digits + sizeof digits, power);
        auto res = std::from_chars(digits, r.ptr, value);
        if (res.ec == std::errc::result_out_of_range)
            value = order > 0 ? DBL_MAX : 0.0;
        else if (res.ec != std::errc())
            value = 0.0;
    }
    return negative ? -value : value;
}

std::string formatGeneral(double value)
{
    value = finite(value);
    if (value == 0.0) return "0";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    std::string s(buf, res.ptr);
    size_t e = s.find('e');
    if (e != std::string::npos) s[e] = 'E';
    return s;
}

std::string formatGeneralFitting(double value, size_t width)
{
    value = finite(value);
    if (value == 0.0) return "0";
    std::string s;
    for (int digits = 15; digits >= 1; --digits) {
        char buf[64];
        auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
        s.assign(buf, res.ptr);
        if (s.size() <= width) break;
    }
    size_t e = s.find('e');
    if (e != std::string::npos) s[e] = 'E';
    return s;
}

std::string formatMask(double value, int minIntDigits, int decimals)
{
    value = finite(value);
    std::string digits;
    int exponent = 0;
    decimalDigits(value, digits, exponent);

    // Keep the digits down to 10^-decimals, rounding on the first dropped one.
    const int keep = exponent + decimals + 1;
    std::string scaled;
    if (keep <= 0) {
        scaled = (keep == 0 && digits[0] >= '5') ? "1" : "0";
    } else if (keep >= static_cast<int>(digits.size())) {
        scaled = digits + std::string(static_cast<size_t>(keep) - digits.size(), '0');
    } else {
        scaled = digits.substr(0, static_cast<size_t>(keep));
        if (digits[static_cast<size_t>(keep)] >= '5') {
            int k = static_cast<int>(scaled.size()) - 1;
            while (k >= 0 && scaled[static_cast<size_t>(k)] == '9') scaled[static_cast<size_t>(k--)] = '0';
            if (k < 0)
                scaled.insert(scaled.begin(), '1');
            else
                ++scaled[static_cast<size_t>(k)];
        }
    }
    size_t lead = scaled.find_first_not_of('0');
    scaled = lead == std::string::npos ? std::string("0") : scaled.substr(lead);
    const bool zero = scaled == "0";

    if (scaled.size() < static_cast<size_t>(decimals) + 1)
        scaled.insert(0, static_cast<size_t>(decimals) + 1 - scaled.size(), '0');
    std::string intPart = scaled.substr(0, scaled.size() - static_cast<size_t>(decimals));
    std::string fracPart = scaled.substr(scaled.size() - static_cast<size_t>(decimals));
    if (intPart.size() < static_cast<size_t>(minIntDigits))
        intPart.insert(0, static_cast<size_t>(minIntDigits) - intPart.size(), '0');

    std::string out = (value < 0 && !zero) ? "-" : "";
    out += intPart;
    if (decimals > 0) out += "." + fracPart;
    return out;
}

double saturate(double value) { return finite(value); }

double roundedTo(double value, int decimals) { return readNumber(formatMask(value, 1, decimals)); }

int toWhole(double value)
{
    if (std::isnan(value)) return 0;
    double r = std::nearbyint(value);
    if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(r);
}

std::int64_t toWhole64(double value)
{
    if (std::isnan(value)) return 0;
    const double r = std::nearbyint(value);
    // 2^63 is a double; the largest int64 is not.
    if (r >= 9223372036854775808.0) return INT64_MAX;
    if (r <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<std::int64_t>(r);
}

} // namespace valkalk
