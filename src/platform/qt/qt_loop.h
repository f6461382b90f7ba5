#pragma once
// The loop of the real program, on Qt's event loop: QTimer for timers,
// queued calls for posts, QSocketNotifier for descriptors and processEvents
// for the re-entrant waits. sleep() runs none of the program's handlers
// (timers, descriptors, posts, operator input) but lets the windows paint.

#include <QObject>

#include <deque>
#include <map>
#include <memory>
#include <set>

#include "platform/loop.h"

class QTimer;
class QSocketNotifier;

namespace platform {

class QtLoop : public Loop {
public:
    QtLoop();
    ~QtLoop() override;

    std::int64_t now() const override;
    TimerId startTimer(int period_ms, std::function<void()> callback) override;
    void killTimer(TimerId id) override;
    void post(std::function<void()> callback) override;
    void watch(int fd, std::function<void()> on_readable) override;
    void unwatch(int fd) override;
    void watchWritable(int fd, std::function<void()> on_writable) override;
    void unwatchWritable(int fd) override;
    bool runUntil(const std::function<bool()>& predicate, int timeout_ms) override;
    void sleep(int duration_ms) override;

private:
    void drainOnePost();
    void schedulePostDrain();
    void setWatchesEnabled(bool enabled);

    struct TimerEntry {
        std::unique_ptr<QTimer> timer;
        std::shared_ptr<std::function<void()>> callback;
    };
    struct WatchEntry {
        std::unique_ptr<QSocketNotifier> notifier;
        std::shared_ptr<std::function<void()>> callback;
    };
    QObject context_;  // receiver of posted calls; they die with the loop
    TimerId nextId_ = 1;
    static void addWatch(std::map<int, WatchEntry>& watches, int fd, bool writable, QObject* context,
                         std::function<void()> callback);
    static void removeWatch(std::map<int, WatchEntry>& watches, int fd);

    std::map<TimerId, TimerEntry> timers_;
    std::deque<std::function<void()>> posted_;
    bool drainScheduled_ = false;
    bool sleeping_ = false;
    std::set<TimerId> missedDuringSleep_;
    std::map<int, WatchEntry> watches_;
    std::map<int, WatchEntry> writeWatches_;
};

}  // namespace platform
