// SPDX-License-Identifier: GPL-3.0-or-later
// "Hent dagens kurser fra Norges Bank": on the user's request only, the
// day's rates are fetched from the central bank and put into the rate
// fields as if typed, the upper notice line says where they come from and
// of which day, and the save question of a changed rate field follows.
// "Hent kurser for en annen dato fra Norges Bank …" asks for a date first
// and fetches the rates the books need for it: the date's own (a weekend's
// or a holiday's are the business day's before), or the average of its
// month or year; the rest goes as for today's.
// The request runs in the background (the window stays usable); a second
// request while one runs does nothing. Any failure is one warning box and
// leaves every field as it was: nothing is ever filled in part.
//
// The reply comes when it comes, perhaps while the user is typing on the
// keypad. It waits, fields and question alike, until the user has left the
// window alone for a moment: no key, no press, no box or menu open.
#pragma once

#include "common/services.h"

namespace valkalk {

struct MainWindow;

inline constexpr const char* fetchRatesCaption = "Hent dagens kurser fra Norges Bank";
inline constexpr const char* fetchDatedRatesCaption = "Hent kurser for en annen dato fra Norges Bank …";
// The tooltip of every control that offers it: nothing else points to it.
inline constexpr const char* fetchRatesHint = "Høyreklikk (eller Shift+F10) og velg «Hent dagens kurser fra Norges Bank»";
// How long the user must have left the window alone, and how often that
// is looked at.
inline constexpr int userQuietMs = 1500;
inline constexpr int userWatchMs = 100;

void fetchTodaysRates(MainWindow& w);
// The rates of a date, or the average of its month or year.
void fetchRatesOf(MainWindow& w, const RateDate& asked);

// The context-menu entries, and a tooltip that names the first, on every
// rate field and on "Dagens kurs er:".
void bindRateFetch(MainWindow& w);

} // namespace valkalk
