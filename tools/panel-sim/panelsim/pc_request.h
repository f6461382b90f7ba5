#pragma once
// What a frame from the program asks of the panel, read from its bytes.

#include <cstdint>
#include <span>

#include "panelsim/frame.h"

namespace panelsim {

enum class RequestKind {
    Ack,
    Nak,
    Login,
    Sync,          // the session start of a call (0x09)
    GatewayStart,  // the session start of a gateway link (0xA8)
    ExitProgramming,
    CancelUpload,
    SessionStatus,
    WholeUpload,   // 0x0A, or 0x3E with address and count 0
    BlockRead,     // 0x5A: count 8-byte blocks
    VariableRead,  // 0x3E: count bytes in frames of blockSize
    Write,
    MaskedWrite,
    CallbackNumber,  // 0x32 at address 0: the number to call back, two digits a byte, F ends it
    LoginDataUpdate,  // 0x50: new installer code, new download code, the download code they replace
    MessageLayer,    // frames of the message layer, not this panel's business yet
    Unknown,
};

struct PcRequest {
    RequestKind kind = RequestKind::Unknown;
    std::uint8_t opcode = 0;
    std::uint32_t address = 0;
    std::uint32_t count = 0;
    std::uint8_t blockSize = 0;
    bool extended = false;  // 32-bit address form
    Bytes data;             // write data; login: the two code bytes; masked write: the value
    std::uint8_t mask = 0;
};

// The frame must be a whole frame with a good checksum (as the assembler
// gives them); nothing is read beyond it.
PcRequest decodeRequest(std::span<const std::uint8_t> frame, bool extended_addressing);

}  // namespace panelsim
