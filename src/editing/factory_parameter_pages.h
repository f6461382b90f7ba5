#pragma once
// The fixed pages of the panel's own EEPROM parameters that the factory
// tool shows: ten pages of at most 24 rows, each row a parameter's name,
// address and size.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

struct FactoryParameterRow {
    std::string_view name;
    std::uint32_t address = 0;
    int size = 0;  // bytes, 0 to 243
    bool shown = false;
};

struct FactoryParameterPage {
    std::string_view title;
    std::span<const FactoryParameterRow> rows;
};

namespace factory_pages {
constexpr int kPageCount = 10;
constexpr int kRowsPerPage = 24;
// Pages whose values are edited as "0x" hexadecimal numbers.
constexpr bool IsHexPage(int page) { return page >= 5 && page <= 7; }
constexpr int kDialerPage = 3;
constexpr int kDebugLogPage = 8;
constexpr int kHexFilePage = 9;
constexpr std::uint32_t kDebugLogHeader = 0xE200;
constexpr std::uint32_t kDebugLogRecords = 0xE20C;
}  // namespace factory_pages

// The page, or an empty page for a number outside 0..9.
FactoryParameterPage GetParameterPage(int page);
