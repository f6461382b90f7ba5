/*
 * Claims names through flock() on lock files, at once or within a time limit. tryHold() makes a
 * single attempt; holdWithin() begins with it and, if the name is busy, blocks in flock() on a
 * fresh descriptor while ThreadAlarm breaks the wait with signals. holdLowestNumber() runs
 * tryHold() over numbered names until one is free. The result travels in the returned
 * InstanceLock, which owns a descriptor only if the name was obtained; failing paths close theirs
 * first.
 */
#include "platform/instance_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace platform {

namespace {

// O_NOFOLLOW refuses a symbolic link in place of the lock file, and O_CLOEXEC keeps started
// programs from inheriting the descriptor and with it the lock.
int openLockFile(const std::filesystem::path& file, std::string* error) {
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && error) *error = file.string() + ": " + std::strerror(errno);
    return fd;
}

// Empty, but it has to exist: an ignored signal would not interrupt flock(), and SIGALRM's default
// action would end the process.
void onWaitAlarm(int) {}

// Interrupts a blocking call of this thread once the time is up: a timer
// signal aimed at this thread alone (other threads of the toolkit must not
// take it), with a handler that does not restart the call.
class ThreadAlarm {
public:
    explicit ThreadAlarm(int timeout_ms) {
        struct sigaction action {};
        action.sa_handler = onWaitAlarm;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        ::sigaction(kSignal, &action, &previous_);
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, kSignal);
        ::pthread_sigmask(SIG_UNBLOCK, &set, &previousMask_);
        struct sigevent event {};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = kSignal;
        event._sigev_un._tid = ::gettid();
        armed_ = ::timer_create(CLOCK_MONOTONIC, &event, &timer_) == 0;
        // The handler and mask are already changed here, so the destructor restores them even when
        // there is no timer.
        if (!armed_) return;
        // Repeats, so a signal that came between two checks is not the only one.
        struct itimerspec spec {};
        spec.it_value.tv_sec = timeout_ms / 1000;
        // An all-zero first expiry would disarm the timer, so one nanosecond is added: 1500 ms
        // becomes 1 s and 500000001 ns.
        spec.it_value.tv_nsec = static_cast<long>(timeout_ms % 1000) * 1000000L + 1;
        // A signal that lands just before flock() is entered is lost; the next one ends the wait
        // about 50 ms later.
        spec.it_interval.tv_nsec = 50 * 1000000L;
        ::timer_settime(timer_, 0, &spec, nullptr);
    }
    ~ThreadAlarm() {
        // The timer goes first, so that it does not tick on into the restored handler.
        if (armed_) ::timer_delete(timer_);
        ::pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
        ::sigaction(kSignal, &previous_, nullptr);
    }
    ThreadAlarm(const ThreadAlarm&) = delete;
    ThreadAlarm& operator=(const ThreadAlarm&) = delete;
    bool armed() const { return armed_; }

private:
    static constexpr int kSignal = SIGALRM;
    struct sigaction previous_ {};
    sigset_t previousMask_{};
    timer_t timer_{};
    bool armed_ = false;
};

}  // namespace

InstanceLock::~InstanceLock() { release(); }

InstanceLock::InstanceLock(InstanceLock&& other) noexcept : fd_(other.fd_), outcome_(other.outcome_) {
    // The source must forget the descriptor, or its destructor would close it and let go of the
    // name.
    other.fd_ = -1;
    other.outcome_ = Outcome::Failed;
}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = other.fd_;
        outcome_ = other.outcome_;
        other.fd_ = -1;
        other.outcome_ = Outcome::Failed;
    }
    return *this;
}

void InstanceLock::release() {
    if (fd_ >= 0) ::close(fd_);  // closing lets go of the lock
    // Makes a second release() harmless. outcome_ stays as it was, so after a release only held()
    // tells the present state.
    fd_ = -1;
}

std::filesystem::path InstanceLock::lockFile(const std::filesystem::path& folder, std::string_view name) {
    return folder / (std::string(name) + ".lock");
}

InstanceLock InstanceLock::tryHold(const std::filesystem::path& folder, std::string_view name, std::string* error) {
    InstanceLock lock;
    const int fd = openLockFile(lockFile(folder, name), error);
    // A new InstanceLock already says Failed, so nothing needs setting here.
    if (fd < 0) return lock;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        lock.outcome_ = errno == EWOULDBLOCK ? Outcome::Busy : Outcome::Failed;
        if (lock.outcome_ == Outcome::Failed && error) *error = std::strerror(errno);
        ::close(fd);
        return lock;
    }
    lock.fd_ = fd;
    lock.outcome_ = Outcome::Held;
    return lock;
}

InstanceLock InstanceLock::holdWithin(const std::filesystem::path& folder, std::string_view name, int timeout_ms,
                                      std::string* error) {
    InstanceLock lock = tryHold(folder, name, error);
    if (lock.outcome_ != Outcome::Busy || timeout_ms <= 0) {
        // With no time to wait, a busy name counts as a wait that has run out.
        if (lock.outcome_ == Outcome::Busy) lock.outcome_ = Outcome::TimedOut;
        return lock;
    }
    // tryHold() closed its descriptor when it found the name busy, so the wait needs its own.
    const int fd = openLockFile(lockFile(folder, name), error);
    if (fd < 0) {
        lock.outcome_ = Outcome::Failed;
        return lock;
    }
    using Clock = std::chrono::steady_clock;
    // Taken before the alarm is armed, so the alarm's first signal finds the deadline already
    // passed. A signal from elsewhere that comes earlier only sends the loop round again.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    ThreadAlarm alarm(timeout_ms);
    if (!alarm.armed()) {
        if (error) *error = std::string("no timer for the wait: ") + std::strerror(errno);
        ::close(fd);
        lock.outcome_ = Outcome::Failed;
        return lock;
    }
    for (;;) {
        if (::flock(fd, LOCK_EX) == 0) {
            lock.fd_ = fd;
            lock.outcome_ = Outcome::Held;
            return lock;
        }
        if (errno != EINTR || Clock::now() >= deadline) break;
    }
    // The loop leaves with EINTR only past the deadline; any other errno is a real failure of
    // flock().
    lock.outcome_ = errno == EINTR ? Outcome::TimedOut : Outcome::Failed;
    if (lock.outcome_ == Outcome::Failed && error) *error = std::strerror(errno);
    ::close(fd);
    return lock;
}

std::optional<NumberedInstance> holdLowestNumber(const std::filesystem::path& folder, std::string_view base,
                                                 int max_number, std::string* error) {
    // With "app:1" and "app:2" held elsewhere, the result is number 3 with the lock on
    // "app:3.lock". A busy name moves on to the next number, while a failure ends the search at
    // once.
    for (int number = 1; number <= max_number; ++number) {
        InstanceLock lock = InstanceLock::tryHold(folder, std::string(base) + ":" + std::to_string(number), error);
        if (lock.held()) return NumberedInstance{number, std::move(lock)};
        if (lock.outcome() == InstanceLock::Outcome::Failed) return std::nullopt;
    }
    if (error) *error = "every instance number is in use";
    return std::nullopt;
}

}  // namespace platform
