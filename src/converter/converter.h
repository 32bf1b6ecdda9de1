// SPDX-License-Identifier: GPL-3.0-or-later
// The currency converter.
//
// The rate table is the text of the yellow rate fields: units of each
// currency per US dollar, read with the numeric reading whenever a
// conversion runs, so a typed rate counts at once, saved or not. A rate
// file of one 10-byte record for each currency keeps it between runs. An
// amount typed into one of the conversion fields is turned into US
// dollars and out again into all the others; while such a field has the focus the
// calculator's digit buttons are locked. The small transfer buttons put
// the calculator's sum into their field.
#pragma once

#include "common/file_io.h"
#include "common/services.h"
#include "converter/currencies.h"
#include "converter/rate_source.h"
#include "forms/form.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace valkalk {

inline constexpr int rateRecordLength = 10;
// A rate file holds one record; what a file made by hand holds past it is
// kept as it was by a save, up to this much. A longer tail is not read: the
// save leaves that file, and so the whole table, as it is.
inline constexpr long long rateTailBound = 1 << 20; // 1 MiB
inline constexpr const char* rateLeavePrompt = "Endringer i kursfeltet. Vil du lagre ny verdi? ";

// A rate or an amount as the converter reads it: the numeric reading,
// except that a comma is a decimal point, as anyone here writes "6,93".
// The calculator and the journal keep the plain reading.
double readAmount(std::string_view text);

// Each currency's fields and button.
struct CurrencyControls {
    Control *rate = nullptr, *amount = nullptr, *transfer = nullptr;
};

struct ConverterControls {
    std::array<CurrencyControls, currencies.size()> currency {};
    Control *freeName = nullptr, *freeNameMirror = nullptr; // beside its rate and its amount
    Control* saveRatesButton = nullptr;
    // The calculator's digit buttons: locked while a conversion field is in use.
    std::array<Control*, 10> digits {};
};

class Converter {
public:
    // amount: the calculator's amount, the text of its entry buffer.
    Converter(Form& form, const ConverterControls& controls, const Folder& folder, MessageBoxes& boxes,
              std::function<std::string()> amount);

    // Binds the converter's handlers to its controls.
    void bind();

    // Fills the rate fields from the rate files (start-up, quietly), and
    // reads where they came from.
    void loadRates();
    // Writes all the rate files, and where the rates came from; tells the
    // user which could not be written.
    void saveRates();
    // The save question; Yes saves.
    void askSaveRates(const std::string& prompt);

    // An amount typed into one currency's field, shown in all the others.
    void convertFrom(Currency from);
    void lockDigits();
    void unlockDigits();
    // The calculator's sum into one currency's field, and from there on;
    // a listener hears it ("265.4 overført som EUR").
    void transferSum(Currency into);
    // A clearing: no conversion field is in use any more, then every one
    // is blanked (which converts nothing).
    void clearAmounts();

    // The code of the conversion field that last had the focus (1..7), 0
    // for none since the last clearing.
    int activeField() const { return activeField_; }

    // Where the rates came from. A fetch tells what it filled; the source
    // lasts while every field it filled holds what it wrote. Heard by
    // onSourceSaid at start-up and after a save (its line for the notice
    // line), and by onSourceChanged whenever what the fields hold changes
    // where they came from (for the tooltip that says it).
    void ratesFetched(RateSource fetched);
    RateSource fieldsSource() const;
    std::function<void(const std::string& line)> onSourceSaid;
    std::function<void()> onSourceChanged;

    Control* rate(Currency c) const { return controls_.currency[indexOf(c)].rate; }
    Control* amountField(Currency c) const { return controls_.currency[indexOf(c)].amount; }
    Control* freeName() const { return controls_.freeName; }

private:
    std::string currencyName(Currency c) const;
    void describeAmounts();
    bool amountInUsd(Currency from, double& usd) const;
    std::string targetText(Currency from, bool known, double usd, Currency to) const;
    // The first record of a rate file; unread when the file is there but
    // could not be read (why says why).
    std::string readRateRecord(const char* name, bool& unread, File::Status& why) const;
    // The field a file of the table is written from (a rate, or the free
    // currency's name); null for a name that is none of them.
    Control* fieldOfFile(std::string_view file) const;
    bool stillHolds(const RateSource& s) const;
    bool changedSinceSaved() const;
    void keepSaved();
    // The record with the bytes the file holds past it; false when they
    // could not be read, or are more than rateTailBound (TooBig).
    bool withTail(const char* name, std::string& record, File::Status& why) const;
    void set(Control* c, std::string text) { form_.setText(*c, std::move(text)); }

    Form& form_;
    ConverterControls controls_;
    const Folder& folder_;
    MessageBoxes& boxes_;
    std::function<std::string()> amount_;
    int activeField_ = 0;
    // What the source file says, and what the fields hold now.
    RateSource stored_, current_;
    // Each file's record as last read or written, by the table's order and
    // the name last: a field that still holds it is not changed.
    std::array<std::string, currencies.size() + 1> saved_ {};
    // The files there at start-up that could not be read, by the same
    // places: each stays as it is until its field is given a rate.
    std::array<bool, currencies.size() + 1> unread_ {};
};

} // namespace valkalk
