#include "platform/test/virtual_loop.h"

#include <poll.h>

#include <vector>

namespace platform {

void VirtualLoop::sleep(int duration_ms) {
    if (duration_ms > 0) now_ += duration_ms;
}

std::vector<LoopCore::ReadyDescriptor> VirtualLoop::waitForDescriptors(std::int64_t wait_ms) {
    std::vector<pollfd> fds = pollSet();
    const int real_wait_ms = wait_ms > 0 && !fds.empty() ? settle_ms_ : 0;
    if (::poll(fds.data(), fds.size(), real_wait_ms) > 0) {
        std::vector<ReadyDescriptor> ready = allReady(fds);
        if (!ready.empty()) return ready;
    }
    now_ += wait_ms;
    return {};
}

void VirtualLoop::idleUntil(std::int64_t wait_ms) { now_ += wait_ms; }

}  // namespace platform
