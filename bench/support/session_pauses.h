#pragma once
// The pauses the panel session must make on the line, as the critical path
// of a transfer counts them (LineTimeline::PauseRule).

#include "line_timeline.h"

namespace bench {

// Before each memory read of a panel of large blocks (a 0x3E request for a
// range) the session pauses 140 ms; the whole-memory request (address 0)
// has none. "Delay After Ack" is not set in the benchmarks, so the block
// download has no pause.
inline double SessionPauseBefore(LineTimeline::Side sender, const platform::Bytes& frame) {
    constexpr std::uint8_t kVariableUploadRequest = 0x3E;
    constexpr double kPauseBeforeRead_ms = 140;
    if (sender != LineTimeline::Program || frame.size() < 4 || frame[1] != kVariableUploadRequest) return 0;
    const unsigned address = frame[2] | (static_cast<unsigned>(frame[3]) << 8);
    return address != 0 ? kPauseBeforeRead_ms : 0;
}

}  // namespace bench
