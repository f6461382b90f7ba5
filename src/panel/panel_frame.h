#pragma once
// The shape of a panel frame: 0x0D, opcode, payload, checksum, 0x0A. The
// opcode fixes the length; the checksum is the one's complement of the
// 8-bit sum, with end-around carry, of the opcode and the payload.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "panel/message_op.h"

namespace panel_op {
constexpr std::uint8_t kStart = 0x0D;
constexpr std::uint8_t kEnd = 0x0A;

constexpr std::uint8_t Ack = 0x02;
constexpr std::uint8_t Nak = 0x04;
constexpr std::uint8_t Ready = 0x06;
constexpr std::uint8_t Denied = 0x08;
constexpr std::uint8_t SessionStart = 0x09;
constexpr std::uint8_t FullUploadRequest = 0x0A;
constexpr std::uint8_t UploadEnd = 0x0B;
constexpr std::uint8_t CancelUpload = 0x0C;
constexpr std::uint8_t ExitProgramming = 0x0F;
constexpr std::uint8_t DataRequest8 = 0x20;
constexpr std::uint8_t Identification = 0x22;
constexpr std::uint8_t Login = 0x24;
constexpr std::uint8_t SessionStatus = 0x25;
constexpr std::uint8_t X10Message = 0x26;
constexpr std::uint8_t MaskedRequest = 0x30;
constexpr std::uint8_t MaskedWrite = 0x31;
constexpr std::uint8_t CallbackNumber = 0x32;
constexpr std::uint8_t DownloadData = 0x33;
constexpr std::uint8_t ExtendedWrite = 0x3B;
constexpr std::uint8_t VariableIdentification = 0x3C;
constexpr std::uint8_t VariableDownload = 0x3D;
constexpr std::uint8_t VariableUploadRequest = 0x3E;
constexpr std::uint8_t VariableUpload = 0x3F;
constexpr std::uint8_t WriteBase = 0x40;  // + 1..8 data bytes
constexpr std::uint8_t ByteWrite = 0x51;
constexpr std::uint8_t BlockWrite = 0x58;
constexpr std::uint8_t PartUploadRequest = 0x5A;
constexpr std::uint8_t GatewayStart = message_op::Start;
}  // namespace panel_op

// Frame classes (FrameKindOf).
namespace frame_kind {
constexpr int None = 0;
constexpr int Short = 0x10;
constexpr int Long = 0x20;
constexpr int StartAck = 0x1000;
constexpr int MessageFixed = 0x2000;
constexpr int MessageVariable = 0x4000;
}  // namespace frame_kind

// The checksum of a frame of n bytes (over bytes 1 .. n-3); 0 for no bytes
// or n below 3.
int FrameChecksum(const std::uint8_t* bytes, std::size_t n);
int FrameChecksum(const std::vector<std::uint8_t>& frame);
// Writes the checksum into a built frame (0x0D, opcode, payload, place for
// the checksum, 0x0A).
void SealFrame(std::vector<std::uint8_t>& frame);
// A frame of opcode and payload, sealed.
std::vector<std::uint8_t> BuildFrame(std::uint8_t opcode, const std::vector<std::uint8_t>& payload = {});

// The 16- and 32-bit numbers (low byte first) at a place in a frame.
std::uint32_t ReadLe16(const std::uint8_t* at);
std::uint32_t ReadLe32(const std::uint8_t* at);
// Appends a number low byte first.
void AppendLe16(std::vector<std::uint8_t>& bytes, std::uint32_t value);
void AppendLe32(std::vector<std::uint8_t>& bytes, std::uint32_t value);

// The length a received frame of this class and opcode must have; -1 when
// it has no class. Reads only the bytes that are there.
int ExpectedFrameLength(const std::uint8_t* bytes, std::size_t length);
