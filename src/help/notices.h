// SPDX-License-Identifier: GPL-3.0-or-later
// The help boxes and the two notice lines at the top right of the window
// that show where the day's exchange rates can be found.
#pragma once

#include <string>
#include <vector>

namespace valkalk {

struct MainWindow;

// Where the day's rates are found, and where users' comments go.
inline constexpr const char* ratesAddress = "http://www.norges-bank.no/kurserOgTall/valuta/";
inline constexpr const char* sdrRatesAddress = "http://www.imf.org/external/np/tre/sdr/drates/8101.htm";
inline constexpr const char* contactAddress = "tilbakemelding@valkalk.example";

struct Control;

struct HelpBox {
    Control* MainWindow::*button; // the button that shows it
    std::string title, text;
};

// The six help boxes, texts with CR LF.
const std::vector<HelpBox>& helpBoxes();
// The box "Finne kurser" shows once the notice lines hold the addresses.
const HelpBox& findRatesBox();

// 30 blanks into the lower notice line, then into the upper; whether they
// are enabled stays as it was.
void clearNotices(MainWindow& w);
// "Finne kurser": the notice lines take the two addresses, then the box.
void findRates(MainWindow& w);

void bindHelp(MainWindow& w);

} // namespace valkalk
