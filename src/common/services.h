// SPDX-License-Identifier: GPL-3.0-or-later
// What the core asks of the world besides files: modal message boxes, the
// clock, timers, the mouse pointer, the clipboard and which of the central
// bank's rates to fetch. The Qt view supplies the real ones; tests supply
// fakes that answer questions from a script and fix the time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace valkalk {

enum class BoxIcon { Information, Exclamation };
// FetchOrOk: an information box whose OK stands beside "Hent dagens
// kurser" and "Annen dato …", the ways to fetch the rates it tells of.
enum class BoxButtons { Ok, YesNo, FetchOrOk };
enum class BoxAnswer { Ok, Yes, No, FetchToday, FetchOtherDate };

inline constexpr const char* fetchTodayButton = "Hent dagens kurser";
inline constexpr const char* fetchOtherDateButton = "Annen dato …";

// Texts use "\r\n" for forced line breaks, as the boxes are specified.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    BoxAnswer show(const std::string& text, const std::string& title, BoxIcon icon, BoxButtons buttons)
    {
        ++shown_;
        ++open_;
        const BoxAnswer answer = present(text, title, icon, buttons);
        if (--open_ == 0 && unprompted_ == 0) runWaiting();
        return answer;
    }
    // How many boxes have been shown so far.
    long shownCount() const { return shown_; }
    // A box is open: the window behind it may still take keys (a box that
    // came on its own lets the keypad work the calculator), but whatever
    // would ask a question of its own waits.
    bool anyOpen() const { return open_ > 0; }
    // Runs ask once no box is open: at once, or when the last one has
    // closed and what asked it has acted on the answer.
    void whenClosed(std::function<void()> ask)
    {
        if (open_ == 0 && unprompted_ == 0)
            ask();
        else
            waiting_.push_back(std::move(ask));
    }

    // While one lives, the boxes shown come on their own (a reply from the
    // network), not from what the user just did: the user's hands may be
    // on keys meant for the window, so a real box takes none at first.
    class Unprompted {
    public:
        explicit Unprompted(MessageBoxes& boxes) : boxes_(boxes) { ++boxes_.unprompted_; }
        // What waited for its boxes to close comes once the work that
        // showed them is done (a save answered Ja has been written).
        ~Unprompted()
        {
            if (--boxes_.unprompted_ == 0 && boxes_.open_ == 0) boxes_.runWaiting();
        }
        Unprompted(const Unprompted&) = delete;
        Unprompted& operator=(const Unprompted&) = delete;

    private:
        MessageBoxes& boxes_;
    };

    void warn(const std::string& text, const std::string& title) { show(text, title, BoxIcon::Exclamation, BoxButtons::Ok); }
    void inform(const std::string& text, const std::string& title) { show(text, title, BoxIcon::Information, BoxButtons::Ok); }
    bool ask(const std::string& text, const std::string& title)
    {
        return show(text, title, BoxIcon::Information, BoxButtons::YesNo) == BoxAnswer::Yes;
    }

protected:
    virtual BoxAnswer present(const std::string& text, const std::string& title, BoxIcon icon, BoxButtons buttons) = 0;
    bool unprompted() const { return unprompted_ > 0; }

private:
    void runWaiting()
    {
        while (open_ == 0 && unprompted_ == 0 && !waiting_.empty()) {
            std::function<void()> next = std::move(waiting_.front());
            waiting_.erase(waiting_.begin());
            next();
        }
    }

    long shown_ = 0;
    int open_ = 0;
    int unprompted_ = 0;
    std::vector<std::function<void()>> waiting_;
};

struct LocalTime {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalTime now() = 0;
};

// The system's local time.
class SystemClock : public Clock {
public:
    LocalTime now() override;
};

// Rates of another day than today's: those of a date, or the average of
// the month or the year it lies in.
enum class RatePeriod { Day, Month, Year };

struct RateDate {
    int year = 2000, month = 1, day = 1;
    RatePeriod period = RatePeriod::Day;
    bool operator==(const RateDate&) const = default;
};

// Asks the user which rates to fetch: a date and whether its own rate or
// an average is meant.
class RateDateQuestion {
public:
    virtual ~RateDateQuestion() = default;
    // Offers choice to start with and no date after today; true, with the
    // user's choice in choice, when the user asks for the rates.
    virtual bool ask(RateDate& choice, const LocalTime& today) = 0;
};

// Time as the window lives it, for what must wait on the user: a clock
// that only goes forward, calls made later, and whether the user is busy
// in a box or a menu.
class Timers {
public:
    virtual ~Timers() = default;
    virtual std::int64_t nowMs() = 0;
    // Runs run once, about ms from now, on the window's thread between two
    // events; never once the timers are gone.
    virtual void after(int ms, std::function<void()> run) = 0;
    // A box or a menu is open over the window and takes the user's keys.
    virtual bool boxOrMenuOpen() = 0;
    // Lets the window take in the keys and presses the system holds for it
    // now, as it would between two events.
    virtual void takeInput() = 0;
};

// Busy: working in the background while the window stays usable.
enum class PointerShape { Default, Hourglass, Busy };

class MousePointer {
public:
    virtual ~MousePointer() = default;
    virtual void set(PointerShape shape) = 0;
};

// The desktop's clipboard; text in UTF-8.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void setText(const std::string& text) = 0;
};

// Work that may take longer than a moment, in steps: the window shows how
// far it has come once it has taken longer than that, and lets the user
// stop it.
class Progress {
public:
    virtual ~Progress() = default;
    // done of total so far; false when the user asked to stop.
    virtual bool step(const std::string& text, long long done, long long total) = 0;
    virtual void finish() = 0;
};

// " hh:mm:ss" and "mm-dd-yyyy", whatever the user's regional settings.
std::string timeText(const LocalTime& t);
std::string dateText(const LocalTime& t);

} // namespace valkalk
