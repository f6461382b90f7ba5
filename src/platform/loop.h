#pragma once
// The one event loop of the program. Everything runs on one thread; waits
// are re-entrant: runUntil() dispatches timers, posted callbacks and readable
// descriptors while it waits, and may be called again from inside any of them.

#include <cstdint>
#include <functional>

namespace platform {

using TimerId = int;  // 0 is never a valid id

class Loop {
public:
    virtual ~Loop() = default;

    // Milliseconds on a monotonic clock.
    virtual std::int64_t now() const = 0;

    // A periodic timer; it fires until killed. The callback may kill its own
    // timer. Returns a non-zero id.
    virtual TimerId startTimer(int period_ms, std::function<void()> callback) = 0;
    virtual void killTimer(TimerId id) = 0;

    // A timer that fires once and then kills itself.
    TimerId singleShot(int delay_ms, std::function<void()> callback);

    // Runs the callback soon, after the callbacks posted before it.
    virtual void post(std::function<void()> callback) = 0;

    // Calls back whenever the descriptor is readable, until unwatched.
    virtual void watch(int fd, std::function<void()> on_readable) = 0;
    virtual void unwatch(int fd) = 0;

    // Calls back whenever the descriptor is writable (a connect finished, or
    // room for queued output), until unwatched. Independent of watch().
    virtual void watchWritable(int fd, std::function<void()> on_writable) = 0;
    virtual void unwatchWritable(int fd) = 0;

    // Dispatches events until the predicate holds (true) or the time-out
    // passes (false). The predicate is checked before the first event and
    // after every event.
    virtual bool runUntil(const std::function<bool()>& predicate, int timeout_ms) = 0;

    // Dispatches events for the given time.
    void runFor(int duration_ms);

    // Waits without dispatching anything.
    virtual void sleep(int duration_ms) = 0;
};

}  // namespace platform
