#pragma once
// The frame types of the older panels' message layer. The panel session
// cuts these frames and hands them on (and sends the start frame itself);
// the message layer builds and reads them.

#include <cstdint>

namespace message_op {
// Short frames (5 bytes).
constexpr std::uint8_t Ack = 0x02;
constexpr std::uint8_t Refusal = 0x08;
// Fixed 15-byte frames: 0xA0 to 0xAF (0xA0 and 0xA4 have no name of their
// own: the payload builder and the dispatcher name them by number).
constexpr std::uint8_t FirstFixed = 0xA0;
constexpr std::uint8_t Arming = 0xA1;
constexpr std::uint8_t StatusRequest = 0xA2;
constexpr std::uint8_t ZoneNames = 0xA3;
constexpr std::uint8_t StatusPage = 0xA5;
constexpr std::uint8_t ZoneTypes = 0xA6;
constexpr std::uint8_t Event = 0xA7;
constexpr std::uint8_t Start = 0xA8;
constexpr std::uint8_t Bypass = 0xAA;
constexpr std::uint8_t DateTime = 0xAB;
// Replies that only end a wait.
constexpr std::uint8_t ReplyGxn = 0xAC;
constexpr std::uint8_t ReplyGbc = 0xAD;
constexpr std::uint8_t ReplyPde = 0xAE;
constexpr std::uint8_t ReplyNre = 0xAF;
constexpr std::uint8_t LastFixed = 0xAF;
// Frames whose length byte 4 gives: the device replies and requests.
constexpr std::uint8_t Extended = 0xB0;
}  // namespace message_op
