#include "platform/odbc/call_watchdog.h"

#include <algorithm>
#include <system_error>

namespace odbc {

CallWatchdog::CallWatchdog(Action interrupt, Action cut) : interrupt_(std::move(interrupt)), cut_(std::move(cut)) {}

CallWatchdog::~CallWatchdog() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

bool CallWatchdog::ensureThread() {
    if (thread_.joinable()) return true;
    if (threadFailed_) return false;
    try {
        thread_ = std::thread(&CallWatchdog::run, this);
    } catch (const std::system_error&) {
        // Without a thread the driver's own time-out is all there is.
        threadFailed_ = true;
        return false;
    }
    return true;
}

void CallWatchdog::start(std::chrono::milliseconds interrupt_after, std::chrono::milliseconds cut_after) {
    std::lock_guard lock(mutex_);
    const Clock::time_point now = Clock::now();
    active_ = true;
    interrupted_ = false;
    cutDone_ = false;
    interruptAt_ = now + interrupt_after;
    cutAt_ = now + cut_after;
    if (!ensureThread()) return;
    // The thread looks again at its own time anyway; it needs waking only
    // when this call is due earlier than that.
    if (std::min(interruptAt_, cutAt_) < waitingUntil_) wake_.notify_one();
}

bool CallWatchdog::finish() {
    std::lock_guard lock(mutex_);
    active_ = false;
    return interrupted_ || cutDone_;
}

void CallWatchdog::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        const Clock::time_point now = Clock::now();
        // The actions run under the lock: finish() cannot return while one
        // is still at work on the call.
        if (active_ && !interrupted_ && now >= interruptAt_) {
            interrupted_ = true;
            if (interrupt_) interrupt_();
            continue;
        }
        if (active_ && !cutDone_ && now >= cutAt_) {
            cutDone_ = true;
            if (cut_) cut_();
            continue;
        }
        Clock::time_point next = Clock::time_point::max();
        if (active_ && !interrupted_) next = std::min(next, interruptAt_);
        if (active_ && !cutDone_) next = std::min(next, cutAt_);
        waitingUntil_ = next;
        if (next == Clock::time_point::max())
            wake_.wait(lock);
        else
            wake_.wait_until(lock, next);
        waitingUntil_ = Clock::time_point::max();
    }
}

}  // namespace odbc
