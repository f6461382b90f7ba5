/*
 * Checks a typed user code and packs it into two bytes, touching the outputs beyond zero only once
 * the whole code has passed.
 */
#include "panel/user_code.h"

#include <algorithm>

#include "platform/text.h"

namespace {

constexpr std::size_t kDigits = 4;

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// Works only for digits, which the caller has checked: '1' and '2' give (1 << 4) | 2 = 0x12.
std::uint8_t PackPair(char high, char low) { return static_cast<std::uint8_t>(((high - '0') << 4) | (low - '0')); }

}  // namespace

UserCodeCheck PackUserCode(std::string_view text, std::uint8_t& first, std::uint8_t& second) {
    first = second = 0;
    // Trimming comes before the length check, so " 1234 " packs, while "12 34" has five characters
    // and is refused.
    const std::string code = platform::trim(text);
    if (code.empty()) return UserCodeCheck::Missing;
    // Any other character would become a byte the panel reads as another code.
    if (code.size() != kDigits || !std::all_of(code.begin(), code.end(), IsDecimalDigit))
        return UserCodeCheck::NotFourDigits;
    first = PackPair(code[0], code[1]);
    second = PackPair(code[2], code[3]);
    return UserCodeCheck::Packed;
}
