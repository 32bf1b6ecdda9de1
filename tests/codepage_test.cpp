// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/codepage.h"

#include <gtest/gtest.h>

using namespace valkalk;

// Checks that text survives the trip to Windows-1252 and back, that what has no place there turns
// into question marks, and that fitRecord pads or cuts to a fixed length.
TEST(CodePage, NorwegianLettersAreOneByteOnDisk)
{
    EXPECT_EQ(toCp1252("Ikke fullført"), "Ikke fullf\xF8rt");
    EXPECT_EQ(toCp1252("ÆØÅæøå€"), "\xC6\xD8\xC5\xE6\xF8\xE5\x80");
    EXPECT_EQ(fromCp1252("Ikke fullf\xF8rt"), "Ikke fullført");
    // Padding counts converted bytes: 13 and 7 blanks make 20, though the UTF-8 text has 14.
    EXPECT_EQ(fitRecord("Ikke fullført", 20), std::string("Ikke fullf\xF8rt") + std::string(7, ' '));
}

TEST(CodePage, EveryByteReadsBackToItself)
{
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(toCp1252(fromCp1252(all)), all);
}

TEST(CodePage, WhatTheCodePageLacksBecomesAQuestionMark)
{
    EXPECT_EQ(toCp1252("日本"), "??");
    EXPECT_EQ(toCp1252("a\xFF"
                       "b"),
              "a?b");                      // not UTF-8
    EXPECT_EQ(toCp1252("\xE2\x82"), "??"); // cut short
    EXPECT_EQ(fitRecord("123456.78901", 10), "123456.789");
}
