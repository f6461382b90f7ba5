/*
 * Translates a command between three shapes: the program's payload bytes, a CommandRequest, and
 * the typed items of a request to the panel. parse_command_payload reads the bytes, request_items
 * turns the result into items, and request_from_items rebuilds a request from them at the other
 * end. All three ask payload_layout which fields a command carries, so a command type is tied to
 * its fields in one place, while a new layout needs a case in each of them. No item carries the
 * time-out, so a rebuilt request has timeout_s 0.
 */
#include "protocol/enrollment/command_request.h"

#include <algorithm>
#include <set>

namespace enrollment {

namespace {

// Array values per item, in bytes: well inside one request frame.
constexpr std::size_t kArrayChunkBytes = 160;

// The low half comes first. get_u32 gives 0 outside the span, so the caller has to check for 8
// bytes beforehand to tell a short payload from a zero.
std::uint64_t get_u64(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::uint64_t>(get_u32(bytes, offset)) |
           (static_cast<std::uint64_t>(get_u32(bytes, offset + 4)) << 32);
}

// Reads n (2 bytes) at offset and the n bytes after it; false when they
// run past the end.
bool read_byte_array(std::span<const std::uint8_t> payload, std::size_t offset, Bytes& out, std::size_t& end) {
    if (payload.size() < offset + 2) return false;
    const std::size_t n = get_u16(payload, offset);
    // The subtraction cannot wrap, because offset + 2 bytes are known to be there. With offset 15
    // and n = 3 the payload needs at least 20 bytes, and end becomes 20.
    if (payload.size() - offset - 2 < n) return false;
    out.assign(payload.begin() + offset + 2, payload.begin() + offset + 2 + n);
    end = offset + 2 + n;
    return true;
}

void add_scalar(std::vector<TlvItem>& items, std::uint8_t type, Bytes value) {
    items.push_back({type, std::move(value)});
}

// 400 bytes become items of 160, 160 and 80 bytes; an empty array adds no item at all. The chunk
// size must stay even, because zone numbers take two bytes each and request_from_items refuses an
// item of them with an odd length. It must also leave room for the two bytes of type and length
// within the 164 item bytes of a request frame.
void add_array(std::vector<TlvItem>& items, std::uint8_t type, const Bytes& bytes) {
    for (std::size_t at = 0; at < bytes.size(); at += kArrayChunkBytes) {
        const std::size_t n = std::min(kArrayChunkBytes, bytes.size() - at);
        items.push_back({type, Bytes(bytes.begin() + at, bytes.begin() + at + n)});
    }
}

Bytes u32_bytes(std::uint32_t value) {
    Bytes bytes;
    put_u32(bytes, value);
    return bytes;
}

}  // namespace

// A value that is none of the listed commands falls out of the switch and becomes unknown, which
// both parsing functions refuse. cmd_none counts as base, so its payload is the time-out alone.
PayloadLayout payload_layout(command_type_e type) {
    switch (type) {
    case cmd_get_rssi_24h:
    case cmd_get_device_state:
    case cmd_get_cp_state:
    case cmd_get_protocol_version:
    case cmd_get_en_logfile:
    case cmd_get_report_logfile:
    case cmd_get_debug_logfile:
    case cmd_get_keypilot:
    case cmd_get_protocol_version_only:
    case cmd_none: return PayloadLayout::base;
    case cmd_start_rssi_now: return PayloadLayout::password;
    case cmd_start_device_config: return PayloadLayout::device_configuration;
    case cmd_start_walk_test: return PayloadLayout::walk_test;
    case cmd_start_led_blinking:
    case cmd_stop_led_blinking:
    case cmd_turn_siren_on: return PayloadLayout::device_indicator;
    case cmd_set_unset_bypass_zones:
    case cmd_add_delete_device:
    case cmd_get_ee_parameter: return PayloadLayout::item_list;
    }
    return PayloadLayout::unknown;
}

// Each case checks the length of its fixed part before reading it and leaves in end the offset
// just past its last field, for the exact length check at the bottom.
std::optional<CommandRequest> parse_command_payload(command_type_e type, std::span<const std::uint8_t> payload) {
    const PayloadLayout layout = payload_layout(type);
    if (layout == PayloadLayout::unknown || payload.size() < 8) return std::nullopt;
    CommandRequest request;
    request.type = type;
    request.timeout_s = get_u64(payload, 0);
    std::size_t end = 8;
    switch (layout) {
    case PayloadLayout::base: break;
    case PayloadLayout::password:
        if (payload.size() < 14) return std::nullopt;
        request.bitmap = get_u32(payload, 8);
        request.code1 = payload[12];
        request.code2 = payload[13];
        end = 14;
        break;
    case PayloadLayout::device_configuration:
    case PayloadLayout::walk_test:
        if (payload.size() < 15) return std::nullopt;
        request.code1 = payload[8];
        request.code2 = payload[9];
        request.device_type = get_u32(payload, 10);
        request.flag = payload[14];
        if (!read_byte_array(payload, 15, request.devices, end)) return std::nullopt;
        if (layout == PayloadLayout::walk_test) {
            if (payload.size() < end + 2) return std::nullopt;
            const std::size_t m = get_u16(payload, end);
            end += 2;
            // Half of the remaining bytes is how many zone numbers fit. With 3 device bytes, m
            // stands at offset 20 and the numbers start at 22, so m = 2 ends the payload at 26.
            if ((payload.size() - end) / 2 < m) return std::nullopt;
            for (std::size_t i = 0; i < m; ++i) request.zone_numbers.push_back(get_u16(payload, end + 2 * i));
            end += 2 * m;
        }
        break;
    case PayloadLayout::device_indicator:
        if (payload.size() < 17) return std::nullopt;
        request.code1 = payload[8];
        request.code2 = payload[9];
        request.device_type = get_u32(payload, 10);
        request.sub_type = payload[14];
        request.device_index = get_u16(payload, 15);
        end = 17;
        break;
    case PayloadLayout::item_list:
        if (payload.size() < 15) return std::nullopt;
        request.code1 = payload[8];
        request.code2 = payload[9];
        request.operation = payload[10];
        request.selector = get_u32(payload, 11);
        if (!read_byte_array(payload, 15, request.items, end)) return std::nullopt;
        break;
    case PayloadLayout::unknown: return std::nullopt;
    }
    // Leftover bytes make the whole payload invalid: a base command is exactly 8 bytes long, a
    // device indicator exactly 17.
    if (end != payload.size()) return std::nullopt;
    return request;
}

// The receiver goes by item type, so order matters only among the chunks of one array, which it
// appends as they come. An unknown type yields just the command item, which request_from_items
// then refuses.
std::vector<TlvItem> request_items(const CommandRequest& request) {
    std::vector<TlvItem> items;
    add_scalar(items, tlv::command, {static_cast<std::uint8_t>(request.type)});
    const PayloadLayout layout = payload_layout(request.type);
    if (layout == PayloadLayout::base || layout == PayloadLayout::unknown) return items;
    // Each layout that gets past the return above has the two code bytes, so they are added once
    // here.
    add_scalar(items, tlv::code, {request.code1, request.code2});
    switch (layout) {
    case PayloadLayout::password: add_scalar(items, tlv::bitmap, u32_bytes(request.bitmap)); break;
    case PayloadLayout::device_configuration:
    case PayloadLayout::walk_test:
        add_scalar(items, tlv::device_type, u32_bytes(request.device_type));
        add_scalar(items, tlv::flag, {request.flag});
        add_array(items, tlv::devices, request.devices);
        if (layout == PayloadLayout::walk_test) {
            // The numbers are packed into bytes first and cut afterwards; 80 of them fill one
            // item.
            Bytes numbers;
            for (std::uint16_t number : request.zone_numbers) put_u16(numbers, number);
            add_array(items, tlv::zone_numbers, numbers);
        }
        break;
    case PayloadLayout::device_indicator: {
        add_scalar(items, tlv::device_type, u32_bytes(request.device_type));
        add_scalar(items, tlv::sub_type, {request.sub_type});
        Bytes index;
        put_u16(index, request.device_index);
        add_scalar(items, tlv::device_index, index);
        break;
    }
    case PayloadLayout::item_list:
        add_scalar(items, tlv::selector, u32_bytes(request.selector));
        add_scalar(items, tlv::operation, {request.operation});
        add_array(items, tlv::items, request.items);
        break;
    case PayloadLayout::base:
    case PayloadLayout::unknown: break;
    }
    return items;
}

// Stores the items first and checks them against the layout only after the loop, because the
// command item that decides the layout may stand anywhere. A single-value item that is repeated
// keeps its last value, while array items append.
std::optional<CommandRequest> request_from_items(const std::vector<TlvItem>& items) {
    CommandRequest request;
    std::set<std::uint8_t> seen;
    Bytes zone_bytes;
    for (const TlvItem& item : items) {
        const std::size_t size = item.value.size();
        // Records that the type was present as well as checking its length, since a field sent as
        // 0 looks the same as one never sent. Recording before the comparison does no harm,
        // because a wrong length ends the function.
        auto fixed = [&](std::size_t expected) {
            seen.insert(item.type);
            return size == expected;
        };
        switch (item.type) {
        case tlv::command:
            // Refuses cmd_none and everything above it. A lower value that names no command passes
            // here, but fails below through its unknown layout.
            if (!fixed(1) || item.value[0] >= cmd_none) return std::nullopt;
            request.type = static_cast<command_type_e>(item.value[0]);
            break;
        case tlv::code:
            if (!fixed(2)) return std::nullopt;
            request.code1 = item.value[0];
            request.code2 = item.value[1];
            break;
        case tlv::device_type:
            if (!fixed(4)) return std::nullopt;
            request.device_type = get_u32(item.value, 0);
            break;
        case tlv::sub_type:
            if (!fixed(1)) return std::nullopt;
            request.sub_type = item.value[0];
            break;
        case tlv::device_index:
            if (!fixed(2)) return std::nullopt;
            request.device_index = get_u16(item.value, 0);
            break;
        case tlv::bitmap:
            if (!fixed(4)) return std::nullopt;
            request.bitmap = get_u32(item.value, 0);
            break;
        case tlv::flag:
            if (!fixed(1)) return std::nullopt;
            request.flag = item.value[0];
            break;
        case tlv::selector:
            if (!fixed(4)) return std::nullopt;
            request.selector = get_u32(item.value, 0);
            break;
        case tlv::operation:
            if (!fixed(1)) return std::nullopt;
            request.operation = item.value[0];
            break;
        case tlv::devices: request.devices.insert(request.devices.end(), item.value.begin(), item.value.end()); break;
        case tlv::zone_numbers:
            if (size % 2 != 0) return std::nullopt;
            zone_bytes.insert(zone_bytes.end(), item.value.begin(), item.value.end());
            break;
        case tlv::items: request.items.insert(request.items.end(), item.value.begin(), item.value.end()); break;
        default: break;  // room for later fields
        }
    }
    // Decoded after the loop so that the numbers of several items form one list in order of
    // arrival. Each item had an even length, so no single byte is left over.
    for (std::size_t at = 0; at + 1 < zone_bytes.size(); at += 2)
        request.zone_numbers.push_back(get_u16(zone_bytes, at));

    auto has = [&](std::initializer_list<std::uint8_t> types) {
        return std::all_of(types.begin(), types.end(), [&](std::uint8_t t) { return seen.count(t) != 0; });
    };
    // This has to come before the layout check: without a command item the type is still cmd_none,
    // which would pass as a complete base command.
    if (!has({tlv::command})) return std::nullopt;
    bool complete = true;
    // Array items are not demanded, because request_items sends none for an empty array.
    switch (payload_layout(request.type)) {
    case PayloadLayout::base: break;
    case PayloadLayout::password: complete = has({tlv::code, tlv::bitmap}); break;
    case PayloadLayout::device_configuration:
    case PayloadLayout::walk_test: complete = has({tlv::code, tlv::device_type, tlv::flag}); break;
    case PayloadLayout::device_indicator:
        complete = has({tlv::code, tlv::device_type, tlv::sub_type, tlv::device_index});
        break;
    case PayloadLayout::item_list: complete = has({tlv::code, tlv::selector, tlv::operation}); break;
    case PayloadLayout::unknown: complete = false; break;
    }
    if (!complete) return std::nullopt;
    return request;
}

}  // namespace enrollment
