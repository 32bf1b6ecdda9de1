// SPDX-License-Identifier: GPL-3.0-or-later
#include "converter/converter.h"

#include "common/codepage.h"
#include "common/file_resolve.h"
#include "common/numbers.h"
#include "common/titles.h"

#include <algorithm>
#include <optional>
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

double readAmount(std::string_view text)
{
    std::string t(text);
    for (char& c : t)
        if (c == ',') c = '.';
    return readNumber(t);
}

Converter::Converter(Form& form, const ConverterControls& controls, const Folder& folder, MessageBoxes& boxes,
                     std::function<std::string()> amount)
    : form_(form), controls_(controls), folder_(folder), boxes_(boxes), amount_(std::move(amount))
{}

// The amount of currency from's field in US dollars, or false when its own
// rate reads 0 and no amount can be told.
bool Converter::amountInUsd(Currency from, double& usd) const
{
    const double amount = value(amountField(from));
    if (from == Currency::Usd) {
        usd = amount;
        return true;
    }
    const double r = value(rate(from));
    usd = r == 0 ? 0 : saturate(amount / r);
    return r != 0;
}

// The text of currency to's field for an amount of from: through the US
// dollar rounded to five decimals, except from the US-dollar field itself.
std::string Converter::targetText(Currency from, bool known, double usd, Currency to) const
{
    if (!known) return ""; // no rate for the source: nothing to show
    const double r = value(rate(to));
    const double amount = from == Currency::Usd ? value(amountField(from)) : roundedTo(usd, 5);
    return formatGeneral(amount * r);
}

// The first record of a rate file, created empty when missing; "" when it
// cannot be read. A file that is there as a file of its own and still
// cannot be read is unread: unlike a missing one it holds a rate.
std::string Converter::readRateRecord(const char* name, bool& unread, File::Status& why) const
{
    File f = File::openOrCreate(folder_, name);
    std::string record(rateRecordLength, ' ');
    size_t got = 0;
    unread = false;
    if (f.isOpen() && f.readAt(0, record.data(), record.size(), got)) return record.substr(0, got);
    why = f.status();
    // Another user's link stays as it is: never read, never written over.
    unread = why == File::Status::ForeignLink || (why != File::Status::NotFound && why != File::Status::NotRegular &&
                                                  why != File::Status::IsFolder && fileIdOf(folder_, name).has_value());
    return "";
}

void Converter::loadRates()
{
    std::string names, links;
    File::Status why = File::Status::Ok;
    auto load = [&](const char* file, size_t at) {
        bool unread = false;
        File::Status status = File::Status::Ok;
        const std::string record = readRateRecord(file, unread, status);
        unread_[at] = unread;
        if (unread && status == File::Status::ForeignLink) {
            links += linkProblem(lastRefusedLink()) + "\r\n";
        } else if (unread) {
            names += (names.empty() ? "" : ", ") + std::string(file);
            why = why == File::Status::Ok || why == status ? status : File::Status::Failed;
        }
        return fieldText(record);
    };
    for (Currency c : loadOrder) {
        const char* file = infoOf(c).loadFile;
        set(rate(c), file ? load(file, indexOf(c)) : "1");
    }
    set(controls_.freeName, load(freeNameFile, currencies.size()));
    keepSaved();
    // A rate that could not be read is not passed over in silence: a save
    // would otherwise write its empty field over it.
    if (!names.empty())
        boxes_.warn("Kan ikke lese " + std::string(names.find(',') == std::string::npos ? "kursfilen " : "kursfilene ") + names +
                        ".\r\n" + fileProblem(why) +
                        "\r\nFeltet står tomt. Filen beholdes som den er til du gir feltet en ny kurs og lagrer.",
                    title::error);
    // A link another user put in the folder is named, and left where it is.
    if (!links.empty()) boxes_.warn(links + "Feltet står tomt, og lenken blir stående.", title::error);

    // Where they came from, as long as the fields still hold what it
    // vouches for (a rate file edited by hand, or a save cut short between
    // the renames, leaves one that does not).
    File f = File::open(folder_, rateSourceFile, File::Access::Read, false);
    std::string bytes(4097, ' ');
    size_t got = 0;
    std::optional<RateSource> read;
    if (f.isOpen() && f.readAt(0, bytes.data(), bytes.size(), got)) read = readRateSource(std::string_view(bytes).substr(0, got));
    stored_ = read.value_or(RateSource {});
    current_ = stored_.origin == RateOrigin::Fetched && !stillHolds(stored_) ? RateSource {} : stored_;
    // The notice line tells only of rates from the bank: typed ones need no
    // word at every start (the tooltip of the rates' heading still says so).
    if (onSourceSaid && current_.origin == RateOrigin::Fetched) onSourceSaid(rateSourceLine(current_));
    if (onSourceChanged) onSourceChanged();
}

Control* Converter::fieldOfFile(std::string_view file) const
{
    if (file == freeNameFile) return controls_.freeName;
    for (const CurrencyInfo& c : currencies)
        if (c.saveFile && file == c.saveFile) return rate(c.currency);
    return nullptr;
}

bool Converter::stillHolds(const RateSource& s) const
{
    for (const auto& [file, text] : s.filled) {
        const Control* field = fieldOfFile(file);
        if (!field || fitRecord(field->text, rateRecordLength) != fitRecord(text, rateRecordLength)) return false;
    }
    return true;
}

bool Converter::changedSinceSaved() const
{
    for (const CurrencyInfo& c : currencies)
        if (c.saveFile && fitRecord(rate(c.currency)->text, rateRecordLength) != saved_[indexOf(c.currency)]) return true;
    return fitRecord(controls_.freeName->text, rateRecordLength) != saved_.back();
}

void Converter::keepSaved()
{
    for (const CurrencyInfo& c : currencies)
        if (c.saveFile) saved_[indexOf(c.currency)] = fitRecord(rate(c.currency)->text, rateRecordLength);
    saved_.back() = fitRecord(controls_.freeName->text, rateRecordLength);
}

void Converter::ratesFetched(RateSource fetched)
{
    current_ = std::move(fetched);
    if (onSourceChanged) onSourceChanged();
}

RateSource Converter::fieldsSource() const
{
    // A fetch's rates are the bank's while every field it filled holds
    // what it wrote; once one is typed over, they are the user's.
    if (current_.origin == RateOrigin::Fetched) return stillHolds(current_) ? current_ : typedByHand();
    if (changedSinceSaved()) return typedByHand();
    return current_;
}

// A rate file holds one record; bytes past it (a file made by hand) stay
// as they were when the record is written. A tail that cannot be read is
// never dropped: the save fails, with the file named. Nor is one longer
// than rateTailBound read: a file of any length must not take the
// program's memory (a sparse one of 100 GB is a moment's work).
bool Converter::withTail(const char* name, std::string& record, File::Status& why) const
{
    File f = File::open(folder_, name, File::Access::Read, false);
    if (!f.isOpen()) return true; // nothing there, or nothing the save may write: it says so
    const long long length = f.size();
    if (length < 0) {
        why = f.status();
        return false;
    }
    if (length <= rateRecordLength) return true;
    if (length - rateRecordLength > rateTailBound) {
        why = File::Status::TooBig;
        return false;
    }
    std::string tail(static_cast<size_t>(length - rateRecordLength), ' ');
    size_t got = 0;
    if (!f.readAt(rateRecordLength, tail.data(), tail.size(), got)) {
        why = f.status();
        return false;
    }
    record.append(tail, 0, got);
    return true;
}

void Converter::saveRates()
{
    // All the rate files change together or none does: the next start must
    // never find some rates new and some old.
    std::vector<Replacement> files;
    files.reserve(saveOrder.size() + 2);
    ReplaceResult r;
    std::array<bool, currencies.size() + 1> kept = unread_;
    auto add = [&](const char* file, const Control* field, bool isRate, size_t at) {
        std::string record = rateRecord(field, isRate);
        // A file that could not be read at start-up keeps what it holds
        // until its field is given a rate (typed, or fetched).
        if (unread_[at] && fitRecord(field->text, rateRecordLength) == saved_[at]) return;
        kept[at] = false;
        File::Status why = File::Status::Ok;
        if (!withTail(file, record, why)) r.failed.emplace_back(files.size(), why);
        files.push_back({file, std::move(record)});
    };
    for (Currency c : saveOrder) add(infoOf(c).saveFile, rate(c), true, indexOf(c));
    add(freeNameFile, controls_.freeName, false, currencies.size());
    // Renamed last: a save cut short leaves no source vouching for rates
    // it did not bring.
    const RateSource source = fieldsSource();
    if (source.origin != RateOrigin::Unknown) files.push_back({rateSourceFile, rateSourceBytes(source)});
    if (r.ok()) r = replaceFiles(folder_, files);
    if (r.ok()) {
        unread_ = kept;
        keepSaved();
        stored_ = current_ = source;
        if (onSourceSaid && source.origin != RateOrigin::Unknown) onSourceSaid(rateSourceLine(source));
        if (onSourceChanged) onSourceChanged();
        return;
    }
    // Every file that failed is named, and why: once when they all failed
    // for the same reason, else each beside its own.
    const auto& failed = r.failed;
    // A refused link, and a file too long to keep, are named each by itself.
    auto problem = [&r, &files](size_t index, File::Status why) {
        for (const auto& [at, link] : r.refusedLinks)
            if (at == index) return linkProblem(link);
        if (why == File::Status::TooBig)
            return files[index].name + " er større enn 1 MiB, mer enn en kursfil kan være, og blir stående som den er.";
        return fileProblem(why);
    };
    std::string names, reasons;
    const bool oneReason = std::all_of(failed.begin(), failed.end(), [&](const auto& f) {
        return f.second == failed[0].second && f.second != File::Status::ForeignLink && f.second != File::Status::TooBig;
    });
    for (const auto& [index, why] : failed) {
        names += (names.empty() ? "" : ", ") + files[index].name;
        // A sentence that names its file needs no name before it.
        const std::string said = problem(index, why);
        if (!oneReason)
            reasons +=
                (failed.size() > 1 && !said.starts_with(files[index].name + " ") ? files[index].name + ": " : "") + said + "\r\n";
    }
    if (oneReason) reasons = fileProblem(failed[0].second) + "\r\n";
    std::string outcome = "Ingen av kursfilene er endret.";
    if (r.renamed > 0) {
        // A rename failed after others went through: say which are new.
        std::string saved;
        for (size_t i = 0; i < r.renamed; ++i) saved += (i ? ", " : "") + files[i].name;
        outcome = "Bare " + saved + " har fått de nye kursene.";
    }
    boxes_.warn("Kan ikke lagre kursene i " + names + ".\r\n" + reasons + outcome +
                    " Kursene i feltene gjelder til programmet avsluttes.",
                title::saveRates);
}

void Converter::askSaveRates(const std::string& prompt)
{
    if (boxes_.ask(prompt, title::saveRates)) saveRates();
}

void Converter::lockDigits()
{
    for (Control* c : controls_.digits) form_.setEnabled(*c, false);
}

void Converter::unlockDigits()
{
    for (Control* c : controls_.digits) form_.setEnabled(*c, true);
}

void Converter::convertFrom(Currency from)
{
    if (activeField_ != fieldCode(from)) return;
    Control* field = amountField(from);
    // The calculator's amount takes the field over; that write converts
    // in full inside itself, and what follows comes to the same result.
    if (const std::string amount = amount_(); readNumber(amount) != 0) set(field, amount);
    double usd = 0;
    const bool known = amountInUsd(from, usd);
    for (const CurrencyInfo& to : currencies)
        if (to.currency != from) set(amountField(to.currency), targetText(from, known, usd, to.currency));
    describeAmounts();
}

// Tabbing from amount to amount a listener hears each; typing, the focus
// stays in one: each amount tells what the others come to.
void Converter::describeAmounts()
{
    for (const CurrencyInfo& c : currencies) {
        std::string others;
        for (const CurrencyInfo& o : currencies) {
            const std::string& text = amountField(o.currency)->text;
            if (o.currency == c.currency || text.find_first_not_of(' ') == std::string::npos) continue;
            others += (others.empty() ? "" : ", ") + currencyName(o.currency) + " " + text;
        }
        form_.setDescription(*amountField(c.currency), others.empty() ? "" : "Omregnet: " + others);
    }
}

void Converter::transferSum(Currency into)
{
    const std::string amount = amount_();
    if (readNumber(amount) == 0) return;
    set(amountField(into), amount);
    const auto& order = into == Currency::Usd    ? transferOrderFromUsd
                        : into == Currency::Free ? transferOrderFromFree
                                                 : transferOrder;
    for (Currency to : order) {
        if (to == into) continue;
        // The source is read anew: a write into another field may have
        // converted from that field and rewritten this one.
        double usd = 0;
        const bool known = amountInUsd(into, usd);
        set(amountField(to), targetText(into, known, usd, to));
    }
    describeAmounts();
    // Said as what it became: where another amount field was still the one
    // in use, the sum stands there and the button's own field follows it.
    Currency as = into;
    if (amountField(into)->text != amount)
        for (const CurrencyInfo& c : currencies)
            if (amountField(c.currency)->text == amount) {
                as = c.currency;
                break;
            }
    form_.announce(amount + " overført som " + currencyName(as));
}

// The currency as the user knows it: its code, or the free one's name.
std::string Converter::currencyName(Currency c) const
{
    if (c != Currency::Free) return infoOf(c).label;
    std::string name = controls_.freeName->text;
    name.erase(name.find_last_not_of(' ') + 1);
    name.erase(0, name.find_first_not_of(' '));
    return name.empty() ? infoOf(c).label : name;
}

void Converter::clearAmounts()
{
    // No field in use first, so the blanks below convert nothing.
    activeField_ = 0;
    for (Currency c : clearOrder) set(amountField(c), std::string(static_cast<std::size_t>(infoOf(c).blank), ' '));
    describeAmounts();
}

void Converter::bind()
{
    // Left while a box is open (a keypad key behind a box that came on its
    // own moves the focus): the question comes once the box has closed.
    auto askOnLeave = [this](Control* c) {
        c->onLostFocus = [this] { boxes_.whenClosed([this] { askSaveRates(rateLeavePrompt); }); };
    };
    for (const CurrencyInfo& c : currencies)
        if (c.currency != Currency::Usd) askOnLeave(rate(c.currency));
    askOnLeave(controls_.freeName);
    askOnLeave(controls_.freeNameMirror);
    controls_.saveRatesButton->onClick = [this] { askSaveRates(" Vil du lagre disse verdier? "); };
    controls_.freeName->onChange = [this] { set(controls_.freeNameMirror, controls_.freeName->text); };
    controls_.freeNameMirror->onChange = [this] { set(controls_.freeName, controls_.freeNameMirror->text); };

    for (const CurrencyInfo& info : currencies) {
        const Currency c = info.currency;
        Control* field = amountField(c);
        field->onGotFocus = [this, c] {
            activeField_ = fieldCode(c);
            lockDigits();
        };
        field->onLostFocus = [this] { unlockDigits(); };
        field->onChange = [this, c] { convertFrom(c); };
        // Pressed, not passed over: a Tab through the converter changes
        // no amount behind the listener's back.
        controls_.currency[indexOf(c)].transfer->onClick = [this, c] { transferSum(c); };
    }
}

} // namespace valkalk
