// SPDX-License-Identifier: GPL-3.0-or-later
// Dates and times as the program writes them: in the journal's stamps, a
// tape's heading and file name, and the dialog that asks for a date of
// rates. Digits only, whatever the user's regional settings; each part at
// least its width (two digits, the year four). Where a text must keep its
// width whatever comes, the caller cuts the numbers first.
#pragma once

#include <string>

namespace valkalk {

std::string dottedDate(int year, int month, int day);     // "dd.mm.yyyy"
std::string sortableDate(int year, int month, int day);   // "yyyy-mm-dd"
std::string monthFirstDate(int year, int month, int day); // "mm-dd-yyyy"
std::string dottedMonth(int year, int month);             // "mm.yyyy"
std::string yearDigits(int year);                         // "yyyy"
std::string clockTime(int hour, int minute, int second);  // "hh:mm:ss"

} // namespace valkalk
