#include "platform/loop_core.h"

#include <algorithm>
#include <limits>

namespace platform {

TimerId LoopCore::startTimer(int period_ms, std::function<void()> callback) {
    auto timer = std::make_shared<Timer>();
    timer->period_ms = std::max(period_ms, 0);
    timer->due = now() + timer->period_ms;
    timer->callback = std::move(callback);
    TimerId id = nextId_++;
    if (nextId_ <= 0) nextId_ = 1;
    timers_[id] = std::move(timer);
    return id;
}

void LoopCore::killTimer(TimerId id) { timers_.erase(id); }

void LoopCore::post(std::function<void()> callback) { posted_.push_back(std::move(callback)); }

void LoopCore::watch(int fd, std::function<void()> on_readable) {
    watches_[fd] = std::make_shared<std::function<void()>>(std::move(on_readable));
    pollFdsStale_ = true;
}

void LoopCore::unwatch(int fd) {
    watches_.erase(fd);
    pollFdsStale_ = true;
    forget(fd, false);
}

void LoopCore::watchWritable(int fd, std::function<void()> on_writable) {
    writeWatches_[fd] = std::make_shared<std::function<void()>>(std::move(on_writable));
    pollFdsStale_ = true;
}

void LoopCore::unwatchWritable(int fd) {
    writeWatches_.erase(fd);
    pollFdsStale_ = true;
    forget(fd, true);
}

void LoopCore::forget(int fd, bool writable) {
    // A descriptor number may be reused at once: a readiness seen for the old
    // one must not reach the new one.
    const auto unserved = ready_.begin() + static_cast<std::ptrdiff_t>(readyNext_);
    ready_.erase(std::remove_if(unserved, ready_.end(),
                                [&](const ReadyDescriptor& r) { return r.fd == fd && r.writable == writable; }),
                 ready_.end());
}

[[gnu::hot]] std::vector<pollfd>& LoopCore::pollSet() {
    std::vector<pollfd>& fds = pollFds_;
    if (!pollFdsStale_) {
        for (pollfd& p : fds) p.revents = 0;
        return fds;
    }
    pollFdsStale_ = false;
    fds.clear();
    for (const auto& entry : watches_) fds.push_back(pollfd{entry.first, POLLIN, 0});
    for (const auto& entry : writeWatches_) {
        auto it = std::find_if(fds.begin(), fds.end(), [&](const pollfd& p) { return p.fd == entry.first; });
        if (it != fds.end())
            it->events |= POLLOUT;
        else
            fds.push_back(pollfd{entry.first, POLLOUT, 0});
    }
    return fds;
}

[[gnu::hot]] void LoopCore::addReady(const std::vector<pollfd>& polled, std::vector<ReadyDescriptor>& ready) {
    for (const pollfd& p : polled) {
        if (p.revents == 0) continue;
        // A hang-up or error wakes a reader, which then sees end of file;
        // a writer (a connect under way) learns the error the same way.
        const short trouble = POLLHUP | POLLERR | POLLNVAL;
        if ((p.events & POLLIN) && (p.revents & (POLLIN | trouble))) ready.push_back({p.fd, false});
        if ((p.events & POLLOUT) && (p.revents & (POLLOUT | trouble))) ready.push_back({p.fd, true});
    }
}

[[gnu::hot]] void LoopCore::findReady(std::int64_t wait_ms) {
    ready_.clear();
    readyNext_ = 0;
    waitForDescriptors(wait_ms, ready_);
}

[[gnu::hot]] void LoopCore::dispatchDescriptor(const ReadyDescriptor& ready) {
    auto& watches = ready.writable ? writeWatches_ : watches_;
    auto it = watches.find(ready.fd);
    if (it == watches.end()) return;
    auto callback = it->second;  // survives an unwatch inside the call
    (*callback)();
}

std::int64_t LoopCore::nextTimerDue() const {
    std::int64_t due = std::numeric_limits<std::int64_t>::max();
    for (const auto& [id, timer] : timers_) due = std::min(due, timer->due);
    return due;
}

[[gnu::hot]] TimerId LoopCore::dueTimer() const {
    if (timers_.empty()) return 0;
    const std::int64_t t = now();
    // Earliest due first; equal due times in the order the timers were started.
    TimerId chosen = 0;
    std::int64_t chosen_due = std::numeric_limits<std::int64_t>::max();
    for (const auto& [id, timer] : timers_) {
        if (timer->due <= t && timer->due < chosen_due) {
            chosen = id;
            chosen_due = timer->due;
        }
    }
    return chosen;
}

void LoopCore::runTimer(TimerId id) {
    auto timer = timers_[id];  // survives a killTimer inside the call
    // The next tick counts from now: ticks missed during a long handler do
    // not pile up.
    timer->due = now() + std::max(timer->period_ms, 1);
    timer->callback();
}

[[gnu::hot]] bool LoopCore::dispatchOne() {
    // Posted callbacks first: they continue work already under way.
    if (!posted_.empty()) {
        auto callback = std::move(posted_.front());
        posted_.pop_front();
        if (callback) callback();
        return true;
    }
    if (!anyReady() && hasDescriptors()) findReady(0);
    const TimerId timer = dueTimer();
    if (timer != 0 && (timerTurn_ || !anyReady())) {
        timerTurn_ = false;
        runTimer(timer);
        return true;
    }
    if (anyReady()) {
        const ReadyDescriptor next = ready_[readyNext_++];
        timerTurn_ = true;
        dispatchDescriptor(next);
        return true;
    }
    return false;
}

[[gnu::hot]] bool LoopCore::runUntil(const std::function<bool()>& predicate, int timeout_ms) {
    // The predicate is asked once after every event or wait, and the clock
    // read only while it still asks for more.
    if (predicate()) return true;
    const std::int64_t deadline = now() + std::max(timeout_ms, 0);
    for (;;) {
        if (dispatchOne()) {
            if (predicate()) return true;
            // Events that keep coming never hold a wait past its deadline.
            if (now() > deadline) return false;
            continue;
        }
        const std::int64_t t = now();
        if (t >= deadline) return false;
        const std::int64_t wake = std::min(deadline, nextTimerDue());
        const std::int64_t wait = std::max<std::int64_t>(wake - t, 0);
        // Either wait may move the clock; look again after it.
        if (hasDescriptors())
            findReady(wait);
        else
            idleUntil(wait);
        if (predicate()) return true;
    }
}

}  // namespace platform
