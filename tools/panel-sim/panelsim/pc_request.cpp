/*
 * Sorts a frame by length first and opcode second, and fills one PcRequest from fixed byte
 * offsets. Four-byte frames are bare commands, the message layer and the counted writes are
 * settled next, and the remaining opcodes need at least 14 bytes. A frame that fits no form keeps
 * the kind Unknown, so the caller can tell it from a real request.
 */
#include "panelsim/pc_request.h"

namespace panelsim {

namespace {

constexpr std::uint32_t kExtendedMarker = 0xFFFF;

// Clips the range instead of failing, so callers may ask for more than there is: in a 14-byte
// frame the payload ends at 12, and a slice from 4 gives at most 8 bytes.
Bytes slice(std::span<const std::uint8_t> frame, std::size_t from, std::size_t count) {
    // Never past the payload: the last two bytes are checksum and end.
    const std::size_t payload_end = frame.size() >= 2 ? frame.size() - 2 : 0;
    if (from >= payload_end) return {};
    const std::size_t to = from + count < payload_end ? from + count : payload_end;
    return Bytes(frame.begin() + static_cast<long>(from), frame.begin() + static_cast<long>(to));
}

PcRequest shortRequest(std::uint8_t opcode) {
    PcRequest r;
    r.opcode = opcode;
    switch (opcode) {
    case op::Ack: r.kind = RequestKind::Ack; break;
    case op::Nak: r.kind = RequestKind::Nak; break;
    case op::Sync: r.kind = RequestKind::Sync; break;
    case op::FullUpload: r.kind = RequestKind::WholeUpload; break;
    case op::CancelUpload: r.kind = RequestKind::CancelUpload; break;
    case op::ExitProgramming: r.kind = RequestKind::ExitProgramming; break;
    default: break;
    }
    return r;
}

// Reads up to byte 10, which the caller's 14-byte minimum covers. The 32-bit address follows the
// block size, so count and block size sit at the same offsets in both forms.
void decodeVariableRead(std::span<const std::uint8_t> frame, bool extended_addressing, PcRequest& r) {
    r.count = readLe16(frame, 4);
    r.blockSize = frame[6];
    const std::uint32_t address = readLe16(frame, 2);
    if (extended_addressing && address == kExtendedMarker) {
        r.extended = true;
        r.address = readLe32(frame, 7);
    } else {
        r.address = address;
    }
    // Only the short form can mean a whole upload; a 32-bit address of 0 with count 0 stays a
    // variable read.
    r.kind = !r.extended && r.address == 0 && r.count == 0 ? RequestKind::WholeUpload : RequestKind::VariableRead;
}

void decodeExtendedWrite(std::span<const std::uint8_t> frame, bool extended_addressing, PcRequest& r) {
    r.kind = RequestKind::Write;
    const std::uint32_t address = readLe16(frame, 2);
    // The length byte counts the four address bytes as well as the data, and seven more bytes
    // frame them. A length of 6 means a 13-byte frame with 2 data bytes at offset 9. The test for
    // at least 4 keeps the subtraction below from wrapping.
    if (extended_addressing && address == kExtendedMarker && frame[4] >= 4 && frame.size() == frame[4] + 7u) {
        r.extended = true;
        r.address = readLe32(frame, 5);
        r.data = slice(frame, 9, frame[4] - 4u);
    } else if (frame.size() >= 14) {
        r.address = address;
        r.data = slice(frame, 4, frame.size());
    } else {
        r.kind = RequestKind::Unknown;
    }
}

}  // namespace

PcRequest decodeRequest(std::span<const std::uint8_t> frame, bool extended_addressing) {
    if (frame.size() < 4) return {};
    const std::uint8_t opcode = frame[1];
    // Besides sorting out bare commands, this return makes frame[4] readable for the counted
    // writes below.
    if (frame.size() == 4) return shortRequest(opcode);
    PcRequest r;
    r.opcode = opcode;
    if (opcode >= 0xA0 && opcode <= 0xB0) {
        r.kind = opcode == op::GatewayStart ? RequestKind::GatewayStart : RequestKind::MessageLayer;
        return r;
    }
    // The counted writes are the only requests shorter than 14 bytes.
    if (opcode == op::VariableWrite) {
        // The length byte must agree with the frame: 5 data bytes make 12 in all. On a mismatch
        // the request goes back as Unknown.
        if (frame.size() == frame[4] + 7u) {
            r.kind = RequestKind::Write;
            r.address = readLe16(frame, 2);
            r.data = slice(frame, 5, frame[4]);
        }
        return r;
    }
    if (opcode == op::ExtendedWrite) {
        decodeExtendedWrite(frame, extended_addressing, r);
        return r;
    }
    if (frame.size() < 14) return r;
    r.address = readLe16(frame, 2);
    switch (opcode) {
    case op::Login:
        r.kind = RequestKind::Login;
        r.data = slice(frame, 4, 2);
        break;
    case op::SessionStatus:
        r.kind = RequestKind::SessionStatus;
        // The data starts at byte 2 here, so it includes the two bytes already read as the
        // address.
        r.data = slice(frame, 2, 10);
        break;
    case op::BlockRead:
        r.kind = RequestKind::BlockRead;
        r.count = readLe16(frame, 4);
        break;
    case op::VariableRead: decodeVariableRead(frame, extended_addressing, r); break;
    case op::BlockData:
    case op::BlockWrite:
        r.kind = RequestKind::Write;
        r.data = slice(frame, 4, 8);
        break;
    case op::ByteWrite:
        r.kind = RequestKind::Write;
        r.data = slice(frame, 4, 1);
        break;
    case op::LoginDataUpdate:
        r.kind = RequestKind::LoginDataUpdate;
        r.data = slice(frame, 4, 6);
        break;
    case op::CallbackNumber:
        r.kind = RequestKind::CallbackNumber;
        r.data = slice(frame, 4, 8);
        break;
    case op::MaskedWrite:
        r.kind = RequestKind::MaskedWrite;
        r.data = slice(frame, 4, 1);
        r.mask = frame[5];
        break;
    default:
        // The opcode itself carries the count: 0x40 + k writes k bytes, as far as the payload
        // holds them.
        if (opcode >= op::CountedWriteFirst && opcode <= op::CountedWriteLast) {
            r.kind = RequestKind::Write;
            r.data = slice(frame, 4, opcode - 0x40u);
        }
        break;
    }
    return r;
}

}  // namespace panelsim
