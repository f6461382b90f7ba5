#pragma once
// What the Intel HEX writer and reader share: the record format's fixed
// pieces and one loaded data record.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace hex_format {
constexpr std::uint8_t kData = 0x00;
constexpr std::uint8_t kEndOfFile = 0x01;
constexpr std::uint8_t kExtendedSegmentAddress = 0x02;
constexpr std::uint8_t kStartSegmentAddress = 0x03;
constexpr std::uint8_t kExtendedLinearAddress = 0x04;
constexpr std::uint8_t kStartLinearAddress = 0x05;

// The last 11 characters of every file the writer makes; no line end follows.
constexpr std::string_view kEndRecord = ":00000001FF";
// Data records the writer makes hold this many bytes (the last one of a
// write may hold fewer).
constexpr std::size_t kBytesPerRecord = 16;
// Data records longer than this are refused when read.
constexpr std::size_t kMaxRecordBytes = 40;

// The byte that makes the record's bytes (count, address, type, data) and
// itself add up to 0 modulo 256.
std::uint8_t Checksum(std::span<const std::uint8_t> record_bytes_without_checksum);
}  // namespace hex_format

// One data record as loaded: its full address (upper 16 bits of the last
// extended linear address record, plus the record's own 16 bits) and its bytes.
struct HexRecord {
    std::uint32_t address = 0;
    std::vector<std::uint8_t> bytes;

    bool operator==(const HexRecord&) const = default;
};
