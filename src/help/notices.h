// SPDX-License-Identifier: GPL-3.0-or-later
// The help boxes and the two notice lines at the top right of the window
// that show where the day's exchange rates can be found.
#pragma once

#include "common/services.h"
#include "forms/form.h"

#include <string>
#include <vector>

namespace valkalk {

// Where the day's rates are found, and where users' comments go.
inline constexpr const char* ratesAddress = "http://www.norges-bank.no/kurserOgTall/valuta/";
inline constexpr const char* sdrRatesAddress = "http://www.imf.org/external/np/tre/sdr/drates/8101.htm";
inline constexpr const char* contactAddress = "tilbakemelding@valkalk.example";

// The two grey notice lines at the top right: "Finne kurser" writes the
// addresses there, a fetch of rates and a save of the tape say there how
// they went, and a digit or a double-click blanks them.
class NoticeLines {
public:
    NoticeLines(Form& form, Control* upper, Control* lower) : form_(form), upper_(upper), lower_(lower) {}
    // 30 blanks into the lower line, then into the upper; whether they are
    // enabled stays as it was.
    void clear();
    // A disabled line's text can hardly be read: what is written there to
    // be read enables them first.
    void enable(bool on);
    bool enabled() const { return upper_->enabled; }
    void setUpper(std::string text) { form_.setText(*upper_, std::move(text)); }
    void setLower(std::string text) { form_.setText(*lower_, std::move(text)); }
    // A word on the lower line alone, enabled to be read.
    void tellBelow(std::string text)
    {
        form_.setEnabled(*lower_, true);
        setLower(std::move(text));
    }
    const std::string& upper() const { return upper_->text; }
    const std::string& lower() const { return lower_->text; }
    // Blanked by a double-click on either.
    void bind();

private:
    Form& form_;
    Control *upper_, *lower_;
};

// The help buttons' boxes, texts with CR LF.
enum class HelpTopic { Calculator, Journal, Rates, Converter, Tips, Info, FindRates };
struct HelpBox {
    HelpTopic topic;
    std::string title, text;
};
const std::vector<HelpBox>& helpBoxes();
// The box "Finne kurser" shows once the notice lines hold the addresses.
const HelpBox& findRatesBox();

// "Finne kurser": the notice lines take the two addresses, then the box,
// whose buttons also fetch the rates: the answer says which was pressed
// (FetchToday, FetchOtherDate or Ok).
BoxAnswer findRates(NoticeLines& notices, MessageBoxes& boxes);

} // namespace valkalk
