#pragma once
// The 16-byte rights block of operator and access-level records: rights
// word 0 (bits for rights 0 to 12), rights word 1 (bits 0-4 for rights 32
// to 36), the level number in byte 8, and seven bytes carried along.
// Words are little-endian.

#include <array>
#include <cstdint>

#include "model/current_operator.h"

struct RightsBlock {
    static constexpr std::size_t kSize = 16;
    static constexpr std::size_t kLevelByte = 8;

    std::array<std::uint8_t, kSize> bytes{};

    // Ids 0-12 are bits of word 0, ids 32-36 bits 0-4 of word 1; any other is 0.
    bool HasRight(int right_id) const;
    void SetRight(int right_id, bool granted);
    std::uint8_t LevelNumber() const { return bytes[kLevelByte]; }
    void SetLevelNumber(std::uint8_t level) { bytes[kLevelByte] = level; }

    bool operator==(const RightsBlock&) const = default;
};
