#pragma once
// Comparison of UTF-8 texts ignoring letter case, for the alphabets of the
// legacy code pages (Latin, Greek, Cyrillic): option texts typed by an
// operator or read from a task file are matched this way.

#include <cstdint>
#include <string_view>

std::uint32_t FoldLetterCase(std::uint32_t code_point);
bool EqualsIgnoringCaseUtf8(std::string_view a, std::string_view b);
