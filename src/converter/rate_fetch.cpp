// SPDX-License-Identifier: GPL-3.0-or-later
#include "converter/rate_fetch.h"

#include "common/numbers.h"
#include "common/titles.h"
#include "converter/bank_rates.h"
#include "converter/rates.h"
#include "mainwindow/main_window.h"

#include <array>
#include <memory>
#include <optional>
#include <utility>

namespace valkalk {

namespace {

// The notice lines as they were, to put back when a fetch fails. A digit
// disables them, and a disabled line's text can hardly be read: a fetch
// enables them while it writes there, as "Finne kurser" does.
// The rate fields as they were too: one the user types in while the
// fetch is under way keeps what was typed.
struct Notices {
    std::string upper, lower;
    bool enabled;
    std::array<std::string, currencies.size()> rates;
};

void showNotices(MainWindow& w, bool on)
{
    w.enable(w.upperNotice, on);
    w.enable(w.lowerNotice, on);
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
    case WebOutcome::Untrusted:
        return "Sertifikatet til serveren " + r.host + " kunne ikke godkjennes, så forbindelsen ble ikke brukt.";
    case WebOutcome::Redirected:
        return "Svaret ville sende programmet videre til " + r.host +
               ". Kurser hentes bare fra den serveren programmet spurte.";
    }
    return "";
}

void finishFetch(MainWindow& w, const Notices& before, const std::string& freeCode, const std::optional<RateDate>& asked,
                 const WebReply& reply)
{
    w.fetchingRates = false;
    w.fetchedReply = nullptr;
    if (w.pointer) w.pointer->set(PointerShape::Default);
    // Whatever box comes now comes on its own, while the user may be typing.
    const MessageBoxes::Unprompted unprompted(w.boxes);

    std::string why = replyProblem(reply);
    BankRates rates;
    if (asked && reply.outcome == WebOutcome::HttpError && reply.status == 404) {
        // How the service says that it found nothing for the query.
        rates = nothingFor(*asked, w.clock.now());
        why = bankProblemText(rates);
    } else if (why.empty()) {
        rates = asked ? readBankRates(reply.body, freeCode, w.clock.now(), *asked)
                      : readBankRates(reply.body, freeCode, w.clock.now());
        why = bankProblemText(rates);
    }
    if (!why.empty()) {
        w.set(w.lowerNotice, before.lower);
        w.set(w.upperNotice, before.upper);
        showNotices(w, before.enabled);
        w.boxes.warn(why + "\r\nKursfeltene er ikke endret.", title::fetchRates);
        return;
    }

    const size_t width = static_cast<size_t>(rateRecordLength);
    std::string kept;
    auto put = [&](Currency c, double perUsd) {
        if (w.rate(c)->text != before.rates[indexOf(c)]) {
            kept += (kept.empty() ? "" : ", ") + std::string(infoOf(c).label);
            return;
        }
        w.form.type(*w.rate(c), formatGeneralFitting(perUsd, width));
    };
    // Every quoted currency's rate but the US dollar's, which is always 1;
    // the free currency's, by the code typed for it, after them.
    for (const CurrencyInfo& c : currencies)
        if (c.iso && c.currency != Currency::Usd) put(c.currency, rates.perUsd.at(c.iso));
    // The rate is for the currency named when the fetch began.
    if (!freeCode.empty() && currencyCode(w.freeName->text) != freeCode)
        rates.freeNote = "Valgfri valuta ble endret, kursen for " + freeCode + " er ikke satt inn";
    else if (auto it = rates.perUsd.find(freeCode); !freeCode.empty() && it != rates.perUsd.end())
        put(Currency::Free, it->second);
    std::string note;
    auto add = [&note](const std::string& part) {
        if (!part.empty()) note += (note.empty() ? "" : ". ") + part;
    };
    add(rates.otherDay);
    if (!kept.empty()) add("Innskrevet kurs beholdt: " + kept);
    add(rates.freeNote);
    showNotices(w, true);
    w.set(w.upperNotice, rates.source);
    w.set(w.lowerNotice, note.empty() ? std::string(30, ' ') : note);
    w.converter.askSaveRates(rateLeavePrompt);
}

// Keeps an eye on the user while a fetch runs: a key, a press, a box or a
// menu starts the quiet time again. Once the reply is in and the user has
// been quiet long enough, the reply is shown; so it never opens a question
// in the middle of the user's typing.
void watchUser(MainWindow& w)
{
    w.userQuiet.watching = w.fetchingRates && w.timers;
    if (!w.userQuiet.watching) return;
    Timers& t = *w.timers;
    auto& q = w.userQuiet;
    auto stillQuiet = [&] {
        const bool busy = t.boxOrMenuOpen();
        if (!busy && q.inputs == w.form.inputCount() && q.boxes == w.boxes.shownCount()) return true;
        q.inputs = w.form.inputCount();
        q.boxes = w.boxes.shownCount();
        q.since = t.nowMs();
        return false;
    };
    if (stillQuiet() && w.fetchedReply && t.nowMs() - q.since >= userQuietMs) {
        // Keys already on their way count too: the window takes them in
        // first, and a window that has gone meanwhile asks nothing.
        t.takeInput();
        if (stillQuiet() && w.form.shown()) {
            q.watching = false;
            const std::function<void()> show = std::move(w.fetchedReply);
            show();
            return;
        }
    }
    t.after(userWatchMs, [&w] { watchUser(w); });
}

} // namespace

namespace {

void refuse(MainWindow& w, const std::string& why) { w.boxes.warn(why + "\r\nKursfeltene er ikke endret.", title::fetchRates); }

void fetchRates(MainWindow& w, const std::optional<RateDate>& asked)
{
    if (w.fetchingRates) return;
    // Refused before anything is sent: the box answers the user's own request.
    if (asked)
        if (const BankRates r = checkAsked(*asked, w.clock.now()); r.problem != BankProblem::None) {
            refuse(w, bankProblemText(r));
            return;
        }
    if (const std::string why = baseProblem(bankBase()); !why.empty()) {
        refuse(w, why);
        return;
    }
    Notices before {w.upperNotice->text, w.lowerNotice->text, w.upperNotice->enabled, {}};
    for (const CurrencyInfo& c : currencies) before.rates[indexOf(c.currency)] = w.rate(c.currency)->text;
    const std::string freeCode = currencyCode(w.freeName->text);
    if (!w.web) {
        finishFetch(w, before, freeCode, asked, WebReply {});
        return;
    }
    w.fetchingRates = true;
    if (w.pointer) w.pointer->set(PointerShape::Busy);
    showNotices(w, true);
    w.set(w.upperNotice, "Henter kurser fra Norges Bank ...");
    // The user has been quiet since who knows when: the watch starts now.
    w.userQuiet.inputs = -1;
    if (!w.userQuiet.watching) watchUser(w);
    const std::string url = asked ? bankRatesAddress(bankBase(), freeCode, *asked) : bankRatesAddress(bankBase(), freeCode);
    w.web->get(url, maxBankReplyBytes, [&w, before, freeCode, asked](const WebReply& reply) {
        auto show = [&w, before, freeCode, asked, reply] { finishFetch(w, before, freeCode, asked, reply); };
        if (w.timers) w.fetchedReply = std::move(show);
        else show();
    });
}

// The dialog, starting at the date and choice last fetched in this run
// (today's date at first), then the fetch.
void askForRateDate(MainWindow& w, std::optional<RateDate>& last)
{
    if (w.fetchingRates || !w.rateDate) return;
    const LocalTime now = w.clock.now();
    RateDate choice = last.value_or(RateDate {now.year, now.month, now.day, RatePeriod::Day});
    if (!w.rateDate->ask(choice, now)) return;
    const BankProblem p = checkAsked(choice, now).problem;
    if (p != BankProblem::NoSuchDate && p != BankProblem::AfterToday) last = choice;
    fetchRatesOf(w, choice);
}

} // namespace

void fetchTodaysRates(MainWindow& w) { fetchRates(w, std::nullopt); }

void fetchRatesOf(MainWindow& w, const RateDate& asked) { fetchRates(w, asked); }

void bindRateFetch(MainWindow& w)
{
    // The run's memory of the last date fetched, shared by every entry.
    auto last = std::make_shared<std::optional<RateDate>>();
    auto offer = [&w, last](Control* c) {
        c->contextActions.push_back({fetchRatesCaption, [&w](int) { fetchTodaysRates(w); }});
        c->contextActions.push_back({fetchDatedRatesCaption, [&w, last](int) { askForRateDate(w, *last); }});
        c->toolTip = fetchRatesHint;
    };
    for (const CurrencyInfo& c : currencies)
        if (c.currency != Currency::Usd) offer(w.rate(c.currency));
    offer(w.freeName);
    offer(w.ratesHeading);
}

} // namespace valkalk
