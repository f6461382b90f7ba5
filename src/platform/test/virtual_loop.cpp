#include "platform/test/virtual_loop.h"

#include <poll.h>

#include <vector>

namespace platform {

void VirtualLoop::sleep(int duration_ms) {
    if (duration_ms > 0) now_ += duration_ms;
}

int VirtualLoop::waitForDescriptor(std::int64_t wait_ms) {
    std::vector<pollfd> fds;
    forEachDescriptor([&fds](int fd) { fds.push_back(pollfd{fd, POLLIN, 0}); });
    if (::poll(fds.data(), fds.size(), 0) > 0) {
        for (const pollfd& p : fds)
            if (p.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) return p.fd;
    }
    now_ += wait_ms;
    return -1;
}

void VirtualLoop::idleUntil(std::int64_t wait_ms) { now_ += wait_ms; }

}  // namespace platform
