#include "platform/poll_loop.h"

#include <poll.h>
#include <time.h>

#include <chrono>
#include <climits>
#include <thread>
#include <vector>

namespace platform {

[[gnu::hot]] std::int64_t PollLoop::now() const {
    // The steady clock's own source, read directly: one call fewer on a
    // path that runs after every event.
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
}

void PollLoop::sleep(int duration_ms) {
    if (duration_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(duration_ms));
}

[[gnu::hot]] void PollLoop::waitForDescriptors(std::int64_t wait_ms, std::vector<ReadyDescriptor>& ready) {
    std::vector<pollfd>& fds = pollSet();
    const int timeout = wait_ms > INT_MAX ? INT_MAX : static_cast<int>(wait_ms);
    if (::poll(fds.data(), fds.size(), timeout) > 0) addReady(fds, ready);
}

void PollLoop::idleUntil(std::int64_t wait_ms) { sleep(static_cast<int>(wait_ms > INT_MAX ? INT_MAX : wait_ms)); }

}  // namespace platform
