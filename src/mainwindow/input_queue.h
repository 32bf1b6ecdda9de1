// SPDX-License-Identifier: GPL-3.0-or-later
// The keys and clicks that work the calculator and the journal, run while
// this window holds the journal's lock, one at a time. Another window on
// the same journal holds it only for a moment as it posts; should it hold
// it longer, the window's thread does not wait: what the user gives the
// window waits here instead, in order, and runs as soon as the journal is
// free. Nothing the user typed is lost or put out of order, and the lower
// notice line says once that the keys are waiting.
#pragma once

#include "common/services.h"
#include "help/notices.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>

namespace valkalk {

// How long the window's thread waits for the journal at most: a moment.
inline constexpr int journalWaitMs = 100;
// How often what waits tries the journal again, and how long it is waited
// for as the window ends.
inline constexpr int journalRetryMs = 200;
inline constexpr int journalLastWaitMs = 3000;

inline constexpr const char* keysWaitNotice = "Journalen er i bruk i et annet vindu: tastene venter";
inline constexpr const char* keysDoneNotice = "Tastene som ventet, er ført inn i journalen";

class InputQueue {
public:
    // Runs what it is given while the journal's lock is held, within at
    // most waitMs; false, without running it, when another window holds it.
    using WhileHeld = std::function<bool(int waitMs, const std::function<void()>& run)>;

    InputQueue(NoticeLines& notices, WhileHeld whileHeld);
    Timers* timers = nullptr; // without them, what waits is tried at the next input

    // Runs input now, or once what waits before it has run.
    void run(std::function<void()> input);
    std::size_t waiting() const { return queue_.size(); }
    // As the window ends: what waits is tried once more, for up to waitMs;
    // how many inputs could still not be run.
    std::size_t finish(int waitMs);

private:
    bool drain(int waitMs);
    void retryLater();

    NoticeLines& notices_;
    WhileHeld whileHeld_;
    std::deque<std::function<void()>> queue_;
    bool running_ = false; // an input is running, the journal held
    bool retrying_ = false;
    bool told_ = false; // the notice says the keys wait
    // The timers' calls hold this weakly: one that comes once the queue is
    // gone does nothing.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

} // namespace valkalk
