// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/input_queue.h"

#include <utility>

namespace valkalk {

InputQueue::InputQueue(NoticeLines& notices, WhileHeld whileHeld) : notices_(notices), whileHeld_(std::move(whileHeld)) {}

void InputQueue::run(std::function<void()> input)
{
    if (running_) {
        // Given while an input runs (a key behind a box it showed): the
        // journal is held already; it runs at once unless others wait.
        if (queue_.empty())
            input();
        else
            queue_.push_back(std::move(input));
        return;
    }
    queue_.push_back(std::move(input));
    // Behind others that wait the journal is only looked at; alone, it is
    // waited for a moment.
    if (drain(queue_.size() > 1 ? 0 : journalWaitMs)) return;
    if (!told_) notices_.tellBelow(keysWaitNotice);
    told_ = true;
    retryLater();
}

bool InputQueue::drain(int waitMs)
{
    while (!queue_.empty()) {
        running_ = true;
        const bool ran = whileHeld_(waitMs, [this] {
            while (!queue_.empty()) {
                std::function<void()> next = std::move(queue_.front());
                queue_.pop_front();
                next();
            }
        });
        running_ = false;
        if (!ran) return false;
    }
    if (told_) notices_.tellBelow(keysDoneNotice);
    told_ = false;
    return true;
}

void InputQueue::retryLater()
{
    if (!timers || retrying_) return;
    retrying_ = true;
    timers->after(journalRetryMs, [this, alive = std::weak_ptr(alive_)] {
        if (alive.expired()) return;
        retrying_ = false;
        if (!running_ && !queue_.empty() && !drain(0)) retryLater();
    });
}

std::size_t InputQueue::finish(int waitMs)
{
    if (!queue_.empty() && !running_) drain(waitMs);
    return queue_.size();
}

} // namespace valkalk
