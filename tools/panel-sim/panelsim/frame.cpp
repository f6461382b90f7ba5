/*
 * Builds, seals and checks frames, and reads and writes little-endian numbers. buildFrame puts a
 * zero in the checksum's place and sealFrame fills it in, which works because the sum leaves that
 * byte out.
 */
#include "panelsim/frame.h"

namespace panelsim {

std::uint8_t frameChecksum(std::span<const std::uint8_t> frame) {
    if (frame.size() < 3) return 0;
    unsigned sum = 0;
    for (std::size_t i = 1; i + 2 < frame.size(); ++i) {
        sum += frame[i];
        // Adds the carry back in, so 0xFF + 0x02 = 0x101 becomes 0x02. A frame with opcode 0x06
        // and no payload sums to 0x06 and gets checksum 0xF9.
        if (sum > 0xFF) sum = (sum & 0xFF) + (sum >> 8);
    }
    return static_cast<std::uint8_t>(0xFF - sum);
}

bool hasValidChecksum(std::span<const std::uint8_t> frame) {
    return frame.size() >= 4 && frame[frame.size() - 2] == frameChecksum(frame);
}

void sealFrame(Bytes& frame) {
    if (frame.size() >= 4) frame[frame.size() - 2] = frameChecksum(frame);
}

Bytes buildFrame(std::uint8_t opcode, std::span<const std::uint8_t> payload) {
    Bytes frame;
    frame.reserve(payload.size() + 4);
    frame.push_back(kFrameStart);
    frame.push_back(opcode);
    frame.insert(frame.end(), payload.begin(), payload.end());
    frame.push_back(0);
    frame.push_back(kFrameEnd);
    sealFrame(frame);
    return frame;
}

std::uint32_t readLe16(std::span<const std::uint8_t> frame, std::size_t at) {
    // A number that would run past the end reads as 0, which callers cannot tell from a real zero.
    if (at + 2 > frame.size()) return 0;
    return frame[at] | (std::uint32_t{frame[at + 1]} << 8);
}

std::uint32_t readLe32(std::span<const std::uint8_t> frame, std::size_t at) {
    if (at + 4 > frame.size()) return 0;
    return readLe16(frame, at) | (readLe16(frame, at + 2) << 16);
}

void appendLe16(Bytes& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void appendLe32(Bytes& out, std::uint32_t value) {
    appendLe16(out, value & 0xFFFF);
    appendLe16(out, value >> 16);
}

}  // namespace panelsim
