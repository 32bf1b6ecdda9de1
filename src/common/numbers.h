// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers as the user sees them. Every text that becomes a number goes
// through readNumber, every number that becomes a text goes through
// formatGeneral or formatMask. They never look at the locale: the decimal
// point is always ".", so what we write reads back to the same value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace valkalk {

// Reads the leading number of a text. Blanks, tabs and line feeds are
// skipped wherever they stand; then an optional sign, digits with at most
// one ".", and an optional exponent (E or D, sign, digits). Any other
// character ends the number, so "6,5" reads 6. No number at all reads 0.
// A magnitude too large for a double saturates at the largest finite one.
double readNumber(std::string_view text);
// The same, and whether the text held a number at all: "", "abc" and
// "-." read 0 like "0" does, but found is false for them.
double readNumber(std::string_view text, bool& found);

// The shortest text that shows the value to at most 15 significant
// digits: "-" for negatives, "." as decimal point with a 0 before it,
// no trailing zeros, exponent form ("1E+15", "1E-05") outside 1e-4..1e15.
// Non-finite values never reach the screen: infinities show as the
// largest finite value, NaN as 0.
std::string formatGeneral(double value);

// The general number text cut down to as many significant digits as fit
// in width characters (rounded, not chopped): a computed rate for a field
// that keeps 10 characters.
std::string formatGeneralFitting(double value, size_t width);

// Fixed masks: at least minIntDigits digits before the point (leading
// zeros), exactly decimals after it, "-" for negatives. Rounds half away
// from zero on the value's 15-digit decimal text, so a typed 2.675 gives
// 2.68 although the nearest double lies below it.
std::string formatMask(double value, int minIntDigits, int decimals);

inline std::string mask2(double v) { return formatMask(v, 6, 2); }   // "000000.00"
inline std::string mask5(double v) { return formatMask(v, 1, 5); }   // "0.00000"
inline std::string mask10(double v) { return formatMask(v, 1, 10); } // "0.0000000000"

// A value rounded through a mask and read back.
double roundedTo(double value, int decimals);

// A result kept finite: an overflow stays at the largest finite value of
// its sign, an undefined one (infinity minus infinity) becomes 0, so no
// state of the program ever holds a value that has no text.
double saturate(double value);

// A number rounded to a whole number, halves to the even one, and kept
// within int range (a counter field may hold anything the user typed).
int toWhole(double value);
// The same within 64 bits: a record number or a count.
std::int64_t toWhole64(double value);

} // namespace valkalk
