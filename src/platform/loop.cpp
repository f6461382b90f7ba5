/*
 * Builds the one-shot timer and the fixed-length wait from Loop's virtual calls.
 */
#include "platform/loop.h"

#include <memory>

namespace platform {

TimerId Loop::singleShot(int delay_ms, std::function<void()> callback) {
    // Shared with the callback, which is built before startTimer() returns the id.
    auto id = std::make_shared<TimerId>(0);
    *id = startTimer(delay_ms, [this, id, callback = std::move(callback)]() {
        // Killed before the call, so a callback that runs the loop again cannot fire a second
        // time.
        killTimer(*id);
        callback();
    });
    return *id;
}

void Loop::runFor(int duration_ms) {
    runUntil([] { return false; }, duration_ms);
}

}  // namespace platform
