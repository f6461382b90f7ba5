/*
 * Keeps rights as single bits in a byte array, with one lookup shared by reading and writing. Ids
 * 0 to 12 fall in bytes 0 and 1, ids 32 to 36 in byte 4, and other ids read as not granted and are
 * ignored when set.
 */
#include "shell/rights_block.h"

namespace {

// The byte and bit of a right id, or false for ids that carry no right.
bool Locate(int right_id, std::size_t& byte, int& bit) {
    int word_bit = 0;
    std::size_t word_start = 0;
    if (right_id >= 0 && right_id <= 12) {
        word_bit = right_id;
    } else if (right_id >= 32 && right_id <= 36) {
        word_bit = right_id - 32;
        word_start = 4;
    } else {
        return false;
    }
    // The lowest bit comes first: id 10 is byte 1, bit 2, and id 34 is byte 4, bit 2.
    byte = word_start + static_cast<std::size_t>(word_bit / 8);
    bit = word_bit % 8;
    return true;
}

}  // namespace

bool RightsBlock::HasRight(int right_id) const {
    std::size_t byte = 0;
    int bit = 0;
    // Locate must succeed before the byte is read; on failure the index is still 0 and would give
    // the answer for id 0.
    return Locate(right_id, byte, bit) && (bytes[byte] >> bit) & 1;
}

void RightsBlock::SetRight(int right_id, bool granted) {
    std::size_t byte = 0;
    int bit = 0;
    if (!Locate(right_id, byte, bit)) return;
    auto mask = static_cast<std::uint8_t>(1u << bit);
    bytes[byte] = static_cast<std::uint8_t>(granted ? bytes[byte] | mask : bytes[byte] & ~mask);
}
