// SPDX-License-Identifier: GPL-3.0-or-later
// "Hent dagens kurser fra Norges Bank": on the user's request only, the
// day's rates are fetched from the central bank and put into the rate
// fields as if typed, the upper notice line says where they come from and
// of which day, and the save question of a changed rate field follows.
// The request runs in the background (the window stays usable); a second
// request while one runs does nothing. Any failure is one warning box and
// leaves every field as it was: nothing is ever filled in part.
#pragma once

namespace valkalk {

struct MainWindow;

inline constexpr const char* fetchRatesCaption = "Hent dagens kurser fra Norges Bank";
// The tooltip of every control that offers it: nothing else points to it.
inline constexpr const char* fetchRatesHint = "Høyreklikk (eller Shift+F10) og velg «Hent dagens kurser fra Norges Bank»";

void fetchTodaysRates(MainWindow& w);

// The context-menu entry, and a tooltip that names it, on every rate field
// and on "Dagens kurs er:".
void bindRateFetch(MainWindow& w);

} // namespace valkalk
