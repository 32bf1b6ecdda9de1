// SPDX-License-Identifier: GPL-3.0-or-later
#include "converter/rates.h"

#include "common/codepage.h"
#include "common/file_io.h"
#include "common/numbers.h"
#include "journal/journal.h"
#include "mainwindow/main_window.h"

#include <array>

namespace valkalk {

namespace {

const char* const saveTitle = "Lagring av innskrevne kurser";

struct RateFile {
    Control* MainWindow::*field;
    const char* loadName; // start-up opens the NKR file with a capital
    const char* saveName;
};

// Start-up fills the fields in this order; Text16 then mirrors into Text17.
constexpr std::array<RateFile, 7> loadOrder {{
    {&MainWindow::Text7, "dkkurs.krs", "dkkurs.krs"},
    {&MainWindow::Text8, "svkurs.krs", "svkurs.krs"},
    {&MainWindow::Text9, "eukurs.krs", "eukurs.krs"},
    {&MainWindow::Text11, "chfkurs.krs", "chfkurs.krs"},
    {&MainWindow::Text13, "Nkrkurs.krs", "nkrkurs.krs"},
    {&MainWindow::Text15, "frikurs.krs", "frikurs.krs"},
    {&MainWindow::Text16, "Tkst.krs", "Tkst.krs"},
}};

// The save writes in its own order.
constexpr std::array<int, 7> saveOrder {0, 1, 2, 3, 5, 4, 6};

struct Conversion {
    Control* MainWindow::*field;
    Control* MainWindow::*rate;
    double CalculatorState::*inUsd; // null where the amount is not kept
};

// By code 1..7 (index code - 1).
constexpr std::array<Conversion, 7> conversions {{
    {&MainWindow::Text5, &MainWindow::Text13, &CalculatorState::nkrInUsd},
    {&MainWindow::Text1, &MainWindow::Text7, &CalculatorState::dkkInUsd},
    {&MainWindow::Text3, &MainWindow::Text8, &CalculatorState::sekInUsd},
    {&MainWindow::Text4, &MainWindow::Text9, &CalculatorState::eurInUsd},
    {&MainWindow::Text6, &MainWindow::Text11, nullptr},
    {&MainWindow::Text10, &MainWindow::Text12, nullptr},
    {&MainWindow::Text14, &MainWindow::Text15, &CalculatorState::freeInUsd},
}};
constexpr int usdCode = 6;
const char* const transferButtons[7] = {"Command13", "Command3", "Command8", "Command9", "Command14", "Command15", "Command21"};

const Conversion& conv(int code) { return conversions[static_cast<size_t>(code - 1)]; }
double value(MainWindow& w, Control* MainWindow::*c) { return readAmount((w.*c)->text); }

// A record as a field shows it: control characters of a hand-edited file
// would only confuse a text field.
std::string fieldText(const std::string& record)
{
    std::string t = record;
    for (char& c : t)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return fromCp1252(t);
}

// The amount of field F in US dollars, or false when F's own rate reads 0
// and no amount can be told.
bool amountInUsd(MainWindow& w, int code, double& usd)
{
    const Conversion& f = conv(code);
    const double amount = value(w, f.field);
    if (code == usdCode) {
        usd = amount;
    } else {
        const double rate = value(w, f.rate);
        if (rate == 0) {
            usd = 0;
            if (f.inUsd) w.st.*f.inUsd = 0;
            return false;
        }
        usd = saturate(amount / rate);
    }
    if (f.inUsd) w.st.*f.inUsd = usd;
    return true;
}

// Target G's text for an amount of F: through the US dollar rounded to
// five decimals, except from the US-dollar field itself.
std::string targetText(MainWindow& w, int from, bool known, double usd, int to)
{
    if (!known) return ""; // no rate for the source: nothing to show
    const double rate = value(w, conv(to).rate);
    const double amount = from == usdCode ? value(w, conv(from).field) : roundedTo(usd, 5);
    return formatGeneral(amount * rate);
}

} // namespace

double readAmount(std::string_view text)
{
    std::string t(text);
    for (char& c : t)
        if (c == ',') c = '.';
    return readNumber(t);
}

void loadRates(MainWindow& w)
{
    for (const RateFile& r : loadOrder) {
        File f = File::open(w.folder, r.loadName, File::Access::Read, false);
        if (!f.isOpen() && f.status() == File::Status::NotFound)
            f = File::open(w.folder, r.loadName, File::Access::ReadWrite, true);
        std::string record(rateRecordLength, ' ');
        size_t got = 0;
        if (f.isOpen() && f.readAt(0, record.data(), record.size(), got)) record.resize(got);
        else record.clear();
        if (r.field == &MainWindow::Text13) w.set(w.Text12, "1");
        w.set(w.*r.field, fieldText(record));
    }
}

namespace {

// A rate's record. The numeric reading skips blanks, so a rate typed after
// a loaded record's padding ("10.5      1") reads as 10.51 but would lose
// its last digit to the cut at ten characters: its blanks go first.
std::string rateRecord(const Control* field, bool isRate)
{
    std::string record = fitRecord(field->text, rateRecordLength);
    if (!isRate || readAmount(record) == readAmount(field->text)) return record;
    std::string packed;
    for (char c : field->text)
        if (c != ' ' && c != '\t') packed += c;
    return fitRecord(packed, rateRecordLength);
}

} // namespace

void saveRates(MainWindow& w)
{
    std::string failed;
    File::Status why = File::Status::Ok;
    for (int i : saveOrder) {
        const RateFile& r = loadOrder[static_cast<size_t>(i)];
        const std::string record = rateRecord(w.*r.field, r.field != &MainWindow::Text16);
        File f = File::open(w.folder, r.saveName, File::Access::ReadWrite, true);
        if (!f.isOpen() || !f.writeAt(0, record.data(), record.size())) {
            failed += std::string(failed.empty() ? "" : ", ") + r.saveName;
            why = f.status();
        }
    }
    if (!failed.empty())
        w.boxes.warn("Kan ikke lagre kursene i " + failed + ".\r\n" + fileProblem(why) +
                         "\r\nKursene i feltene gjelder til programmet avsluttes.",
                     saveTitle);
}

void askSaveRates(MainWindow& w, const std::string& prompt)
{
    if (w.boxes.ask(prompt, saveTitle)) saveRates(w);
}

void lockDigits(MainWindow& w)
{
    for (Control* c : w.Number) w.enable(c, false);
}

void unlockDigits(MainWindow& w)
{
    for (Control* c : w.Number) w.enable(c, true);
}

void convertFrom(MainWindow& w, int code)
{
    if (w.st.activeField != code) return;
    Control* field = w.*conv(code).field;
    // The calculator's amount takes the field over; that write converts
    // in full inside itself, and what follows comes to the same result.
    if (readNumber(w.Lese->text) != 0) w.set(field, w.Lese->text);
    double usd = 0;
    const bool known = amountInUsd(w, code, usd);
    for (int to = 1; to <= 7; ++to)
        if (to != code) w.set(w.*conv(to).field, targetText(w, code, known, usd, to));
}

void transferSum(MainWindow& w, int code)
{
    if (readNumber(w.Lese->text) == 0) return;
    w.set(w.*conv(code).field, w.Lese->text);
    // DKK, SEK, NKR, EUR, CHF, USD, free; the USD button writes CHF before
    // EUR, the free currency's writes CHF last.
    std::array<int, 7> order {2, 3, 1, 4, 5, 6, 7};
    if (code == usdCode) order = {2, 3, 1, 5, 4, 6, 7};
    if (code == 7) order = {2, 3, 1, 4, 6, 7, 5};
    for (int to : order) {
        if (to == code) continue;
        // F is read anew: a write into G may have converted from G and
        // rewritten F.
        double usd = 0;
        const bool known = amountInUsd(w, code, usd);
        w.set(w.*conv(to).field, targetText(w, code, known, usd, to));
    }
}

void bindConverter(MainWindow& w)
{
    for (Control* c : {w.Text7, w.Text8, w.Text9, w.Text11, w.Text13, w.Text15, w.Text16, w.Text17})
        c->onLostFocus = [&w] { askSaveRates(w, rateLeavePrompt); };
    w.form.get("Command16").onClick = [&w] { askSaveRates(w, " Vil du lagre disse verdier? "); };
    w.Text16->onChange = [&w] { w.set(w.Text17, w.Text16->text); };
    w.Text17->onChange = [&w] { w.set(w.Text16, w.Text17->text); };

    for (int code = 1; code <= 7; ++code) {
        Control* field = w.*conv(code).field;
        field->onGotFocus = [&w, code] {
            w.st.activeField = code;
            lockDigits(w);
        };
        field->onLostFocus = [&w] { unlockDigits(w); };
        field->onChange = [&w, code] { convertFrom(w, code); };
        Control& button = w.form.get(transferButtons[code - 1]);
        button.onGotFocus = [&w, code] { transferSum(w, code); };
        button.onClick = [&w, code] { transferSum(w, code); };
    }
}

} // namespace valkalk
