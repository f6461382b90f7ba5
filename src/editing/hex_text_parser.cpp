/*
 * Turns HEX text into records line by line: DecodeDigits makes bytes of a line, the checks run
 * from its shape to its meaning, and the type then either moves the base address, stores data or
 * ends the reading. Records gather in a local list that reaches the caller only on success.
 * Describe words the outcome for a message.
 */
#include "editing/hex_text_parser.h"

#include <algorithm>

#include "platform/text.h"

namespace {

constexpr std::uint64_t kAddressSpace = 0x1'0000'0000ull;

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The bytes of a record line after its ':', or false when the line is not
// an even run of hex digits.
bool DecodeDigits(std::string_view digits, std::vector<std::uint8_t>& bytes) {
    if (digits.size() % 2 != 0) return false;
    bytes.clear();
    bytes.reserve(digits.size() / 2);
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const int high = DigitValue(digits[i]);
        const int low = DigitValue(digits[i + 1]);
        if (high < 0 || low < 0) return false;
        // The first digit is the high half: '7' and 'E' give 0x7E.
        bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return true;
}

// The data length a record type must have; -1 for data records (any).
int FixedLength(std::uint8_t type) {
    switch (type) {
    case hex_format::kEndOfFile: return 0;
    case hex_format::kExtendedSegmentAddress:
    case hex_format::kExtendedLinearAddress: return 2;
    case hex_format::kStartSegmentAddress:
    case hex_format::kStartLinearAddress: return 4;
    // ParseHexText has refused types above 05 before it asks, so there only data records get here.
    default: return -1;
    }
}

}  // namespace

std::string HexReadResult::Describe() const {
    const char* what = "";
    switch (fault) {
    // These first three outcomes belong to no line and return at once; the others fall through to
    // the text with the line number.
    case HexReadFault::None: return "no fault";
    case HexReadFault::NoFile: return "no file was chosen";
    case HexReadFault::CannotRead: return "the file cannot be read";
    case HexReadFault::NotARecord: what = "not a HEX record"; break;
    case HexReadFault::LengthMismatch: what = "the length does not match the record"; break;
    case HexReadFault::BadChecksum: what = "wrong checksum"; break;
    case HexReadFault::BadRecordType: what = "unknown record type"; break;
    case HexReadFault::RecordTooLong: what = "record too long"; break;
    case HexReadFault::OutsideMemory: what = "data outside the memory"; break;
    }
    return platform::format("line %d: %s", line, what);
}

HexReadResult ParseHexText(std::string_view text, std::uint64_t memory_size, std::vector<HexRecord>& records) {
    records.clear();
    // The cap at 4 GB keeps accepted addresses within 32 bits, which the cast on storing a record
    // relies on.
    const std::uint64_t memory_end = std::min(memory_size, kAddressSpace);
    std::vector<HexRecord> loaded;
    std::vector<std::uint8_t> bytes;
    std::uint64_t base = 0;  // set by the address records, 0 at the start
    int line_number = 0;
    std::size_t position = 0;
    while (position < text.size()) {
        ++line_number;
        std::size_t end = text.find('\n', position);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(position, end - position);
        // May step one past the end of the text after a last line without a line feed; the loop
        // condition then stops.
        position = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The line number has already gone up, so faults after an empty line still name the line
        // an editor shows.
        if (line.empty()) continue;

        const auto fault = [line_number](HexReadFault kind) { return HexReadResult{kind, line_number}; };
        // ':' LL AAAA TT .. CC: at least five bytes.
        if (line.front() != ':' || !DecodeDigits(line.substr(1), bytes) || bytes.size() < 5)
            return fault(HexReadFault::NotARecord);
        const std::size_t length = bytes[0];
        // The five other bytes are the count, two address bytes, the type and the checksum. This
        // must hold before the fixed positions and the data range below are used.
        if (bytes.size() != length + 5) return fault(HexReadFault::LengthMismatch);
        unsigned sum = 0;
        for (std::uint8_t byte : bytes) sum += byte;
        // The sum includes the checksum byte itself, so a sound record ends in 00: for
        // ":00000001FF" it is 0x01 + 0xFF = 0x100.
        if ((sum & 0xFF) != 0) return fault(HexReadFault::BadChecksum);
        const std::uint8_t type = bytes[3];
        if (type > hex_format::kStartLinearAddress) return fault(HexReadFault::BadRecordType);
        const int fixed_length = FixedLength(type);
        if (fixed_length >= 0 && length != static_cast<std::size_t>(fixed_length))
            return fault(HexReadFault::LengthMismatch);

        const std::uint16_t offset = static_cast<std::uint16_t>(bytes[1] << 8 | bytes[2]);
        // With two data bytes or more, bytes[5] is still data; shorter records get 0, as the
        // address types have been held to length 2.
        const std::uint16_t value = length >= 2 ? static_cast<std::uint16_t>(bytes[4] << 8 | bytes[5]) : 0;
        switch (type) {
        case hex_format::kEndOfFile: records = std::move(loaded); return {};
        // A segment value of 0x1000 gives base 0x10000, as does a linear value of 0x0001. The base
        // holds until the next address record of either kind replaces it.
        case hex_format::kExtendedSegmentAddress: base = std::uint64_t{value} << 4; break;
        case hex_format::kExtendedLinearAddress: base = std::uint64_t{value} << 16; break;
        case hex_format::kStartSegmentAddress:
        case hex_format::kStartLinearAddress: break;
        default: {
            if (length > hex_format::kMaxRecordBytes) return fault(HexReadFault::RecordTooLong);
            if (length == 0) break;  // a data record without data places nothing
            const std::uint64_t address = base + offset;
            // The sum is 64 bits wide and cannot wrap. A record ending exactly at memory_end is
            // accepted; one byte more refuses the text.
            if (address + length > memory_end) return fault(HexReadFault::OutsideMemory);
            loaded.push_back(
                {static_cast<std::uint32_t>(address), std::vector<std::uint8_t>(bytes.begin() + 4, bytes.end() - 1)});
        }
        }
    }
    // Reached when the text has no end record.
    records = std::move(loaded);
    return {};
}
