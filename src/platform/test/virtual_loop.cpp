/*
 * Keeps time as a plain counter, so waiting for a timer adds the wait to the clock instead of
 * sleeping.
 */
#include "platform/test/virtual_loop.h"

#include <poll.h>

#include <vector>

namespace platform {

void VirtualLoop::sleep(int duration_ms) {
    if (duration_ms > 0) now_ += duration_ms;
}

void VirtualLoop::waitForDescriptors(std::int64_t wait_ms, std::vector<ReadyDescriptor>& ready) {
    std::vector<pollfd>& fds = pollSet();
    const int real_wait_ms = wait_ms > 0 && !fds.empty() ? settle_ms_ : 0;
    const std::size_t before = ready.size();
    if (::poll(fds.data(), fds.size(), real_wait_ms) > 0) addReady(fds, ready);
    // A ready descriptor holds the clock still, so its bytes are handled before time jumps ahead.
    if (ready.size() == before) now_ += wait_ms;
}

void VirtualLoop::idleUntil(std::int64_t wait_ms) { now_ += wait_ms; }

}  // namespace platform
