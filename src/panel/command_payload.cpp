/*
 * Appends fields to the back of a byte vector and takes them off its front, so a reader must take
 * them in the same order and widths in which they were put.
 */
#include "panel/command_payload.h"

#include <algorithm>

#include "protocol/enrollment/enrollment_frame.h"

namespace command_payload {

void PutByte(Bytes& payload, std::uint8_t value) { payload.push_back(value); }

void PutU16(Bytes& payload, std::uint16_t value) { enrollment::put_u16(payload, value); }

void PutU32(Bytes& payload, std::uint32_t value) { enrollment::put_u32(payload, value); }

// The low half goes first, so the eight bytes form one least-significant-first number, as TakeU64
// reads it.
void PutU64(Bytes& payload, std::uint64_t value) {
    PutU32(payload, static_cast<std::uint32_t>(value));
    PutU32(payload, static_cast<std::uint32_t>(value >> 32));
}

void PutByteArray(Bytes& payload, const Bytes& bytes) {
    // Without this limit 65536 bytes would be announced as a count of 0, and the reader would take
    // them for the next fields.
    const std::size_t count = std::min(bytes.size(), kMaxArrayElements);
    PutU16(payload, static_cast<std::uint16_t>(count));
    payload.insert(payload.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
}

namespace {

// The first width bytes as a little-endian number, removed from the payload.
std::uint64_t TakeNumber(Bytes& payload, std::size_t width) {
    // A short payload is used up without an error: taking two bytes from a lone 0x34 gives 0x0034
    // and leaves it empty.
    const std::size_t available = std::min(width, payload.size());
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < available; ++i) value |= static_cast<std::uint64_t>(payload[i]) << (8 * i);
    payload.erase(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(available));
    return value;
}

}  // namespace

std::uint8_t TakeByte(Bytes& payload) { return static_cast<std::uint8_t>(TakeNumber(payload, 1)); }

std::uint16_t TakeU16(Bytes& payload) { return static_cast<std::uint16_t>(TakeNumber(payload, 2)); }

std::uint32_t TakeU32(Bytes& payload) { return static_cast<std::uint32_t>(TakeNumber(payload, 4)); }

std::uint64_t TakeU64(Bytes& payload) { return TakeNumber(payload, 8); }

void TakeByteArray(Bytes& payload, Bytes& out) {
    const std::size_t claimed = TakeU16(payload);
    // The claimed count may exceed what is left: a count of 5 before 3 bytes moves 3.
    const std::size_t count = std::min(claimed, payload.size());
    out.insert(out.end(), payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(count));
    payload.erase(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(count));
}

}  // namespace command_payload
