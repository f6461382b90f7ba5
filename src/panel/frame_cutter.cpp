/*
 * Scans the buffer with an offset that counts rejected bytes, asking the length rule at each start
 * byte. A cut restarts the scan at the front; a wait ends it.
 */
#include "panel/frame_cutter.h"

namespace {

// A buffer that once held a burst is given back when little is left.
constexpr std::size_t kKeptCapacity = 4096;
constexpr std::size_t kSmallRest = 1024;

}  // namespace

void CutFrames(std::vector<std::uint8_t>& buffer, const std::vector<std::uint8_t>& chunk, std::uint8_t start_byte,
               const FrameLengthRule& length_of, const FrameHandler& handle) {
    buffer.insert(buffer.end(), chunk.begin(), chunk.end());
    std::size_t skip = 0;
    while (skip < buffer.size()) {
        const std::uint8_t* at = buffer.data() + skip;
        const std::size_t available = buffer.size() - skip;
        if (at[0] != start_byte) {
            ++skip;
            continue;
        }
        const int n = length_of(at, available);
        if (n < 0) break;
        // With 5 bytes present, an answer of 8 rejects this start byte; only a negative answer
        // waits.
        if (n == 0 || static_cast<std::size_t>(n) > available) {
            ++skip;
            continue;
        }
        std::vector<std::uint8_t> frame(at, at + n);
        buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(skip) + n);
        // Reset before the handler, which may re-enter and change the buffer this offset indexes.
        skip = 0;
        handle(frame);
    }
    buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(skip));
    if (buffer.capacity() > kKeptCapacity && buffer.size() < kSmallRest) buffer.shrink_to_fit();
}
