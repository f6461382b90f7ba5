#pragma once
// Ends a driver call that outlives its time-out. The program waits on every
// driver call, so nothing on its own thread can end a stalled one: this
// watchdog does, from a thread of its own, in two steps. At the first
// deadline it interrupts (a driver that can stop its own statement), at the
// second it cuts the link (a server that no longer answers at all).
//
// A step runs only while the call it was armed for is still under way, and
// finish() waits for a running step to return, so a step never meets a
// statement the program has moved on from. Steps must not block.
//
// Every driver call passes through start() and finish(), so they take no
// lock and cost one atomic exchange between them: start() never wakes the
// thread. While no call is under way the thread looks again every shortest
// time-out it was given, so a call that starts meanwhile is due no sooner
// than it looks; it is woken only when a call brings a shorter one. Times
// are on the coarse monotonic clock, which is cheap to read; deadlines are
// set one tick of it late, so a call is never ended before its time-out.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include <time.h>

namespace odbc {

class CallWatchdog {
public:
    using Action = std::function<void()>;

    CallWatchdog(Action interrupt, Action cut);
    ~CallWatchdog();
    CallWatchdog(const CallWatchdog&) = delete;
    CallWatchdog& operator=(const CallWatchdog&) = delete;

    // The coarse monotonic clock, in ns, and how far it may lag behind.
    static std::int64_t now_ns() {
        timespec t{};
        ::clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
        return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
    }
    static std::int64_t resolution_ns() { return kResolution_ns; }

    // Marks the start of one call, which began at started_ns (now_ns());
    // the steps are due this long after it. One call at a time.
    void start(std::int64_t started_ns, std::chrono::milliseconds interrupt_after, std::chrono::milliseconds cut_after);
    // Marks its end; true when a step acted on it.
    bool finish();

private:
    static const std::int64_t kResolution_ns;
    // Set in call_ by the thread when a step takes the call in hand.
    static constexpr std::uint64_t kClaimed = std::uint64_t{1} << 63;

    void run();
    bool ensureThread() { return threadStarted_.load(std::memory_order_acquire) || startThread(); }
    bool startThread();
    // Runs a step for the call unless it has ended meanwhile.
    void act(std::uint64_t call, const Action& action, std::atomic<std::uint64_t>& done);

    Action interrupt_;
    Action cut_;
    // The count of starts and finishes: odd while a call is under way (only
    // start() and finish() move it on), with kClaimed once a step acts.
    std::atomic<std::uint64_t> call_{0};
    std::uint64_t calls_ = 0;  // call_ without the mark, kept by start() and finish()
    std::atomic<std::int64_t> interruptAt_ns_{0};
    std::atomic<std::int64_t> cutAt_ns_{0};
    // The last calls each step acted on.
    std::atomic<std::uint64_t> interrupted_{0};
    std::atomic<std::uint64_t> cutDone_{0};
    std::atomic<bool> threadStarted_{false};
    // The shortest step delay given so far, as start() knows it.
    std::int64_t shortestSeen_ns_ = INT64_MAX;

    // The thread holds the mutex except while it sleeps, so finish() waits
    // on it for a running step.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
    std::int64_t shortest_ns_ = INT64_MAX;  // shortestSeen_ns_, under the mutex, for the thread
    bool threadFailed_ = false;
    bool stopping_ = false;
};

}  // namespace odbc
