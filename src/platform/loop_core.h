#pragma once
// Timer, posted-callback and descriptor bookkeeping shared by the loops that
// run without a toolkit (virtual time for tests, poll(2) for headless tools).
// A subclass supplies the clock and the way to wait.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <poll.h>

#include "platform/loop.h"

namespace platform {

class LoopCore : public Loop {
public:
    TimerId startTimer(int period_ms, std::function<void()> callback) override;
    void killTimer(TimerId id) override;
    void post(std::function<void()> callback) override;
    void watch(int fd, std::function<void()> on_readable) override;
    void unwatch(int fd) override;
    void watchWritable(int fd, std::function<void()> on_writable) override;
    void unwatchWritable(int fd) override;
    bool runUntil(const std::function<bool()>& predicate, int timeout_ms) override;

    std::size_t activeTimerCount() const { return timers_.size(); }

protected:
    struct ReadyDescriptor {
        int fd = -1;
        bool writable = false;  // else readable (or hung up)
    };
    // Waits at most wait_ms (0: only looks) for watched descriptors and
    // adds every one that is ready to `ready`. May move the clock.
    virtual void waitForDescriptors(std::int64_t wait_ms, std::vector<ReadyDescriptor>& ready) = 0;
    // Called when nothing is ready and the next event lies wait_ms ahead.
    virtual void idleUntil(std::int64_t wait_ms) = 0;

    bool hasDescriptors() const { return !watches_.empty() || !writeWatches_.empty(); }
    // The poll(2) set of every watched descriptor (kept, and made again
    // only when a watch changed, so a poll allocates nothing), and the ready
    // ones in it after a poll, added to `ready`.
    std::vector<pollfd>& pollSet();
    static void addReady(const std::vector<pollfd>& polled, std::vector<ReadyDescriptor>& ready);

private:
    struct Timer {
        int period_ms = 0;
        std::int64_t due = 0;
        std::function<void()> callback;
    };

    // Runs one ready event; false when none was ready. Due timers and ready
    // descriptors take turns, so neither a flood of input nor a busy timer
    // starves the other; descriptors found ready by one poll are all served
    // before the next poll.
    bool dispatchOne();
    TimerId dueTimer() const;
    void runTimer(TimerId id);
    void dispatchDescriptor(const ReadyDescriptor& ready);
    void forget(int fd, bool writable);
    std::int64_t nextTimerDue() const;
    // Replaces the served descriptors with what a wait finds ready.
    void findReady(std::int64_t wait_ms);
    bool anyReady() const { return readyNext_ < ready_.size(); }

    TimerId nextId_ = 1;
    std::map<TimerId, std::shared_ptr<Timer>> timers_;
    std::deque<std::function<void()>> posted_;
    std::map<int, std::shared_ptr<std::function<void()>>> watches_;
    std::map<int, std::shared_ptr<std::function<void()>>> writeWatches_;
    // Found ready by the last poll; those before readyNext_ are served.
    std::vector<ReadyDescriptor> ready_;
    std::size_t readyNext_ = 0;
    std::vector<pollfd> pollFds_;
    bool pollFdsStale_ = true;
    bool timerTurn_ = false;
};

}  // namespace platform
