#include "platform/poll_loop.h"

#include <poll.h>

#include <chrono>
#include <climits>
#include <thread>
#include <vector>

namespace platform {

std::int64_t PollLoop::now() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void PollLoop::sleep(int duration_ms) {
    if (duration_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(duration_ms));
}

void PollLoop::waitForDescriptors(std::int64_t wait_ms, std::vector<ReadyDescriptor>& ready) {
    std::vector<pollfd>& fds = pollSet();
    const int timeout = wait_ms > INT_MAX ? INT_MAX : static_cast<int>(wait_ms);
    if (::poll(fds.data(), fds.size(), timeout) > 0) addReady(fds, ready);
}

void PollLoop::idleUntil(std::int64_t wait_ms) { sleep(static_cast<int>(wait_ms > INT_MAX ? INT_MAX : wait_ms)); }

}  // namespace platform
