#pragma once
// Cuts the frames the program sends out of the byte stream of the line, as
// the panel's receiver does: a frame's length follows from its opcode (and
// for the counted forms from its fifth byte; the message layer's short
// frames carry a tag byte before the checksum), the end byte and the
// checksum must match, and after anything that is not a frame exactly one byte is
// dropped before the search starts again.

#include <cstdint>
#include <span>
#include <vector>

#include "panelsim/frame.h"

namespace panelsim {

class FrameAssembler {
public:
    // With extended addressing (protocol generation 3 and above) a 0x3B
    // write whose address field is FF FF carries a length byte.
    explicit FrameAssembler(bool extended_addressing = false) : extended_(extended_addressing) {}

    // Appends received bytes and returns the good frames they completed.
    std::vector<Bytes> push(std::span<const std::uint8_t> bytes);
    void clear();

    std::uint64_t discardedBytes() const { return discarded_; }
    std::size_t pendingBytes() const { return buffer_.size() - head_; }

    // -1: more bytes are needed; 0: no frame starts here; else the length
    // of the frame at the start of the bytes (its checksum not yet checked).
    static int frameLength(std::span<const std::uint8_t> bytes, bool extended_addressing);

private:
    bool extended_;
    Bytes buffer_;
    std::size_t head_ = 0;
    std::uint64_t discarded_ = 0;
};

}  // namespace panelsim
