#include "platform/odbc/call_watchdog.h"

#include <time.h>

#include <algorithm>
#include <system_error>

namespace odbc {

namespace {

constexpr std::int64_t kNever = INT64_MAX;

std::int64_t coarseResolution_ns() {
    timespec t{};
    ::clock_getres(CLOCK_MONOTONIC_COARSE, &t);
    return std::max<std::int64_t>(static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec, 1);
}

}  // namespace

const std::int64_t CallWatchdog::kResolution_ns = coarseResolution_ns();

CallWatchdog::CallWatchdog(Action interrupt, Action cut) : interrupt_(std::move(interrupt)), cut_(std::move(cut)) {}

CallWatchdog::~CallWatchdog() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

bool CallWatchdog::startThread() {
    std::lock_guard lock(mutex_);
    if (thread_.joinable()) return true;
    if (threadFailed_) return false;
    try {
        thread_ = std::thread(&CallWatchdog::run, this);
    } catch (const std::system_error&) {
        // Without a thread the driver's own time-out is all there is.
        threadFailed_ = true;
        return false;
    }
    threadStarted_.store(true, std::memory_order_release);
    return true;
}

void CallWatchdog::start(std::int64_t started_ns, std::chrono::milliseconds interrupt_after,
                         std::chrono::milliseconds cut_after) {
    // The clock may lag a tick behind: a step is due a tick later, never early.
    const std::int64_t late = resolution_ns();
    const std::int64_t interrupt_ns = interrupt_after.count() * 1'000'000;
    const std::int64_t cut_ns = cut_after.count() * 1'000'000;
    interruptAt_ns_.store(started_ns + late + interrupt_ns, std::memory_order_relaxed);
    cutAt_ns_.store(started_ns + late + cut_ns, std::memory_order_relaxed);
    ++calls_;  // odd: under way; the deadlines go with it
    call_.store(calls_, std::memory_order_release);
    if (!ensureThread()) return;
    const std::int64_t shortest = std::min(interrupt_ns, cut_ns);
    if (shortest < shortestSeen_ns_) {
        // The thread may be asleep for longer than this call may run.
        shortestSeen_ns_ = shortest;
        {
            std::lock_guard lock(mutex_);
            shortest_ns_ = shortest;
        }
        wake_.notify_one();
    }
}

bool CallWatchdog::finish() {
    ++calls_;  // even again
    const std::uint64_t was = call_.exchange(calls_);
    if ((was & kClaimed) == 0) return false;
    // A step took the call in hand; it holds the mutex until it is done.
    std::lock_guard lock(mutex_);
    return true;
}

void CallWatchdog::act(std::uint64_t call, const Action& action, std::atomic<std::uint64_t>& done) {
    // The step claims the call while it is under way, or finish() has ended
    // it first: never both.
    std::uint64_t expected = call;
    if (!call_.compare_exchange_strong(expected, call | kClaimed) && expected != (call | kClaimed)) return;
    done.store(call);
    if (action) action();
}

void CallWatchdog::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        // The clock is read before the count: a call whose start this does
        // not see yet is due no sooner than the shortest delay from now.
        const std::int64_t now = now_ns();
        const std::uint64_t call = call_.load(std::memory_order_acquire) & ~kClaimed;
        std::int64_t next = shortest_ns_ == kNever ? kNever : now + shortest_ns_;
        if (call % 2 == 1) {
            const std::int64_t interrupt_at = interruptAt_ns_.load(std::memory_order_acquire);
            const std::int64_t cut_at = cutAt_ns_.load(std::memory_order_acquire);
            if ((call_.load(std::memory_order_relaxed) & ~kClaimed) != call) continue;  // another call's deadlines
            if (interrupted_.load() != call) {
                if (now >= interrupt_at) {
                    act(call, interrupt_, interrupted_);
                    continue;
                }
                next = std::min(next, interrupt_at);
            }
            if (cutDone_.load() != call) {
                if (now >= cut_at) {
                    act(call, cut_, cutDone_);
                    continue;
                }
                next = std::min(next, cut_at);
            }
        }
        if (next == kNever)
            wake_.wait(lock);
        else
            wake_.wait_for(lock, std::chrono::nanoseconds(std::max<std::int64_t>(next - now_ns(), 0)));
    }
}

}  // namespace odbc
