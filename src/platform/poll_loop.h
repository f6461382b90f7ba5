#pragma once
// The loop of headless tools: real monotonic time, descriptors through poll(2).

#include "platform/loop_core.h"

namespace platform {

class PollLoop : public LoopCore {
public:
    std::int64_t now() const override;
    void sleep(int duration_ms) override;

protected:
    void waitForDescriptors(std::int64_t wait_ms, std::vector<ReadyDescriptor>& ready) override;
    void idleUntil(std::int64_t wait_ms) override;
};

}  // namespace platform
