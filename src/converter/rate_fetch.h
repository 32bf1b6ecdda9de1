// SPDX-License-Identifier: GPL-3.0-or-later
// "Hent dagens kurser fra Norges Bank": on the user's request only, the
// day's rates are fetched from the central bank and put into the rate
// fields as if typed, the upper notice line says where they come from and
// of which day, and the save question of a changed rate field follows.
// "Hent kurser for en annen dato fra Norges Bank …" asks for a date first
// and fetches the rates the books need for it: the date's own (a weekend's
// or a holiday's are the business day's before), or the average of its
// month or year; the rest goes as for today's.
// The request runs in the background (the window stays usable); a second
// request while one runs does nothing. Any failure is one warning box and
// leaves every field as it was: nothing is ever filled in part.
//
// The reply comes when it comes, perhaps while the user is typing on the
// keypad. It waits, fields and question alike, until the user has left the
// window alone for a moment: no key, no press, no box or menu open.
//
//   bank_rates (address, reading the reply) ◄── RateFetch ──► WebClient
//                                                   │
//                        Converter (rate fields), NoticeLines, Form (the user's keys)
#pragma once

#include "common/services.h"
#include "common/web_client.h"
#include "converter/bank_rates.h"
#include "converter/converter.h"
#include "forms/form.h"
#include "help/notices.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace valkalk {

inline constexpr const char* fetchRatesCaption = "Hent dagens kurser fra Norges Bank";
inline constexpr const char* fetchDatedRatesCaption = "Hent kurser for en annen dato fra Norges Bank …";
// The tooltip of every control that offers it: nothing else points to it.
inline constexpr const char* fetchRatesHint = "Høyreklikk (eller Shift+F10) og velg «Hent dagens kurser fra Norges Bank»";
// How long the user must have left the window alone, and how often that
// is looked at.
inline constexpr int userQuietMs = 1500;
inline constexpr int userWatchMs = 100;

// The notice lines after a fetch: where the rates come from above, and
// below what else there is to know (the day asked had none, the free
// currency has none, a rate typed meanwhile was kept: kept names them,
// and nothingFilled says that every field was).
struct FetchNotices {
    std::string upper, lower;
};
FetchNotices fetchNotices(const BankRates& rates, const std::vector<std::string>& kept, bool nothingFilled);

// The fetch and all it keeps while one runs. It reaches the rate fields
// and the free currency's name through the converter, the notice lines
// through NoticeLines, and the user's keys and presses through the form.
class RateFetch {
public:
    RateFetch(Form& form, Converter& converter, NoticeLines& notices, MessageBoxes& boxes, Clock& clock);
    RateFetch(const RateFetch&) = delete;
    RateFetch& operator=(const RateFetch&) = delete;

    // Set by whoever shows the window. Without a web client a fetch fails
    // as having no connection; without the question the rates of another
    // date are never asked for; without timers a reply is shown as soon
    // as it comes.
    WebClient* web = nullptr;
    RateDateQuestion* rateDate = nullptr;
    MousePointer* pointer = nullptr;
    Timers* timers = nullptr;

    // The context-menu entries, and a tooltip that names the first, on
    // every rate field, on the free currency's name and on heading
    // ("Dagens kurs er:").
    void bind(Control* heading);

    void fetchToday();
    // The rates of a date, or the average of its month or year.
    void fetchOf(const RateDate& asked);
    // The dialog, starting at the date and choice last fetched in this run
    // (today's date at first), then the fetch.
    void askForDate();

    // A fetch is under way.
    bool running() const { return running_; }
    // Its reply is in, waiting for the user to leave the window alone.
    bool replyWaiting() const { return static_cast<bool>(reply_); }

private:
    struct Before;
    // What one request asks for: today's or a date's rates, with the free
    // currency's code (which the address names only where withFree).
    struct Request {
        std::optional<RateDate> asked;
        std::string freeCode;
        bool withFree = true;
    };
    void fetch(const std::optional<RateDate>& asked);
    void send(const Before& before, const Request& request);
    void refuse(const std::string& why);
    std::string problemOf(const Request& request, const WebReply& reply, BankRates& rates);
    void finish(const Before& before, const Request& request, const WebReply& reply);
    void watchUser();
    bool userStillQuiet();

    Form& form_;
    Converter& converter_;
    NoticeLines& notices_;
    MessageBoxes& boxes_;
    Clock& clock_;
    bool running_ = false;
    std::function<void()> reply_;
    // How long the user has left the window alone, by what the form and
    // the boxes had counted when the time began.
    struct {
        long inputs = -1, boxes = -1;
        std::int64_t since = 0;
        bool watching = false;
    } quiet_;
    // The run's memory of the last date fetched, shared by every entry.
    std::optional<RateDate> lastAsked_;
    // Lives as long as this does. The web client's reply and the timers'
    // calls hold it weakly: one that comes once this is gone, whoever let
    // go of what first, does nothing.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

} // namespace valkalk
