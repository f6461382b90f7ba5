/*
 * Runs timers, posted calls and descriptor watches on Qt's event loop, and adds two waits that
 * process events in place. Posts queue in posted_ and are drained by one queued Qt event at a
 * time, while timers and watches call back from Qt signals. The maps own each callback and the
 * signal handlers hold weak references, so removing an entry cancels it while a call already under
 * way can finish. sleeping_ is the shared gate: while it is set, timeouts are only noted and posts
 * pile up, and sleep() releases both at its end.
 */
#include "platform/qt/qt_loop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <utility>

namespace platform {

QtLoop::QtLoop() = default;

QtLoop::~QtLoop() {
    for (auto& [id, entry] : timers_) entry.timer->stop();
}

// Steady clock, so changes to the system time do not move it; only differences between two
// readings mean anything.
std::int64_t QtLoop::now() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

TimerId QtLoop::startTimer(int period_ms, std::function<void()> callback) {
    TimerId id = nextId_++;
    TimerEntry entry;
    entry.timer = std::make_unique<QTimer>();
    entry.callback = std::make_shared<std::function<void()>>(std::move(callback));
    entry.timer->setTimerType(Qt::PreciseTimer);
    std::weak_ptr<std::function<void()>> weak = entry.callback;
    QObject::connect(entry.timer.get(), &QTimer::timeout, &context_, [this, id, weak]() {
        if (sleeping_) {
            missedDuringSleep_.insert(id);  // fires once when the sleep ends
            return;
        }
        if (auto callback = weak.lock()) (*callback)();  // kept alive through the call
    });
    // A negative period counts as 0, which fires whenever the event loop comes round.
    entry.timer->start(period_ms < 0 ? 0 : period_ms);
    timers_.emplace(id, std::move(entry));
    return id;
}

// An unknown or already killed id is ignored, so killing a timer twice does no harm.
void QtLoop::killTimer(TimerId id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    it->second.timer->stop();
    // The timer may be the one whose signal is being delivered right now.
    it->second.timer.release()->deleteLater();
    timers_.erase(it);
}

void QtLoop::post(std::function<void()> callback) {
    posted_.push_back(std::move(callback));
    schedulePostDrain();
}

void QtLoop::schedulePostDrain() {
    // At most one drain event is outstanding: three posts in a row queue a single event, and each
    // drain queues the next. During a sleep nothing is queued, because sleep() restarts the
    // draining itself.
    if (drainScheduled_ || sleeping_ || posted_.empty()) return;
    drainScheduled_ = true;
    QMetaObject::invokeMethod(
        &context_, [this] { drainOnePost(); }, Qt::QueuedConnection);
}

// One posted call per queued event, so a wait inside a posted call still
// runs the calls posted after it, in order.
void QtLoop::drainOnePost() {
    drainScheduled_ = false;
    if (sleeping_ || posted_.empty()) return;
    auto callback = std::move(posted_.front());
    posted_.pop_front();
    // Must come before the call: if the callback enters runUntil, this event is what delivers the
    // next post there.
    schedulePostDrain();
    callback();
}

void QtLoop::setWatchesEnabled(bool enabled) {
    for (auto* watches : {&watches_, &writeWatches_})
        for (auto& [fd, entry] : *watches) entry.notifier->setEnabled(enabled);
}

void QtLoop::addWatch(std::map<int, WatchEntry>& watches, int fd, bool writable, QObject* context,
                      std::function<void()> callback) {
    // A descriptor has one callback per direction. The old entry has to go first, since emplace
    // below would leave an existing one in place.
    removeWatch(watches, fd);
    WatchEntry entry;
    entry.notifier = std::make_unique<QSocketNotifier>(fd, writable ? QSocketNotifier::Write : QSocketNotifier::Read);
    entry.callback = std::make_shared<std::function<void()>>(std::move(callback));
    std::weak_ptr<std::function<void()>> weak = entry.callback;
    QObject::connect(entry.notifier.get(), &QSocketNotifier::activated, context, [weak]() {
        if (auto callback = weak.lock()) (*callback)();
    });
    watches.emplace(fd, std::move(entry));
}

void QtLoop::removeWatch(std::map<int, WatchEntry>& watches, int fd) {
    auto it = watches.find(fd);
    if (it == watches.end()) return;
    // deleteLater keeps the notifier alive until the loop gets to it, so it is silenced here
    // first.
    it->second.notifier->setEnabled(false);
    it->second.notifier.release()->deleteLater();
    watches.erase(it);
}

void QtLoop::watch(int fd, std::function<void()> on_readable) {
    addWatch(watches_, fd, false, &context_, std::move(on_readable));
}

void QtLoop::unwatch(int fd) { removeWatch(watches_, fd); }

void QtLoop::watchWritable(int fd, std::function<void()> on_writable) {
    addWatch(writeWatches_, fd, true, &context_, std::move(on_writable));
}

void QtLoop::unwatchWritable(int fd) { removeWatch(writeWatches_, fd); }

// The predicate is tested before the time, so it is tested at least once, and a timeout of zero or
// less tests it without processing any event.
bool QtLoop::runUntil(const std::function<bool()>& predicate, int timeout_ms) {
    QElapsedTimer elapsed;
    elapsed.start();
    const qint64 limit = timeout_ms < 0 ? 0 : timeout_ms;
    // Wakes a blocking processEvents by the deadline. Timers may fire a
    // little early, so it is armed again with what is left after each event.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    for (;;) {
        if (predicate()) return true;
        const qint64 left = limit - elapsed.elapsed();
        if (left <= 0) return false;
        wake.start(static_cast<int>(left));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

void QtLoop::sleep(int duration_ms) {
    // A sleep started within a sleep returns at once; the outer one keeps its own length.
    if (duration_ms <= 0 || sleeping_) return;
    sleeping_ = true;
    setWatchesEnabled(false);
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    // Paint and window-system events go on; operator input waits in the
    // queue, and the program's own timers and posts are held back above.
    for (qint64 left = duration_ms; left > 0; left = duration_ms - elapsed.elapsed()) {
        wake.start(static_cast<int>(left));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers |
                                        QEventLoop::WaitForMoreEvents);
    }
    // Cleared before the posts below, or schedulePostDrain would refuse to queue them.
    sleeping_ = false;
    setWatchesEnabled(true);
    // The set holds an id once however often it elapsed: a 100 ms timer in a 1000 ms sleep runs
    // one time afterwards. Timers killed meanwhile are skipped, and the weak reference covers a
    // kill between this post and its delivery.
    for (TimerId id : std::exchange(missedDuringSleep_, {})) {
        auto it = timers_.find(id);
        if (it == timers_.end()) continue;
        std::weak_ptr<std::function<void()>> weak = it->second.callback;
        post([weak] {
            if (auto callback = weak.lock()) (*callback)();
        });
    }
    // Needed when no timer was missed: posts made during the sleep have no drain event of their
    // own.
    schedulePostDrain();
}

}  // namespace platform
