#pragma once
// The panel's frames: 0x0D, opcode, payload, checksum, 0x0A. The checksum
// is the one's complement of the 8-bit sum, with end-around carry, of every
// byte from the opcode to the last payload byte.

#include <cstdint>
#include <span>

#include "platform/byte_channel.h"

namespace panelsim {

using platform::Bytes;

inline constexpr std::uint8_t kFrameStart = 0x0D;
inline constexpr std::uint8_t kFrameEnd = 0x0A;

// Opcodes the simulated panel speaks.
namespace op {
inline constexpr std::uint8_t Ack = 0x02;
inline constexpr std::uint8_t Nak = 0x04;
inline constexpr std::uint8_t Ready = 0x06;
inline constexpr std::uint8_t Denied = 0x08;
inline constexpr std::uint8_t Sync = 0x09;
inline constexpr std::uint8_t FullUpload = 0x0A;
inline constexpr std::uint8_t UploadEnd = 0x0B;
inline constexpr std::uint8_t CancelUpload = 0x0C;
inline constexpr std::uint8_t ExitProgramming = 0x0F;
inline constexpr std::uint8_t Identification = 0x22;
inline constexpr std::uint8_t Login = 0x24;
inline constexpr std::uint8_t SessionStatus = 0x25;
inline constexpr std::uint8_t MaskedWrite = 0x31;
inline constexpr std::uint8_t CallbackNumber = 0x32;
// New installer and download codes, with the download code they replace.
inline constexpr std::uint8_t LoginDataUpdate = 0x50;
inline constexpr std::uint8_t BlockData = 0x33;
inline constexpr std::uint8_t ExtendedWrite = 0x3B;
inline constexpr std::uint8_t VariableIdentification = 0x3C;
inline constexpr std::uint8_t VariableWrite = 0x3D;
inline constexpr std::uint8_t VariableRead = 0x3E;
inline constexpr std::uint8_t VariableData = 0x3F;
inline constexpr std::uint8_t CountedWriteFirst = 0x41;  // 0x40 + count, 1 to 8 bytes
inline constexpr std::uint8_t CountedWriteLast = 0x48;
inline constexpr std::uint8_t ByteWrite = 0x51;
inline constexpr std::uint8_t BlockWrite = 0x58;
inline constexpr std::uint8_t BlockRead = 0x5A;
inline constexpr std::uint8_t GatewayStart = 0xA8;
}  // namespace op

// Checksum of a whole frame (start to end byte); 0 for fewer than 3 bytes.
std::uint8_t frameChecksum(std::span<const std::uint8_t> frame);
bool hasValidChecksum(std::span<const std::uint8_t> frame);
// Recomputes the checksum byte of a complete frame in place.
void sealFrame(Bytes& frame);
Bytes buildFrame(std::uint8_t opcode, std::span<const std::uint8_t> payload = {});

// Little-endian numbers inside a frame.
std::uint32_t readLe16(std::span<const std::uint8_t> frame, std::size_t at);
std::uint32_t readLe32(std::span<const std::uint8_t> frame, std::size_t at);
void appendLe16(Bytes& out, std::uint32_t value);
void appendLe32(Bytes& out, std::uint32_t value);

}  // namespace panelsim
