#pragma once
// Reads the text of an Intel HEX file into its data records.
//
// The whole text is checked before any record is given: a line that is not
// a record, a length that does not match the line, a wrong checksum, a
// record type this format does not use, or data past the memory refuses the
// text with the number of its first faulty line, and no record is given.
// Lines may end in LF or CRLF; digits may be upper or lower case; empty lines
// are passed over; reading ends at the end record (what follows it is not
// read), or at the end of the text when there is none. Extended segment
// address records (type 02, as other tools write below 1 MB) place the data
// that follows them as extended linear address records (04) do; start
// address records (03, 05) carry no data and are passed over.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editing/hex_record.h"

enum class HexReadFault {
    None,
    NoFile,          // no name, and the operator did not take "test.hex"
    CannotRead,      // missing, unreadable or too large
    NotARecord,      // no ':', characters that are not hex digits, too short
    LengthMismatch,  // the count field does not match the line, or the type's length
    BadChecksum,
    BadRecordType,  // above 05
    RecordTooLong,  // more than hex_format::kMaxRecordBytes data bytes
    OutsideMemory,  // data at or past the memory size
};

struct HexReadResult {
    HexReadFault fault = HexReadFault::None;
    int line = 0;  // the faulty line, from 1; 0 when the fault is not in a line

    bool ok() const { return fault == HexReadFault::None; }
    explicit operator bool() const { return ok(); }
    // The fault for a message, with its line ("line 7: wrong checksum").
    std::string Describe() const;
};

// On success `records` holds the data records in file order; on a fault it
// is left empty. Data at or past memory_size is a fault.
HexReadResult ParseHexText(std::string_view text, std::uint64_t memory_size, std::vector<HexRecord>& records);
