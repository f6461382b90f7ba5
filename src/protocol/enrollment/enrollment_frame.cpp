/*
 * Builds and takes apart the frames that carry enrollment messages, without keeping any state
 * between calls. A request's items go through split_request, which groups them into parts;
 * encode_frame lays out the data of one part, and wrap_payload adds the outer bytes and the
 * checksum. decode_frame reverses this for a single frame and does not join parts. Splitting
 * leaves the sequence of each part at 0.
 */
#include "protocol/enrollment/enrollment_frame.h"

namespace enrollment {

bool is_known_kind(std::uint8_t kind) {
    switch (static_cast<MessageKind>(kind)) {
    case MessageKind::request:
    case MessageKind::poll:
    case MessageKind::stop:
    case MessageKind::ack:
    case MessageKind::status:
    case MessageKind::done:
    case MessageKind::failed: return true;
    }
    return false;
}

bool is_reply_kind(MessageKind kind) {
    return kind == MessageKind::ack || kind == MessageKind::status || kind == MessageKind::done ||
           kind == MessageKind::failed;
}

std::size_t header_size(MessageKind kind) { return kind == MessageKind::request ? 4 : 2; }

std::size_t item_capacity(MessageKind kind) { return kMaxFrameData - header_size(kind); }

// For 0D B0 81 43 xx 0A the sum covers B0, 81 and 43: B0 + 81 = 131, the carry folds back to give
// 32, and 32 + 43 = 75, so the checksum is FF - 75 = 8A (all in hex).
std::uint8_t frame_checksum(std::span<const std::uint8_t> frame) {
    if (frame.size() < 3) return 0;
    unsigned sum = frame[1];
    for (std::size_t i = 2; i + 2 < frame.size(); ++i) {
        sum += frame[i];
        if (sum > 0xFF) sum = (sum & 0xFF) + (sum >> 8);
    }
    return static_cast<std::uint8_t>(0xFF - sum);
}

Bytes wrap_payload(std::span<const std::uint8_t> payload, std::uint8_t tag) {
    Bytes frame;
    frame.reserve(payload.size() + 4);
    frame.push_back(kFrameStart);
    frame.insert(frame.end(), payload.begin(), payload.end());
    frame.push_back(tag);
    frame.push_back(0);  // checksum, below
    frame.push_back(kFrameEnd);
    // The frame must have its full length by now, because frame_checksum finds its range by
    // leaving out the last two bytes; the placeholder is therefore not summed.
    frame[frame.size() - 2] = frame_checksum(frame);
    return frame;
}

Bytes encode_frame(const Message& message, std::uint8_t tag) {
    Bytes data;
    data.push_back(message.sequence);
    data.push_back(message.command_id);
    if (message.kind == MessageKind::request) {
        data.push_back(message.part);
        data.push_back(message.part_count);
    }
    for (const TlvItem& item : message.items) {
        if (item.value.size() > 0xFF) return {};
        data.push_back(item.type);
        data.push_back(static_cast<std::uint8_t>(item.value.size()));
        data.insert(data.end(), item.value.begin(), item.value.end());
    }
    // Checked before the size is narrowed to the single length byte below.
    if (data.size() > kMaxFrameData) return {};
    Bytes payload = {kFrameType, kFormatMarker, static_cast<std::uint8_t>(message.kind),
                     static_cast<std::uint8_t>(data.size())};
    payload.insert(payload.end(), data.begin(), data.end());
    return wrap_payload(payload, tag);
}

DecodeStatus decode_frame(std::span<const std::uint8_t> frame, Message& message) {
    if (frame.size() < 5 || frame[0] != kFrameStart || frame[1] != kFrameType || frame[2] != kFormatMarker)
        return DecodeStatus::not_ours;
    const std::size_t data_length = frame[4];
    // Equality also guarantees at least 8 bytes, which reading the checksum from the end relies
    // on.
    if (frame.size() != data_length + kFrameOverhead || frame.back() != kFrameEnd) return DecodeStatus::malformed;
    if (frame[frame.size() - 2] != frame_checksum(frame)) return DecodeStatus::malformed;
    if (!is_known_kind(frame[3])) return DecodeStatus::malformed;
    const auto kind = static_cast<MessageKind>(frame[3]);
    // The lower limit makes sure that the header bytes read below exist: two, or four for a
    // request.
    if (data_length < header_size(kind) || data_length > kMaxFrameData) return DecodeStatus::malformed;

    std::span<const std::uint8_t> data = frame.subspan(5, data_length);
    Message decoded;
    decoded.kind = kind;
    decoded.sequence = data[0];
    decoded.command_id = data[1];
    if (kind == MessageKind::request) {
        decoded.part = data[2];
        decoded.part_count = data[3];
        if (decoded.part_count == 0 || decoded.part >= decoded.part_count) return DecodeStatus::malformed;
    }
    std::size_t at = header_size(kind);
    while (at < data.size()) {
        // An item needs its type and length bytes before its value can be measured. Since at never
        // passes the end, these subtractions cannot wrap.
        if (data.size() - at < 2) return DecodeStatus::malformed;
        const std::uint8_t type = data[at];
        const std::size_t length = data[at + 1];
        at += 2;
        if (data.size() - at < length) return DecodeStatus::malformed;
        decoded.items.push_back({type, Bytes(data.begin() + at, data.begin() + at + length)});
        at += length;
    }
    // Written only on success, so a refused frame leaves the caller's message as it was.
    message = std::move(decoded);
    return DecodeStatus::ok;
}

std::optional<std::vector<Message>> split_request(std::uint8_t command_id, const std::vector<TlvItem>& items) {
    const std::size_t capacity = item_capacity(MessageKind::request);
    std::vector<Message> parts;
    Message current{MessageKind::request, 0, command_id, 0, 1, {}};
    std::size_t used = 0;
    for (const TlvItem& item : items) {
        const std::size_t size = encoded_size(item);
        if (item.value.size() > 0xFF || size > capacity) return std::nullopt;
        // A part holds 164 item bytes. A command item (3) and a code item (4) use 7, so a full
        // array chunk of 162 no longer fits and starts the next part. Items are never cut here,
        // and the size check above keeps an empty part from being pushed.
        if (used + size > capacity) {
            parts.push_back(std::move(current));
            current = Message{MessageKind::request, 0, command_id, 0, 1, {}};
            used = 0;
        }
        current.items.push_back(item);
        used += size;
    }
    // The last part is still open after the loop; without items it is the only part, and empty.
    parts.push_back(std::move(current));
    if (parts.size() > 0xFF) return std::nullopt;
    // Numbered at the end, because the total is not known while parts are being filled.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        parts[i].part = static_cast<std::uint8_t>(i);
        parts[i].part_count = static_cast<std::uint8_t>(parts.size());
    }
    return parts;
}

void put_u16(Bytes& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put_u32(Bytes& out, std::uint32_t value) {
    put_u16(out, static_cast<std::uint16_t>(value));
    put_u16(out, static_cast<std::uint16_t>(value >> 16));
}

std::uint16_t get_u16(std::span<const std::uint8_t> bytes, std::size_t offset) {
    // Testing the offset first keeps the subtraction from wrapping.
    if (offset > bytes.size() || bytes.size() - offset < 2) return 0;
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

std::uint32_t get_u32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    if (offset > bytes.size() || bytes.size() - offset < 4) return 0;
    return static_cast<std::uint32_t>(get_u16(bytes, offset)) |
           (static_cast<std::uint32_t>(get_u16(bytes, offset + 2)) << 16);
}

}  // namespace enrollment
