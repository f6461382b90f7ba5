#pragma once
// One row of a configuration table: a text value per column and, per cell,
// the panel memory address, bit mask, flag word and colour.

#include <cstdint>
#include <string>
#include <vector>

using COLORREF = std::uint32_t;  // 0x00BBGGRR

class CTblRecord {
public:
    // Values, addresses, masks and flags; not the colours or the row words.
    void CopyFrom(const CTblRecord& other);

    std::vector<std::string> values;
    std::vector<std::uint32_t> cellAddresses;
    std::vector<std::uint8_t> cellMasks;
    std::vector<std::uint32_t> cellFlags;
    std::int32_t rowState = 0;
    COLORREF defaultColor = 0;
    std::vector<COLORREF> cellColors;
    std::int32_t rowStatus = 0;  // 0: no device at this position
    std::int32_t rowMark = 0;
};
