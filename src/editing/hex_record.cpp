/*
 * Computes a HEX record's closing checksum; a sum of 0x100 gives 0x00 through the cast.
 */
#include "editing/hex_record.h"

namespace hex_format {

std::uint8_t Checksum(std::span<const std::uint8_t> record_bytes_without_checksum) {
    unsigned sum = 0;
    for (std::uint8_t byte : record_bytes_without_checksum) sum += byte;
    return static_cast<std::uint8_t>(0x100 - (sum & 0xFF));
}

}  // namespace hex_format
