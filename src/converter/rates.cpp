// SPDX-License-Identifier: GPL-3.0-or-later
#include "converter/rates.h"

#include "common/codepage.h"
#include "common/file_io.h"
#include "common/numbers.h"
#include "common/titles.h"
#include "mainwindow/main_window.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace valkalk {

namespace {

double value(const Control* c) { return readAmount(c->text); }

// A record as a field shows it: control characters of a hand-edited file
// would only confuse a text field.
std::string fieldText(const std::string& record)
{
    std::string t = record;
    for (char& c : t)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return fromCp1252(t);
}

// The amount of currency from's field in US dollars, or false when its own
// rate reads 0 and no amount can be told.
bool amountInUsd(MainWindow& w, Currency from, double& usd)
{
    const double amount = value(w.amount(from));
    if (from == Currency::Usd) {
        usd = amount;
        return true;
    }
    const double rate = value(w.rate(from));
    usd = rate == 0 ? 0 : saturate(amount / rate);
    return rate != 0;
}

// The text of currency to's field for an amount of from: through the US
// dollar rounded to five decimals, except from the US-dollar field itself.
std::string targetText(MainWindow& w, Currency from, bool known, double usd, Currency to)
{
    if (!known) return ""; // no rate for the source: nothing to show
    const double rate = value(w.rate(to));
    const double amount = from == Currency::Usd ? value(w.amount(from)) : roundedTo(usd, 5);
    return formatGeneral(amount * rate);
}

// The first record of a rate file, created empty when missing; "" when it
// cannot be read.
std::string readRateRecord(MainWindow& w, const char* name)
{
    File f = File::openOrCreate(w.folder, name);
    std::string record(rateRecordLength, ' ');
    size_t got = 0;
    if (f.isOpen() && f.readAt(0, record.data(), record.size(), got)) record.resize(got);
    else record.clear();
    return record;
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
    for (Currency c : loadOrder) {
        const char* file = infoOf(c).loadFile;
        w.set(w.rate(c), file ? fieldText(readRateRecord(w, file)) : "1");
    }
    w.set(w.freeName, fieldText(readRateRecord(w, freeNameFile)));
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

namespace {

// A rate file holds one record; bytes past it (a file made by hand) stay
// as they were when the record is written.
std::string withTail(MainWindow& w, const char* name, std::string record)
{
    File f = File::open(w.folder, name, File::Access::Read, false);
    const long long length = f.isOpen() ? f.size() : -1;
    if (length <= rateRecordLength) return record;
    std::string tail(static_cast<size_t>(length - rateRecordLength), ' ');
    size_t got = 0;
    if (f.readAt(rateRecordLength, tail.data(), tail.size(), got)) record.append(tail, 0, got);
    return record;
}

} // namespace

void saveRates(MainWindow& w)
{
    // All seven files change together or none does: the next start must
    // never find some rates new and some old.
    std::vector<Replacement> files;
    for (Currency c : saveOrder) files.push_back({infoOf(c).saveFile, withTail(w, infoOf(c).saveFile, rateRecord(w.rate(c), true))});
    files.push_back({freeNameFile, withTail(w, freeNameFile, rateRecord(w.freeName, false))});
    const ReplaceResult r = replaceFiles(w.folder, files);
    if (r.ok()) return;
    // Every file that failed is named, and why: once when they all failed
    // for the same reason, else each beside its own.
    const auto& failed = r.failed;
    std::string names, reasons;
    const bool oneReason = std::all_of(failed.begin(), failed.end(), [&](const auto& f) { return f.second == failed[0].second; });
    for (const auto& [index, why] : failed) {
        names += (names.empty() ? "" : ", ") + files[index].name;
        if (!oneReason) reasons += files[index].name + ": " + fileProblem(why) + "\r\n";
    }
    if (oneReason) reasons = fileProblem(failed[0].second) + "\r\n";
    std::string outcome = "Ingen av kursfilene er endret.";
    if (r.renamed > 0) {
        // A rename failed after others went through: say which are new.
        std::string saved;
        for (size_t i = 0; i < r.renamed; ++i) saved += (i ? ", " : "") + files[i].name;
        outcome = "Bare " + saved + " har fått de nye kursene.";
    }
    w.boxes.warn("Kan ikke lagre kursene i " + names + ".\r\n" + reasons + outcome +
                     " Kursene i feltene gjelder til programmet avsluttes.",
                 title::saveRates);
}

void askSaveRates(MainWindow& w, const std::string& prompt)
{
    if (w.boxes.ask(prompt, title::saveRates)) saveRates(w);
}

void lockDigits(MainWindow& w)
{
    for (Control* c : w.digitButtons) w.enable(c, false);
}

void unlockDigits(MainWindow& w)
{
    for (Control* c : w.digitButtons) w.enable(c, true);
}

void convertFrom(MainWindow& w, Currency from)
{
    if (w.st.activeField != fieldCode(from)) return;
    Control* field = w.amount(from);
    // The calculator's amount takes the field over; that write converts
    // in full inside itself, and what follows comes to the same result.
    if (readNumber(w.entry->text) != 0) w.set(field, w.entry->text);
    double usd = 0;
    const bool known = amountInUsd(w, from, usd);
    for (const CurrencyInfo& to : currencies)
        if (to.currency != from) w.set(w.amount(to.currency), targetText(w, from, known, usd, to.currency));
}

void transferSum(MainWindow& w, Currency into)
{
    if (readNumber(w.entry->text) == 0) return;
    w.set(w.amount(into), w.entry->text);
    const auto& order = into == Currency::Usd    ? transferOrderFromUsd
                        : into == Currency::Free ? transferOrderFromFree
                                                 : transferOrder;
    for (Currency to : order) {
        if (to == into) continue;
        // The source is read anew: a write into another field may have
        // converted from that field and rewritten this one.
        double usd = 0;
        const bool known = amountInUsd(w, into, usd);
        w.set(w.amount(to), targetText(w, into, known, usd, to));
    }
}

void bindConverter(MainWindow& w)
{
    auto askOnLeave = [&w](Control* c) { c->onLostFocus = [&w] { askSaveRates(w, rateLeavePrompt); }; };
    for (const CurrencyInfo& c : currencies)
        if (c.currency != Currency::Usd) askOnLeave(w.rate(c.currency));
    askOnLeave(w.freeName);
    askOnLeave(w.freeNameMirror);
    w.saveRatesButton->onClick = [&w] { askSaveRates(w, " Vil du lagre disse verdier? "); };
    w.freeName->onChange = [&w] { w.set(w.freeNameMirror, w.freeName->text); };
    w.freeNameMirror->onChange = [&w] { w.set(w.freeName, w.freeNameMirror->text); };

    for (const CurrencyInfo& info : currencies) {
        const Currency c = info.currency;
        Control* field = w.amount(c);
        field->onGotFocus = [&w, c] {
            w.st.activeField = fieldCode(c);
            lockDigits(w);
        };
        field->onLostFocus = [&w] { unlockDigits(w); };
        field->onChange = [&w, c] { convertFrom(w, c); };
        w.transfer(c)->onGotFocus = [&w, c] { transferSum(w, c); };
        w.transfer(c)->onClick = [&w, c] { transferSum(w, c); };
    }
}

} // namespace valkalk
