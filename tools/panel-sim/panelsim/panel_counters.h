#pragma once
// What the simulated panel saw and did on its line, for tests to check.

#include <array>
#include <cstdint>

namespace panelsim {

struct PanelCounters {
    std::uint64_t bytesReceived = 0;
    std::uint64_t bytesDiscarded = 0;  // received bytes that were no frame
    std::uint64_t framesSeen = 0;      // good frames cut from the line
    std::uint64_t framesLost = 0;      // of those, not heard (dropped or dead line)
    std::uint64_t framesIgnored = 0;   // heard, but nothing to answer (no session, unknown)
    std::uint64_t framesSent = 0;      // written to the line
    std::uint64_t bytesSent = 0;
    std::uint64_t framesDropped = 0;   // to the program, lost by a fault
    std::uint64_t framesSilenced = 0;  // to the program, not sent on a dead line
    std::uint64_t framesDamaged = 0;   // to the program, sent damaged
    std::uint64_t resends = 0;         // frames sent again for want of an acknowledge
    std::uint64_t givenUp = 0;         // transfers abandoned for want of an acknowledge
    std::uint64_t loginsAccepted = 0;
    std::uint64_t loginsRefused = 0;
    std::array<std::uint32_t, 256> seenByOpcode{};  // heard frames
    std::array<std::uint32_t, 256> sentByOpcode{};
};

}  // namespace panelsim
