// SPDX-License-Identifier: GPL-3.0-or-later
#include "converter/rate_fetch.h"

#include "common/numbers.h"
#include "common/titles.h"
#include "converter/bank_rates.h"

#include <array>
#include <memory>
#include <utility>

namespace valkalk {

// The notice lines as they were, to put back when a fetch fails. A digit
// disables them, and a disabled line's text can hardly be read: a fetch
// enables them while it writes there, as "Finne kurser" does.
// The rate fields as they were too: one the user types in while the
// fetch is under way keeps what was typed.
struct RateFetch::Before {
    std::string upper, lower;
    bool enabled;
    std::array<std::string, currencies.size()> rates;
};

namespace {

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
        return "Svaret ville sende programmet videre til " + r.host + ". Kurser hentes bare fra den serveren programmet spurte.";
    }
    return "";
}

} // namespace

RateFetch::RateFetch(Form& form, Converter& converter, NoticeLines& notices, MessageBoxes& boxes, Clock& clock)
    : form_(form), converter_(converter), notices_(notices), boxes_(boxes), clock_(clock)
{}

void RateFetch::finish(const Before& before, const std::string& freeCode, const std::optional<RateDate>& asked,
                       const WebReply& reply)
{
    running_ = false;
    reply_ = nullptr;
    if (pointer) pointer->set(PointerShape::Default);
    // Whatever box comes now comes on its own, while the user may be typing.
    const MessageBoxes::Unprompted unprompted(boxes_);

    std::string why = replyProblem(reply);
    BankRates rates;
    if (asked && reply.outcome == WebOutcome::HttpError && reply.status == 404) {
        // How the service says that it found nothing for the query.
        rates = nothingFor(*asked, clock_.now());
        why = bankProblemText(rates);
    } else if (why.empty()) {
        rates =
            asked ? readBankRates(reply.body, freeCode, clock_.now(), *asked) : readBankRates(reply.body, freeCode, clock_.now());
        why = bankProblemText(rates);
    }
    if (!why.empty()) {
        notices_.setLower(before.lower);
        notices_.setUpper(before.upper);
        notices_.enable(before.enabled);
        boxes_.warn(why + "\r\nKursfeltene er ikke endret.", title::fetchRates);
        return;
    }

    const size_t width = static_cast<size_t>(rateRecordLength);
    std::string kept;
    auto put = [&](Currency c, double perUsd) {
        if (converter_.rate(c)->text != before.rates[indexOf(c)]) {
            kept += (kept.empty() ? "" : ", ") + std::string(infoOf(c).label);
            return;
        }
        form_.type(*converter_.rate(c), formatGeneralFitting(perUsd, width));
    };
    // Every quoted currency's rate but the US dollar's, which is always 1;
    // the free currency's, by the code typed for it, after them.
    for (const CurrencyInfo& c : currencies)
        if (c.iso && c.currency != Currency::Usd) put(c.currency, rates.perUsd.at(c.iso));
    // The rate is for the currency named when the fetch began.
    if (!freeCode.empty() && currencyCode(converter_.freeName()->text) != freeCode)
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
    notices_.enable(true);
    notices_.setUpper(rates.source);
    notices_.setLower(note.empty() ? std::string(30, ' ') : note);
    converter_.askSaveRates(rateLeavePrompt);
}

// A key, a press, a box or a menu starts the quiet time again.
bool RateFetch::userStillQuiet()
{
    const bool busy = timers->boxOrMenuOpen();
    if (!busy && quiet_.inputs == form_.inputCount() && quiet_.boxes == boxes_.shownCount()) return true;
    quiet_.inputs = form_.inputCount();
    quiet_.boxes = boxes_.shownCount();
    quiet_.since = timers->nowMs();
    return false;
}

// Keeps an eye on the user while a fetch runs. Once the reply is in and
// the user has been quiet long enough, the reply is shown; so it never
// opens a question in the middle of the user's typing.
void RateFetch::watchUser()
{
    quiet_.watching = running_ && timers;
    if (!quiet_.watching) return;
    if (userStillQuiet() && reply_ && timers->nowMs() - quiet_.since >= userQuietMs) {
        // Keys already on their way count too: the window takes them in
        // first, and a window that has gone meanwhile asks nothing.
        timers->takeInput();
        if (userStillQuiet() && form_.shown()) {
            quiet_.watching = false;
            const std::function<void()> show = std::move(reply_);
            show();
            return;
        }
    }
    timers->after(userWatchMs, [this, alive = std::weak_ptr(alive_)] {
        if (!alive.expired()) watchUser();
    });
}

void RateFetch::refuse(const std::string& why) { boxes_.warn(why + "\r\nKursfeltene er ikke endret.", title::fetchRates); }

void RateFetch::fetch(const std::optional<RateDate>& asked)
{
    if (running_) return;
    // Refused before anything is sent: the box answers the user's own request.
    if (asked)
        if (const BankRates r = checkAsked(*asked, clock_.now()); r.problem != BankProblem::None) {
            refuse(bankProblemText(r));
            return;
        }
    if (const std::string why = baseProblem(bankBase()); !why.empty()) {
        refuse(why);
        return;
    }
    Before before {notices_.upper(), notices_.lower(), notices_.enabled(), {}};
    for (const CurrencyInfo& c : currencies) before.rates[indexOf(c.currency)] = converter_.rate(c.currency)->text;
    const std::string freeCode = currencyCode(converter_.freeName()->text);
    if (!web) {
        finish(before, freeCode, asked, WebReply {});
        return;
    }
    running_ = true;
    if (pointer) pointer->set(PointerShape::Busy);
    notices_.enable(true);
    notices_.setUpper("Henter kurser fra Norges Bank ...");
    // The user has been quiet since who knows when: the watch starts now.
    quiet_.inputs = -1;
    if (!quiet_.watching) watchUser();
    const std::string url = asked ? bankRatesAddress(bankBase(), freeCode, *asked) : bankRatesAddress(bankBase(), freeCode);
    web->get(url, maxBankReplyBytes, [this, alive = std::weak_ptr(alive_), before, freeCode, asked](const WebReply& reply) {
        if (alive.expired()) return;
        auto show = [this, before, freeCode, asked, reply] { finish(before, freeCode, asked, reply); };
        if (timers)
            reply_ = std::move(show);
        else
            show();
    });
}

void RateFetch::fetchToday() { fetch(std::nullopt); }

void RateFetch::fetchOf(const RateDate& asked) { fetch(asked); }

void RateFetch::askForDate()
{
    if (running_ || !rateDate) return;
    const LocalTime now = clock_.now();
    RateDate choice = lastAsked_.value_or(RateDate {now.year, now.month, now.day, RatePeriod::Day});
    if (!rateDate->ask(choice, now)) return;
    const BankProblem p = checkAsked(choice, now).problem;
    if (p != BankProblem::NoSuchDate && p != BankProblem::AfterToday) lastAsked_ = choice;
    fetchOf(choice);
}

void RateFetch::bind(Control* heading)
{
    auto offer = [this](Control* c) {
        c->contextActions.push_back({fetchRatesCaption, [this](std::int64_t) { fetchToday(); }});
        c->contextActions.push_back({fetchDatedRatesCaption, [this](std::int64_t) { askForDate(); }});
        c->toolTip = fetchRatesHint;
    };
    for (const CurrencyInfo& c : currencies)
        if (c.currency != Currency::Usd) offer(converter_.rate(c.currency));
    offer(converter_.freeName());
    offer(heading);
}

} // namespace valkalk
