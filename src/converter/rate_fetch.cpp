// SPDX-License-Identifier: GPL-3.0-or-later
#include "converter/rate_fetch.h"

#include "common/dates.h"
#include "common/numbers.h"
#include "common/titles.h"
#include "converter/bank_rates.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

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

namespace {

// The source a fetch's rates are saved with: what was asked, the bank's
// period they are of, and when.
RateSource sourceOf(const std::optional<RateDate>& asked, const BankRates& rates, const LocalTime& now)
{
    RateSource s;
    s.origin = RateOrigin::Fetched;
    s.kind = !asked                               ? FetchKind::Today
             : asked->period == RatePeriod::Day   ? FetchKind::Date
             : asked->period == RatePeriod::Month ? FetchKind::Month
                                                  : FetchKind::Year;
    // "12.12.2025", "11.2025", "2025" back to the period's own form.
    auto period = [](const std::string& shown) {
        if (shown.size() == 4) return shown;
        if (shown.size() == 7) return shown.substr(3, 4) + "-" + shown.substr(0, 2);
        return shown.substr(6, 4) + "-" + shown.substr(3, 2) + "-" + shown.substr(0, 2);
    };
    s.used = period(rates.date);
    if (asked) s.asked = s.kind == FetchKind::Date ? sortableDate(asked->year, asked->month, asked->day) : s.used;
    s.fetchedAt = sortableDate(now.year, now.month, now.day) + " " + clockTime(now.hour, now.minute, now.second);
    return s;
}

} // namespace

// The notice lines after a fetch: the upper says where the rates come
// from, the lower what else there is to know, briefly where several
// things are, so that each line is read whole in the window's width (the
// lower holds about 50 characters: the lines end at the window's edge).
FetchNotices fetchNotices(const BankRates& rates, const std::vector<std::string>& kept, bool nothingFilled)
{
    FetchNotices n {rates.source, ""};
    std::string codes;
    for (const std::string& k : kept) codes += (codes.empty() ? "" : ", ") + k;
    const std::string keptLong = kept.empty()    ? ""
                                 : nothingFilled ? "Innskrevet kurs beholdt i alle feltene"
                                                 : "Innskrevet kurs beholdt: " + codes;
    const std::string keptBrief = kept.empty()       ? ""
                                  : kept.size() <= 2 ? "Beholdt: " + codes
                                                     : "Beholdt: " + std::to_string(kept.size()) + " innskrevne";
    std::vector<std::string> notes;
    for (const std::string& note : {freeRateNote(rates, false), keptLong})
        if (!note.empty()) notes.push_back(note);
    if (notes.size() + (rates.otherDay.empty() ? 0 : 1) <= 1) {
        n.lower = notes.empty() ? rates.otherDay : notes[0];
        return n;
    }
    notes.clear();
    for (const std::string& note : {freeRateNote(rates, true), keptBrief})
        if (!note.empty()) notes.push_back(note);
    if (!rates.otherDay.empty()) {
        if (notes.size() < 2)
            notes.insert(notes.begin(), "Ingen kurs " + rates.asked);
        else
            n.upper += "; ingen " + rates.asked; // the lower line is full
    }
    for (const std::string& note : notes) n.lower += (n.lower.empty() ? "" : ". ") + note;
    return n;
}

void RateFetch::finish(const Before& before, const Request& request, const WebReply& reply)
{
    running_ = false;
    reply_ = nullptr;
    if (pointer) pointer->set(PointerShape::Default);
    // Whatever box comes now comes on its own, while the user may be typing.
    const MessageBoxes::Unprompted unprompted(boxes_);

    const std::string& freeCode = request.freeCode;
    BankRates rates;
    const std::string why = problemOf(request, reply, rates);
    if (!why.empty()) {
        notices_.setLower(before.lower);
        notices_.setUpper(before.upper);
        notices_.enable(before.enabled);
        boxes_.warn(why + "\r\nKursfeltene er ikke endret.", title::fetchRates);
        return;
    }

    const size_t width = static_cast<size_t>(rateRecordLength);
    std::vector<std::string> kept;
    std::string filled; // as a listener hears them once the question is answered
    RateSource source = sourceOf(request.asked, rates, clock_.now());
    auto put = [&](Currency c, double perUsd) {
        if (converter_.rate(c)->text != before.rates[indexOf(c)]) {
            kept.push_back(c == Currency::Free ? freeCode : infoOf(c).label);
            return;
        }
        const std::string text = formatGeneralFitting(perUsd, width);
        form_.type(*converter_.rate(c), text);
        source.filled.emplace_back(infoOf(c).saveFile, text);
        filled += (filled.empty() ? "" : ", ") + std::string(c == Currency::Free ? freeCode : infoOf(c).label) + " " + text;
    };
    // Every quoted currency's rate but the US dollar's, which is always 1;
    // the free currency's, by the code typed for it, after them.
    for (const CurrencyInfo& c : currencies)
        if (c.iso && c.currency != Currency::Usd) put(c.currency, rates.perUsd.at(c.iso));
    // The rate is for the currency named when the fetch began.
    if (!freeCode.empty() && currencyCode(converter_.freeName()->text) != freeCode) {
        if (rates.free != FreeRate::NotAsked) rates.free = FreeRate::Renamed;
    } else if (auto it = rates.perUsd.find(freeCode); !freeCode.empty() && it != rates.perUsd.end()) {
        const size_t before = source.filled.size();
        put(Currency::Free, it->second);
        // The rate is that currency's: the name belongs to the source.
        if (source.filled.size() > before) source.filled.emplace_back(freeNameFile, converter_.freeName()->text);
    }
    const bool nothingFilled = source.filled.empty();
    if (!nothingFilled) converter_.ratesFetched(std::move(source));
    const FetchNotices n = fetchNotices(rates, kept, nothingFilled);
    notices_.enable(true);
    notices_.setUpper(n.upper);
    notices_.setLower(n.lower.empty() ? std::string(30, ' ') : n.lower);
    converter_.askSaveRates(rateLeavePrompt);
    // The question named them as changed; a listener hears what they are.
    if (!filled.empty()) form_.announce("Kurser for 1 USD: " + filled);
}

// Why the reply brings no rates, in the user's words; "" when it does,
// with them in rates.
std::string RateFetch::problemOf(const Request& request, const WebReply& reply, BankRates& rates)
{
    const std::optional<RateDate>& asked = request.asked;
    if (asked && reply.outcome == WebOutcome::HttpError && reply.status == 404) {
        // How the service says that it found nothing for the query.
        rates = nothingFor(*asked, clock_.now());
        return bankProblemText(rates);
    }
    if (std::string why = replyProblem(reply); !why.empty()) return why;
    rates = asked ? readBankRates(reply.body, request.freeCode, clock_.now(), *asked)
                  : readBankRates(reply.body, request.freeCode, clock_.now());
    return bankProblemText(rates);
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
    const Request request {asked, currencyCode(converter_.freeName()->text), true};
    if (!web) {
        finish(before, request, WebReply {});
        return;
    }
    running_ = true;
    if (pointer) pointer->set(PointerShape::Busy);
    notices_.enable(true);
    notices_.setUpper("Henter kurser fra Norges Bank ...");
    // The user has been quiet since who knows when: the watch starts now.
    quiet_.inputs = -1;
    if (!quiet_.watching) watchUser();
    send(before, request);
}

void RateFetch::send(const Before& before, const Request& request)
{
    const std::string free = request.withFree ? request.freeCode : std::string();
    const std::string url =
        request.asked ? bankRatesAddress(bankBase(), free, *request.asked) : bankRatesAddress(bankBase(), free);
    web->get(url, maxBankReplyBytes, [this, alive = std::weak_ptr(alive_), before, request](const WebReply& reply) {
        if (alive.expired()) return;
        // A request the service refuses (4xx) may be refused for a code it
        // does not know: asked once more without the free currency, which
        // never costs the main ones. Anything else would fail again.
        if (request.withFree && asksForFree(request.freeCode) && reply.outcome == WebOutcome::HttpError && reply.status >= 400 &&
            reply.status < 500) {
            send(before, Request {request.asked, request.freeCode, false});
            return;
        }
        auto show = [this, before, request, reply] { finish(before, request, reply); };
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
