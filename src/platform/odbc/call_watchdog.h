#pragma once
// Ends a driver call that outlives its time-out. The program waits on every
// driver call, so nothing on its own thread can end a stalled one: this
// watchdog does, from a thread of its own, in two steps. At the first
// deadline it interrupts (a driver that can stop its own statement), at the
// second it cuts the link (a server that no longer answers at all).
//
// An action runs only while the call it was armed for is still under way,
// and finish() waits for a running action to return, so an action never
// meets a statement the program has moved on from. Actions must not block.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace odbc {

class CallWatchdog {
public:
    using Clock = std::chrono::steady_clock;
    using Action = std::function<void()>;

    CallWatchdog(Action interrupt, Action cut);
    ~CallWatchdog();
    CallWatchdog(const CallWatchdog&) = delete;
    CallWatchdog& operator=(const CallWatchdog&) = delete;

    // Marks the start of one call; the steps are due this long from now.
    void start(std::chrono::milliseconds interrupt_after, std::chrono::milliseconds cut_after);
    // Marks its end; true when a step acted on it.
    bool finish();

private:
    void run();
    bool ensureThread();

    Action interrupt_;
    Action cut_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
    bool threadFailed_ = false;
    bool stopping_ = false;
    bool active_ = false;
    bool interrupted_ = false;
    bool cutDone_ = false;
    Clock::time_point interruptAt_{};
    Clock::time_point cutAt_{};
    // When the thread will look again; max while it waits for a call.
    Clock::time_point waitingUntil_ = Clock::time_point::max();
};

}  // namespace odbc
