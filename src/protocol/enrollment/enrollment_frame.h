#pragma once
// Messages of our enrollment format inside 0xB0 frames, and their codec.
// FORMAT.md beside this file describes the format; the library and the
// simulated panel both speak through this codec.
//
// Frame: 0D B0 <marker> <kind> <n> <n data bytes> <tag> <checksum> 0A
// Data:  <sequence> <command id> [<part> <part count>] <items...>
// Item:  <type> <length> <length value bytes>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace enrollment {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint8_t kFrameStart = 0x0D;
inline constexpr std::uint8_t kFrameEnd = 0x0A;
inline constexpr std::uint8_t kFrameType = 0xB0;
// Byte 2 of our frames; older panels put their sub-types 0 to 4 there.
inline constexpr std::uint8_t kFormatMarker = 0x81;
inline constexpr std::uint8_t kDefaultFrameTag = 67;
// Start, type, marker, kind, length, tag, checksum and end byte.
inline constexpr std::size_t kFrameOverhead = 8;
// The program sends at most 172 bytes from the type byte to the last data
// byte, so a frame carries at most 168 data bytes; that also keeps every
// frame far inside the one-byte length of a serial packet.
inline constexpr std::size_t kMaxFrameData = 168;

enum class MessageKind : std::uint8_t {
    // program to panel
    request = 0x01,  // start a command, in one or more parts
    poll = 0x02,     // what has the running command got?
    stop = 0x03,     // stop the running command
    // panel to program, each the answer to the frame with the same sequence
    ack = 0x41,     // part taken, or stopped
    status = 0x42,  // runs: progress, records
    done = 0x43,    // finished: the last records
    failed = 0x44,  // refused or failed: the error
};

bool is_known_kind(std::uint8_t kind);
bool is_reply_kind(MessageKind kind);

// Item types.
namespace tlv {
// command parameters (request)
inline constexpr std::uint8_t command = 0x01;       // 1: command_type_e
inline constexpr std::uint8_t code = 0x02;          // 2: the two download code bytes
inline constexpr std::uint8_t device_type = 0x03;   // 4
inline constexpr std::uint8_t sub_type = 0x04;      // 1
inline constexpr std::uint8_t device_index = 0x05;  // 2
inline constexpr std::uint8_t bitmap = 0x06;        // 4: device classes
inline constexpr std::uint8_t flag = 0x07;          // 1
inline constexpr std::uint8_t selector = 0x08;      // 4
inline constexpr std::uint8_t operation = 0x09;     // 1
inline constexpr std::uint8_t devices = 0x0A;       // n bytes; repeated items append
inline constexpr std::uint8_t zone_numbers = 0x0B;  // 2 per number; repeated items append
inline constexpr std::uint8_t items = 0x0C;         // n bytes; repeated items append
// reply contents
inline constexpr std::uint8_t progress = 0x20;  // 1: 0 to 100
inline constexpr std::uint8_t more = 0x21;      // 1: 1 when more records wait
inline constexpr std::uint8_t error = 0x22;     // 2: error code, data code of the failed message
// records, each starting with its data code
inline constexpr std::uint8_t device_record = 0x30;
inline constexpr std::uint8_t version_record = 0x31;
inline constexpr std::uint8_t event_record = 0x32;
inline constexpr std::uint8_t panel_status_record = 0x33;
inline constexpr std::uint8_t parameter_record = 0x34;
inline constexpr std::uint8_t log_record = 0x35;
}  // namespace tlv

struct TlvItem {
    std::uint8_t type = 0;
    Bytes value;
};

struct Message {
    MessageKind kind = MessageKind::poll;
    std::uint8_t sequence = 0;
    std::uint8_t command_id = 0;
    std::uint8_t part = 0;        // requests only
    std::uint8_t part_count = 1;  // requests only
    std::vector<TlvItem> items;
};

// Data bytes before the items: 4 for a request, else 2.
std::size_t header_size(MessageKind kind);
// Room for items in one frame of that kind.
std::size_t item_capacity(MessageKind kind);
inline std::size_t encoded_size(const TlvItem& item) { return 2 + item.value.size(); }

// The whole frame; empty when the message does not fit one frame or an item
// value is longer than 255 bytes.
Bytes encode_frame(const Message& message, std::uint8_t tag = kDefaultFrameTag);

enum class DecodeStatus { ok, not_ours, malformed };
// Not ours: not an 0xB0 frame with our marker. Malformed: our marker, but a
// wrong length, end byte, checksum, kind, header or item.
DecodeStatus decode_frame(std::span<const std::uint8_t> frame, Message& message);

// The message layer's checksum of a frame: the one's complement of the sum
// of bytes 1 to n - 3 with end-around carry.
std::uint8_t frame_checksum(std::span<const std::uint8_t> frame);

// 0D, the payload (type byte to last data byte), the tag, the checksum, 0A:
// what the message layer makes of what the program hands it to send.
Bytes wrap_payload(std::span<const std::uint8_t> payload, std::uint8_t tag = kDefaultFrameTag);

// Splits request items over as few parts as possible, in order; none when
// an item cannot fit a frame or more than 255 parts would be needed.
std::optional<std::vector<Message>> split_request(std::uint8_t command_id, const std::vector<TlvItem>& items);

// Little-endian helpers for item and record values.
void put_u16(Bytes& out, std::uint16_t value);
void put_u32(Bytes& out, std::uint32_t value);
std::uint16_t get_u16(std::span<const std::uint8_t> bytes, std::size_t offset);  // 0 outside
std::uint32_t get_u32(std::span<const std::uint8_t> bytes, std::size_t offset);  // 0 outside

}  // namespace enrollment
