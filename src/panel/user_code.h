#pragma once
// The user code that keypad requests carry: four decimal digits packed two
// a byte, the first of each pair in the high half ("1234" gives 12 34).

#include <cstdint>
#include <string_view>

enum class UserCodeCheck {
    Packed,         // the two bytes are filled
    Missing,        // no code at all
    NotFourDigits,  // a code that cannot be packed: other characters or another length
};

// Packs a code as it stands in the user-code table (blanks around it are
// no part of it). The bytes are 0 unless the code is packed.
UserCodeCheck PackUserCode(std::string_view text, std::uint8_t& first, std::uint8_t& second);
