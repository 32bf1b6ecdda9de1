// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/numbers.h"

#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>

using namespace valkalk;

// Pins the conversions between text and numbers with tables of exact cases: reading, general text,
// text cut to a width, fixed masks and whole numbers. Values are compared with no tolerance, so a
// result one bit off fails. Infinities and overflow must come out as the largest finite value, and
// NaN as zero.
TEST(NumericReading, ReadsTheLeadingNumberOfAnyText)
{
    // clang-format off
    const struct { const char* text; double value; } cases[] = {
        {"", 0}, {"abc", 0}, {"6.5", 6.5}, {"6.5       ", 6.5}, {"6,5", 6}, {"  1 2\t3\n", 123},
        {"-12.5", -12.5}, {"+7", 7}, {"- 5", -5}, {"+-5", 0}, {"5-3", 5}, {".5", 0.5}, {".", 0},
        {"1.2.3", 1.2}, {"1e3", 1000}, {"1E-2", 0.01}, {"2d2", 200}, {"2D+2", 200}, {"1e", 1},
        {"1e+", 1}, {"1 e 2", 100}, {"0.0001", 0.0001}, {"1E+15", 1e15}, {"12abc", 12},
        {"0000012", 12}, {"1d400", DBL_MAX}, {"-1e400", -DBL_MAX}, {"1e-400", 0},
        {"0.000000000000000000001e-400", 0}, {"123456.789", 123456.789},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(readNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumericReading, ExponentsOfAnyLengthStayFinite)
{
    // Twenty nines overflow even a 64-bit integer, so the exponent cannot simply be summed up in
    // one; its sign still decides between DBL_MAX and 0.
    EXPECT_EQ(readNumber("1e99999999999999999999"), DBL_MAX);
    EXPECT_EQ(readNumber("1e-99999999999999999999"), 0);
    // No exponent here: the digits alone pass the 309 that DBL_MAX has.
    EXPECT_EQ(readNumber(std::string(5000, '9')), DBL_MAX);
}

// Sixteen-digit 0.8461749999999999 rounds to 0.846175. Plain digits hold from 0.0001 up to fifteen
// whole digits; 1e15 and 0.00001 take an exponent of at least two digits.
TEST(GeneralNumberText, ShortestTextToFifteenDigits)
{
    // clang-format off
    const struct { double value; const char* text; } cases[] = {
        {0, "0"}, {-0.0, "0"}, {8, "8"}, {-5, "-5"}, {0.5, "0.5"}, {12.5, "12.5"},
        {0.8461749999999999, "0.846175"}, {7.0 / 3.0, "2.33333333333333"}, {1e15, "1E+15"},
        {999999999999999, "999999999999999"}, {0.0001, "0.0001"}, {0.00001, "1E-05"},
        {1.5e20, "1.5E+20"}, {-2.5e-7, "-2.5E-07"}, {15.38462 * 5.5, "84.61541"},
        {INFINITY, "1.79769313486232E+308"}, {-INFINITY, "-1.79769313486232E+308"}, {NAN, "0"},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(formatGeneral(c.value), c.text) << c.value;
}

// The width counts sign, point and exponent: -2/3 keeps seven decimals where 1/3 keeps eight.
// Twelve whole digits do not fit in ten, so 123456789012 turns to exponent form well below 1e15.
TEST(GeneralNumberText, CutToAWidthByRoundingDigitsAway)
{
    // clang-format off
    const struct { double value; const char* text; } cases[] = {
        {9.5145, "9.5145"}, {9.5145 / 1.4624, "6.50608589"}, {1.0 / 3, "0.33333333"}, {-2.0 / 3, "-0.6666667"},
        {16234.56789, "16234.5679"}, {1e-9 / 3, "3.3333E-10"}, {123456789012.0, "1.2346E+11"}, {0, "0"},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(formatGeneralFitting(c.value, 10), c.text) << c.value;
}

TEST(GeneralNumberText, ReadsBackToTheSameValue)
{
    // Compared with the text's own value, not with v: 1/3 has already lost digits in the text.
    for (double v : {1.0 / 3, 2.0 / 3, 84.61541, 1e300, -1e-300, 15.38462, 123456789.123})
        EXPECT_EQ(readNumber(formatGeneral(v)), std::stod(formatGeneral(v))) << v;
}

// The double nearest 2.675 lies just below it, yet must give 2.68, so rounding the binary value
// would fail. The whole-digit count is a minimum, and a result of all zeros drops its minus.
TEST(Masks, RoundHalfAwayFromZeroOnTheDecimalText)
{
    // clang-format off
    const struct { double value; int ints, decimals; const char* text; } cases[] = {
        {5, 6, 2, "000005.00"}, {-12.5, 6, 2, "-000012.50"}, {2.675, 6, 2, "000002.68"},
        {1.005, 6, 2, "000001.01"}, {-1.005, 6, 2, "-000001.01"}, {0.004, 6, 2, "000000.00"},
        {0.005, 6, 2, "000000.01"}, {-0.004, 6, 2, "000000.00"}, {1234567.891, 6, 2, "1234567.89"},
        {999999.995, 6, 2, "1000000.00"}, {1e16, 6, 2, "10000000000000000.00"},
        {15.384615384615385, 1, 5, "15.38462"}, {0.15384615384615385, 1, 5, "0.15385"},
        {1.0 / 3, 1, 10, "0.3333333333"}, {7.0 / 3, 1, 10, "2.3333333333"}, {2.0 / 3, 1, 10, "0.6666666667"},
        {0, 1, 5, "0.00000"}, {9.999995, 1, 5, "10.00000"}, {0.000004, 1, 5, "0.00000"},
        {0.000005, 1, 5, "0.00001"}, {1e-300, 6, 2, "000000.00"},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(formatMask(c.value, c.ints, c.decimals), c.text) << c.value;
}

TEST(Masks, HugeAndNonFiniteValuesGiveDigits)
{
    std::string huge = mask2(INFINITY);
    EXPECT_EQ(huge.substr(0, 6), "179769");
    // DBL_MAX has 309 whole digits; the point and two decimals add three.
    EXPECT_EQ(huge.size(), 309u + 3u);
    EXPECT_EQ(mask2(NAN), "000000.00");
}

TEST(WholeNumbers, RoundHalvesToEvenAndStayInRange)
{
    // Ties go to the even neighbour, unlike in the masks.
    EXPECT_EQ(toWhole(2.5), 2);
    EXPECT_EQ(toWhole(3.5), 4);
    EXPECT_EQ(toWhole(-0.4), 0);
    // Converting an out-of-range double to an integer is undefined in C++, so the limit must apply
    // first.
    EXPECT_EQ(toWhole(1e300), INT32_MAX);
    EXPECT_EQ(toWhole(-1e300), INT32_MIN);
    // NaN compares false with every bound, so range checks alone would let it through.
    EXPECT_EQ(toWhole(NAN), 0);
}
