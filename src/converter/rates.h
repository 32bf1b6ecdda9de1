// SPDX-License-Identifier: GPL-3.0-or-later
// The currency converter.
//
// The rate table is the text of the yellow rate fields: units of each
// currency per US dollar, read with the numeric reading whenever a
// conversion runs, so a typed rate counts at once, saved or not. Seven
// rate files of one 10-byte record keep it between runs. An amount typed
// into one of the seven conversion fields is turned into US dollars and
// out again into the six others; while such a field has the focus the
// calculator's digit buttons are locked. The small transfer buttons put
// the calculator's sum into their field.
#pragma once

#include "converter/currencies.h"

#include <string>
#include <string_view>

namespace valkalk {

struct MainWindow;

inline constexpr int rateRecordLength = 10;
inline constexpr const char* rateLeavePrompt = "Endringer i kursfeltet. Vil du lagre ny verdi? ";

// A rate or an amount as the converter reads it: the numeric reading,
// except that a comma is a decimal point, as anyone here writes "6,93".
// The calculator and the journal keep the plain reading.
double readAmount(std::string_view text);

// Fills the rate fields from the rate files (start-up, quietly).
void loadRates(MainWindow& w);
// Writes all seven rate files; tells the user which could not be written.
void saveRates(MainWindow& w);
// The save question; Yes saves.
void askSaveRates(MainWindow& w, const std::string& prompt);

// An amount typed into one currency's field, shown in the six others.
void convertFrom(MainWindow& w, Currency from);
void lockDigits(MainWindow& w);
void unlockDigits(MainWindow& w);
// The calculator's sum into one currency's field, and from there on.
void transferSum(MainWindow& w, Currency into);

// Binds the converter's handlers to its controls.
void bindConverter(MainWindow& w);

} // namespace valkalk
