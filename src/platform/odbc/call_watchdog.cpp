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
    const std::int64_t interrupt_at = started_ns + late + interrupt_after.count() * 1'000'000;
    const std::int64_t cut_at = started_ns + late + cut_after.count() * 1'000'000;
    interruptAt_ns_.store(interrupt_at, std::memory_order_relaxed);
    cutAt_ns_.store(cut_at, std::memory_order_relaxed);
    call_.fetch_add(1);  // odd: under way; the deadlines go with it
    if (!ensureThread()) return;
    // The thread looks again at its own time anyway; it needs waking only
    // when this call is due earlier than that.
    if (std::min(interrupt_at, cut_at) < wakeAt_ns_.load()) {
        std::lock_guard lock(mutex_);
        wake_.notify_one();
    }
}

bool CallWatchdog::finish() {
    const std::uint64_t call = call_.fetch_add(1);  // even again
    // A step at work on this call holds the mutex until it is done.
    if (acting_.load() == call) {
        std::lock_guard lock(mutex_);
    }
    return interrupted_.load() == call || cutDone_.load() == call;
}

void CallWatchdog::act(std::uint64_t call, const Action& action, std::atomic<std::uint64_t>& done) {
    // Either finish() sees acting_ and waits, or this sees the call ended.
    acting_.store(call);
    if (call_.load() == call) {
        done.store(call);
        if (action) action();
    }
    acting_.store(0);
}

void CallWatchdog::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        const std::uint64_t call = call_.load();
        std::int64_t next = kNever;
        if (call % 2 == 1) {
            const std::int64_t interrupt_at = interruptAt_ns_.load(std::memory_order_relaxed);
            const std::int64_t cut_at = cutAt_ns_.load(std::memory_order_relaxed);
            if (call_.load() != call) continue;  // its deadlines may be another call's
            const std::int64_t now = now_ns();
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
        // Either start() sees this and wakes the thread, or the thread sees
        // the call that started meanwhile.
        wakeAt_ns_.store(next);
        if (call_.load() != call) continue;
        if (next == kNever)
            wake_.wait(lock);
        else
            wake_.wait_for(lock, std::chrono::nanoseconds(std::max<std::int64_t>(next - now_ns(), 0)));
    }
}

}  // namespace odbc
