/*
 * Collects line bytes in a buffer and cuts complete frames from it. push asks frameLength what
 * starts at head_, then checks the checksum, and either copies the frame out or moves on by one
 * byte. An unfinished frame stays in the buffer for the next push.
 */
#include "panelsim/frame_assembler.h"

namespace panelsim {

namespace {

constexpr int kMaxCounted = 176;          // data bytes of a counted frame
constexpr int kMaxExtendedCounted = 180;  // data bytes plus the 32-bit address
constexpr int kMaxMessageLayer = 180;

}  // namespace

int FrameAssembler::frameLength(std::span<const std::uint8_t> bytes, bool extended_addressing) {
    if (bytes.size() < 2) return -1;
    if (bytes[0] != kFrameStart) return 0;
    const std::uint8_t opcode = bytes[1];
    int length = 0;
    if (opcode >= 0x01 && opcode <= 0x1F) {
        // 0D op cs 0A, or the message layer's 0D op tag cs 0A: the fifth
        // byte decides when the fourth is not the end byte.
        if (bytes.size() < 4) return -1;
        if (bytes[3] == kFrameEnd) return 4;
        // Opcodes 0x10 to 0x1F have just the four-byte form.
        if (opcode > 0x0F) return 0;
        if (bytes.size() < 5) return -1;
        return bytes[4] == kFrameEnd ? 5 : 0;
    } else if (opcode >= 0x20 && opcode <= 0x9F) {
        length = 14;
        const bool counted = opcode == op::VariableWrite || opcode == op::VariableData;
        if (counted || opcode == op::ExtendedWrite) {
            if (bytes.size() < 5) return -1;
            if (counted) {
                if (bytes[4] > kMaxCounted) return 0;
                // Seven bytes surround the data: start, opcode, two address bytes, the length,
                // checksum and end. With 10 data bytes the frame has 17.
                length = bytes[4] + 7;
            } else if (extended_addressing && bytes[2] == 0xFF && bytes[3] == 0xFF) {
                // The count includes the 32-bit address, so it cannot be below 4.
                if (bytes[4] < 4 || bytes[4] > kMaxExtendedCounted) return 0;
                length = bytes[4] + 7;
            }
        }
    } else if (opcode >= 0xA0 && opcode <= 0xAF) {
        length = 15;
    } else if (opcode == 0xB0) {
        if (bytes.size() < 5) return -1;
        if (bytes[4] > kMaxMessageLayer) return 0;
        // One more than the counted form, for the tag byte before the checksum.
        length = bytes[4] + 8;
    } else {
        return 0;
    }
    // The end byte is tested only when the whole length is there, so a false start can hold back
    // later bytes until enough have arrived.
    if (bytes.size() < static_cast<std::size_t>(length)) return -1;
    return bytes[static_cast<std::size_t>(length) - 1] == kFrameEnd ? length : 0;
}

std::vector<Bytes> FrameAssembler::push(std::span<const std::uint8_t> bytes) {
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    std::vector<Bytes> frames;
    while (head_ < buffer_.size()) {
        std::span<const std::uint8_t> rest(buffer_.data() + head_, buffer_.size() - head_);
        const int length = frameLength(rest, extended_);
        if (length < 0) break;
        const auto n = static_cast<std::size_t>(length);
        if (length == 0 || !hasValidChecksum(rest.first(n))) {
            // Skipping one byte instead of the supposed length lets a real frame that begins
            // inside the false one still be found.
            ++head_;
            ++discarded_;
            continue;
        }
        frames.emplace_back(rest.begin(), rest.begin() + length);
        head_ += n;
    }
    // Keep the buffer small: drop what was consumed once it is worth it.
    if (head_ == buffer_.size()) {
        buffer_.clear();
        head_ = 0;
    } else if (head_ > 4096) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<long>(head_));
        head_ = 0;
    }
    return frames;
}

// Forgets pending bytes but keeps the discarded_ total.
void FrameAssembler::clear() {
    buffer_.clear();
    head_ = 0;
}

}  // namespace panelsim
