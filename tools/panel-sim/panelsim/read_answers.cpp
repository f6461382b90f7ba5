/*
 * Cuts a memory read into ready-built answer frames, queued in address order for the caller to
 * send. Both functions stop early, with the frames made so far, once the next start address lies
 * outside the memory or cannot be expressed in the address form allowed; a start outside gives an
 * empty queue.
 */
#include "panelsim/read_answers.h"

#include <algorithm>

namespace panelsim {

namespace {

constexpr std::uint32_t kExtendedMarker = 0xFFFF;
constexpr std::uint32_t kMaxCountedData = 176;
constexpr std::uint32_t kMaxExtendedData = 172;  // the length byte also counts the 4 address bytes

}  // namespace

std::deque<Bytes> blockReadFrames(PanelMemory& memory, std::uint32_t address, std::uint32_t blocks) {
    std::deque<Bytes> frames;
    for (std::uint32_t i = 0; i < blocks; ++i) {
        const std::uint64_t at = std::uint64_t{address} + 8u * i;
        // Only the block's start is tested. In a memory of 0xFFFF bytes the block at 0xFFF8 is
        // still sent, its eighth byte read as 0.
        if (at > 0xFFFF || at >= memory.size()) break;
        Bytes payload;
        appendLe16(payload, static_cast<std::uint32_t>(at));
        const Bytes data = memory.read(static_cast<std::uint32_t>(at), 8);
        payload.insert(payload.end(), data.begin(), data.end());
        frames.push_back(buildFrame(op::BlockData, payload));
    }
    return frames;
}

std::deque<Bytes> variableReadFrames(PanelMemory& memory, std::uint32_t address, std::uint32_t count,
                                     std::uint8_t block_size, bool extended_addressing) {
    std::deque<Bytes> frames;
    std::uint64_t offset = 0;
    while (offset < count) {
        const std::uint64_t at = std::uint64_t{address} + offset;
        if (at >= memory.size()) break;
        // Below the marker the short form; from it on only with extended addressing.
        const bool extended = at >= kExtendedMarker;
        if (extended && !extended_addressing) break;
        const std::uint32_t limit = extended ? kMaxExtendedData : kMaxCountedData;
        // With block size 0 and a count of 400 in the short form, the frames carry 176, 176 and 48
        // bytes.
        const std::uint32_t chunk = block_size == 0 || block_size > limit ? limit : block_size;
        const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(chunk, count - offset));
        Bytes payload;
        if (extended) {
            appendLe16(payload, kExtendedMarker);
            // A full extended frame has 172 data bytes, so this byte becomes 176.
            payload.push_back(static_cast<std::uint8_t>(n + 4));
            appendLe32(payload, static_cast<std::uint32_t>(at));
        } else {
            appendLe16(payload, static_cast<std::uint32_t>(at));
            payload.push_back(static_cast<std::uint8_t>(n));
        }
        const Bytes data = memory.read(static_cast<std::uint32_t>(at), n);
        payload.insert(payload.end(), data.begin(), data.end());
        frames.push_back(buildFrame(op::VariableData, payload));
        offset += n;
    }
    return frames;
}

}  // namespace panelsim
