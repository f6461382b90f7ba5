/*
 * Builds outgoing panel frames and works out how long received ones must be. BuildFrame lays out
 * the bytes with a placeholder for the checksum, which SealFrame then fills in from FrameChecksum.
 * ExpectedFrameLength gets the frame class from FrameKindOf and turns it into a byte count. The
 * functions keep no state between calls.
 */
#include "panel/panel_frame.h"

#include "panel/panel_lookups.h"

int FrameChecksum(const std::uint8_t* bytes, std::size_t n) {
    if (!bytes || n < 3) return 0;
    unsigned sum = bytes[1];
    for (std::size_t i = 2; i + 2 < n; ++i) {
        sum += bytes[i];
        // The carry out of the low byte is added back at once: 0xF0 + 0x20 gives 0x110, which
        // folds to 0x11, so the checksum returned is 0xEE.
        if (sum > 0xFF) sum = (sum & 0xFF) + (sum >> 8);
    }
    return static_cast<int>(0xFF - (sum & 0xFF));
}

int FrameChecksum(const std::vector<std::uint8_t>& frame) { return FrameChecksum(frame.data(), frame.size()); }

void SealFrame(std::vector<std::uint8_t>& frame) {
    if (frame.size() < 4) return;
    frame[frame.size() - 2] = static_cast<std::uint8_t>(FrameChecksum(frame));
}

std::vector<std::uint8_t> BuildFrame(std::uint8_t opcode, const std::vector<std::uint8_t>& payload) {
    std::vector<std::uint8_t> frame;
    frame.reserve(payload.size() + 4);
    frame.push_back(panel_op::kStart);
    frame.push_back(opcode);
    frame.insert(frame.end(), payload.begin(), payload.end());
    // The sum stops before this byte, so the placeholder's value has no effect on the checksum.
    frame.push_back(0);
    frame.push_back(panel_op::kEnd);
    SealFrame(frame);
    return frame;
}

// No length is passed in: the caller must know that two bytes lie at the pointer.
std::uint32_t ReadLe16(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8);
}

void AppendLe16(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void AppendLe32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::uint32_t ReadLe32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
           (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

int ExpectedFrameLength(const std::uint8_t* bytes, std::size_t length) {
    if (!bytes || length < 2) return -1;
    const std::uint8_t opcode = bytes[1];
    switch (FrameKindOf(opcode, static_cast<int>(length))) {
    case frame_kind::Short: return 4;
    case frame_kind::StartAck: return 5;
    case frame_kind::Long:
        // Seven bytes surround the data: start, opcode, two address bytes, the length byte,
        // checksum and end. A length byte of 8 gives 15.
        if (opcode == panel_op::VariableUpload && length >= 5) return bytes[4] + 7;
        return 14;
    case frame_kind::MessageFixed: return 15;
    case frame_kind::MessageVariable: return length >= 5 ? bytes[4] + 8 : -1;
    default: return -1;
    }
}
