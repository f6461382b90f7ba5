#pragma once
// The loop of tests: virtual time that jumps to the next due timer when
// nothing else is ready, so long waits take no real time and timers fire in
// a fixed order. Watched descriptors are looked at without waiting.

#include "platform/loop_core.h"

namespace platform {

class VirtualLoop : public LoopCore {
public:
    explicit VirtualLoop(std::int64_t start_ms = 1'000'000) : now_(start_ms) {}

    std::int64_t now() const override { return now_; }
    // Moves the clock without dispatching anything.
    void sleep(int duration_ms) override;
    // Moves the clock by the given time, dispatching what falls due.
    void advance(int duration_ms) { runFor(duration_ms); }
    // Real descriptors (a pseudo-terminal pair) hand bytes over through the
    // kernel a moment after they were written: before the clock jumps, the
    // loop waits up to this long in real time for one to become ready
    // (0: it only looks).
    void setDescriptorSettle(int real_ms) { settle_ms_ = real_ms > 0 ? real_ms : 0; }

protected:
    void waitForDescriptors(std::int64_t wait_ms, std::vector<ReadyDescriptor>& ready) override;
    void idleUntil(std::int64_t wait_ms) override;

private:
    std::int64_t now_;
    int settle_ms_ = 0;
};

}  // namespace platform
