#pragma once
// Byte helpers of the command objects' payloads: numbers least significant
// byte first; taking reads from the front and removes what it read (zero
// for bytes the payload does not have).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace command_payload {

using Bytes = std::vector<std::uint8_t>;

// Arrays in a payload carry a 16-bit count.
inline constexpr std::size_t kMaxArrayElements = 0xFFFF;

void PutByte(Bytes& payload, std::uint8_t value);
void PutU16(Bytes& payload, std::uint16_t value);
void PutU32(Bytes& payload, std::uint32_t value);
void PutU64(Bytes& payload, std::uint64_t value);
// The count, then the bytes (at most kMaxArrayElements of them).
void PutByteArray(Bytes& payload, const Bytes& bytes);

std::uint8_t TakeByte(Bytes& payload);
std::uint16_t TakeU16(Bytes& payload);
std::uint32_t TakeU32(Bytes& payload);
std::uint64_t TakeU64(Bytes& payload);
// Reads a count, then appends as many of the following bytes to out.
void TakeByteArray(Bytes& payload, Bytes& out);

}  // namespace command_payload
