// SPDX-License-Identifier: GPL-3.0-or-later
#include "converter/rate_fetch.h"

#include "common/numbers.h"
#include "converter/bank_rates.h"
#include "converter/rates.h"
#include "mainwindow/main_window.h"

#include <array>
#include <utility>

namespace valkalk {

namespace {

// The rate fields a fetch fills, by the currency whose units per US
// dollar they hold; the free currency's Text15 comes after them.
constexpr std::array<std::pair<Control* MainWindow::*, const char*>, 5> filled {{
    {&MainWindow::Text13, "NOK"},
    {&MainWindow::Text7, "DKK"},
    {&MainWindow::Text8, "SEK"},
    {&MainWindow::Text9, "EUR"},
    {&MainWindow::Text11, "CHF"},
}};

// The notice lines as they were, to put back when a fetch fails. A digit
// disables them, and a disabled line's text can hardly be read: a fetch
// enables them while it writes there, as "Finne kurser" does.
struct Notices {
    std::string upper, lower;
    bool enabled;
};

void showNotices(MainWindow& w, bool on)
{
    w.enable(w.Text18, on);
    w.enable(w.Text19, on);
}

std::string replyProblem(const WebReply& r)
{
    switch (r.outcome) {
    case WebOutcome::Ok: break;
    case WebOutcome::NoConnection: return "Fikk ikke kontakt med Norges Bank. Er maskinen koblet til Internett?";
    case WebOutcome::Broken: return "Forbindelsen med Norges Bank ble brutt før svaret var kommet fram.";
    case WebOutcome::TimedOut: return "Norges Bank svarte ikke i tide.";
    case WebOutcome::TooLarge: return "Svaret fra Norges Bank var mye større enn en kursliste, og ble avbrutt.";
    case WebOutcome::HttpError: return "Norges Bank svarte med en feil (HTTP " + std::to_string(r.status) + ").";
    }
    return "";
}

void finishFetch(MainWindow& w, const Notices& before, const std::string& freeCode, const WebReply& reply)
{
    w.fetchingRates = false;
    if (w.pointer) w.pointer->set(PointerShape::Default);

    std::string why = replyProblem(reply);
    BankRates rates;
    if (why.empty()) {
        rates = readBankRates(reply.body, freeCode);
        why = bankProblemText(rates);
    }
    if (!why.empty()) {
        w.set(w.Text19, before.lower);
        w.set(w.Text18, before.upper);
        showNotices(w, before.enabled);
        w.boxes.warn(why + "\r\nKursfeltene er ikke endret.", fetchRatesTitle);
        return;
    }

    const size_t width = static_cast<size_t>(rateRecordLength);
    for (const auto& [field, code] : filled) w.form.type(*(w.*field), formatGeneralFitting(rates.perUsd.at(code), width));
    // The rate is for the currency named when the fetch began.
    if (!freeCode.empty() && currencyCode(w.Text16->text) != freeCode)
        rates.freeNote = "Valgfri valuta ble endret, kursen for " + freeCode + " er ikke satt inn";
    else if (auto it = rates.perUsd.find(freeCode); !freeCode.empty() && it != rates.perUsd.end())
        w.form.type(*w.Text15, formatGeneralFitting(it->second, width));
    showNotices(w, true);
    w.set(w.Text18, "Kurser fra Norges Bank " + rates.date);
    w.set(w.Text19, rates.freeNote.empty() ? std::string(30, ' ') : rates.freeNote);
    askSaveRates(w, rateLeavePrompt);
}

} // namespace

void fetchTodaysRates(MainWindow& w)
{
    if (w.fetchingRates) return;
    const Notices before {w.Text18->text, w.Text19->text, w.Text18->enabled};
    const std::string freeCode = currencyCode(w.Text16->text);
    if (!w.web) {
        finishFetch(w, before, freeCode, WebReply {});
        return;
    }
    w.fetchingRates = true;
    if (w.pointer) w.pointer->set(PointerShape::Busy);
    showNotices(w, true);
    w.set(w.Text18, "Henter kurser fra Norges Bank ...");
    w.web->get(bankRatesAddress(bankBase(), freeCode), maxBankReplyBytes,
               [&w, before, freeCode](const WebReply& reply) { finishFetch(w, before, freeCode, reply); });
}

void bindRateFetch(MainWindow& w)
{
    for (Control* c : {w.Text13, w.Text7, w.Text8, w.Text9, w.Text11, w.Text15, w.Text16, &w.form.get("Label11")})
        c->contextActions.push_back({fetchRatesCaption, [&w] { fetchTodaysRates(w); }});
}

} // namespace valkalk
