#pragma once
// Upper case by Unicode's simple case mapping: one code point for one, the
// same on every machine and in every locale (no Turkish dotted I, "ß"
// stays). Used where texts typed in any language must compare ignoring
// case in the same way everywhere, such as site accounts.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

std::uint32_t upperCodePoint(std::uint32_t code_point);
// Each code point of a UTF-8 text in upper case; bytes that are not UTF-8
// stay as they are.
std::string unicodeUpper(std::string_view text);

}  // namespace platform
