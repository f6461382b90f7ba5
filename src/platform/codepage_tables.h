/*
 * Declares the upper halves of the seven code pages; entry i is the code point of byte 0x80 + i.
 */
#pragma once
#include <cstdint>

namespace platform::codepage_tables {
extern const std::uint16_t kCp1250[128];
extern const std::uint16_t kCp1251[128];
extern const std::uint16_t kCp1252[128];
extern const std::uint16_t kCp1253[128];
extern const std::uint16_t kCp1254[128];
extern const std::uint16_t kCp1255[128];
extern const std::uint16_t kCp1256[128];
}  // namespace platform::codepage_tables
