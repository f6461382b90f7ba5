/*
 * Turns records of the panel's data between two byte forms: the packed items of a reply frame,
 * which begin with a data code byte, and the record bytes update objects read, with fields at
 * fixed offsets. Incoming items go through decode_record_item, which checks them against the
 * layout of their data code and then rebuilds or copies the record. The item builders go the
 * opposite way, and the readers take record bytes apart into structs. Nothing is kept between
 * calls, but builder, decoder and reader of a layout must agree on its offsets.
 */
#include "protocol/enrollment/enrollment_records.h"

namespace enrollment {

namespace {

// Wire lengths, the data code byte included.
constexpr std::size_t kDeviceItemSize = 6;        // code, type, index (2), value (2)
constexpr std::size_t kVersionItemSize = 5;       // code, version (4)
// Packed, so shorter than the 14-byte record: 11 bytes of fields after the code, while the record
// adds three filler bytes.
constexpr std::size_t kEventItemSize = 12;        // code, entry (2), time (4), type, number (2), description, extra
constexpr std::size_t kPanelStatusItemSize = 33;  // code, the 32-byte block
constexpr std::size_t kParameterItemMinimum = 6;  // code, selector (4), key length

Bytes record_item_value(tqx_dcode_t code) { return Bytes{static_cast<std::uint8_t>(code)}; }

}  // namespace

// A code without a case here counts as a device record, as dcode_tqx_error does, for which the
// library builds device record bytes itself. A new code with another layout needs its own case, or
// its items are refused.
RecordLayout record_layout(tqx_dcode_t code) {
    switch (code) {
    case dcode_protocol_ver: return RecordLayout::version;
    case dcode_cp_status: return RecordLayout::panel_status;
    case dcode_en_event_log:
    case dcode_rprt_event_log: return RecordLayout::event;
    case dcode_ee_parameter:
    case dcode_eeprom_by_address: return RecordLayout::parameter;
    case dcode_debug_log: return RecordLayout::log;
    default: return RecordLayout::device;
    }
}

std::uint8_t record_item_type(RecordLayout layout) {
    switch (layout) {
    case RecordLayout::device: return tlv::device_record;
    case RecordLayout::version: return tlv::version_record;
    case RecordLayout::event: return tlv::event_record;
    case RecordLayout::panel_status: return tlv::panel_status_record;
    case RecordLayout::parameter: return tlv::parameter_record;
    case RecordLayout::log: return tlv::log_record;
    }
    return tlv::device_record;
}

// A range test, so the record item types must be numbered in one run with no other item type among
// them.
bool is_record_item(std::uint8_t item_type) { return item_type >= tlv::device_record && item_type <= tlv::log_record; }

Bytes device_record_bytes(const DeviceRecord& record) {
    Bytes bytes;
    put_u32(bytes, record.device_type);
    put_u16(bytes, record.device_index);
    put_u16(bytes, record.value);
    return bytes;
}

Bytes version_record_bytes(std::uint32_t version) {
    Bytes bytes;
    put_u32(bytes, version);
    return bytes;
}

// Fields sit at 0, 4, 8, 10, 12 and 13; bytes 2, 3 and 9 are filler and stay zero from the initial
// fill.
Bytes event_record_bytes(const EventRecord& record) {
    Bytes bytes(kEventRecordSize, 0);
    bytes[0] = static_cast<std::uint8_t>(record.entry);
    bytes[1] = static_cast<std::uint8_t>(record.entry >> 8);
    // Lowest byte first: 0x12345678 fills bytes 4 to 7 with 78 56 34 12.
    for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<std::uint8_t>(record.time_stamp >> (8 * i));
    bytes[8] = record.device_type;
    bytes[10] = static_cast<std::uint8_t>(record.device_number);
    bytes[11] = static_cast<std::uint8_t>(record.device_number >> 8);
    bytes[12] = record.description;
    bytes[13] = record.extra;
    return bytes;
}

// The key length takes one byte, so a key may hold at most 255 bytes. The value has no length of
// its own and runs to the end.
Bytes parameter_record_bytes(const ParameterRecord& record) {
    Bytes bytes;
    put_u32(bytes, record.selector);
    bytes.push_back(static_cast<std::uint8_t>(record.key.size()));
    bytes.insert(bytes.end(), record.key.begin(), record.key.end());
    bytes.insert(bytes.end(), record.value.begin(), record.value.end());
    return bytes;
}

// Bytes past the eighth are ignored, whereas decode_record_item wants the exact item length.
std::optional<DeviceRecord> read_device_record(std::span<const std::uint8_t> record) {
    if (record.size() < kDeviceRecordSize) return std::nullopt;
    return DeviceRecord{get_u32(record, 0), get_u16(record, 4), get_u16(record, 6)};
}

std::optional<std::uint32_t> read_version_record(std::span<const std::uint8_t> record) {
    if (record.size() < kVersionRecordSize) return std::nullopt;
    return get_u32(record, 0);
}

std::optional<EventRecord> read_event_record(std::span<const std::uint8_t> record) {
    if (record.size() < kEventRecordSize) return std::nullopt;
    return EventRecord{get_u16(record, 0), get_u32(record, 4), record[8], get_u16(record, 10), record[12], record[13]};
}

std::optional<PanelStatusRecord> read_panel_status_record(std::span<const std::uint8_t> record) {
    if (record.size() < kPanelStatusRecordSize) return std::nullopt;
    PanelStatusRecord status{};
    std::copy(record.begin(), record.begin() + kPanelStatusRecordSize, status.begin());
    return status;
}

std::optional<ParameterRecord> read_parameter_record(std::span<const std::uint8_t> record) {
    if (record.size() < 5) return std::nullopt;
    const std::size_t key_length = record[4];
    // The size check above keeps this subtraction from wrapping. With 9 bytes, a key length of 4
    // leaves an empty value and 5 gives none.
    if (record.size() - 5 < key_length) return std::nullopt;
    ParameterRecord parameter;
    parameter.selector = get_u32(record, 0);
    parameter.key.assign(record.begin() + 5, record.begin() + 5 + key_length);
    parameter.value.assign(record.begin() + 5 + key_length, record.end());
    return parameter;
}

TlvItem device_item(tqx_dcode_t code, const DeviceRecord& record) {
    Bytes value = record_item_value(code);
    // Only the low byte of the type travels, so a type must be below 256 to come back unchanged.
    value.push_back(static_cast<std::uint8_t>(record.device_type));
    put_u16(value, record.device_index);
    put_u16(value, record.value);
    return {tlv::device_record, std::move(value)};
}

TlvItem version_item(std::uint32_t version) {
    Bytes value = record_item_value(dcode_protocol_ver);
    put_u32(value, version);
    return {tlv::version_record, std::move(value)};
}

// The code must be one that record_layout maps to an event, or decode_record_item refuses the
// item.
TlvItem event_item(tqx_dcode_t code, const EventRecord& record) {
    Bytes value = record_item_value(code);
    put_u16(value, record.entry);
    put_u32(value, record.time_stamp);
    value.push_back(record.device_type);
    put_u16(value, record.device_number);
    value.push_back(record.description);
    value.push_back(record.extra);
    return {tlv::event_record, std::move(value)};
}

TlvItem panel_status_item(const PanelStatusRecord& record) {
    Bytes value = record_item_value(dcode_cp_status);
    value.insert(value.end(), record.begin(), record.end());
    return {tlv::panel_status_record, std::move(value)};
}

TlvItem parameter_item(tqx_dcode_t code, const ParameterRecord& record) {
    Bytes value = record_item_value(code);
    // A parameter has the same bytes in both forms, so the decoder only has to drop the code.
    Bytes bytes = parameter_record_bytes(record);
    value.insert(value.end(), bytes.begin(), bytes.end());
    return {tlv::parameter_record, std::move(value)};
}

TlvItem log_item(std::span<const std::uint8_t> bytes) {
    Bytes value = record_item_value(dcode_debug_log);
    value.insert(value.end(), bytes.begin(), bytes.end());
    return {tlv::log_record, std::move(value)};
}

// One item that yields none makes read_reply drop the whole reply, so the frame in flight stays
// unanswered and may be resent.
std::optional<DecodedItem> decode_record_item(const TlvItem& item) {
    // The empty test must come before the first byte is read, and the range test before it is cast
    // to a data code.
    if (!is_record_item(item.type) || item.value.empty() || item.value[0] >= dcode_count) return std::nullopt;
    const auto code = static_cast<tqx_dcode_t>(item.value[0]);
    const RecordLayout layout = record_layout(code);
    // Code and item type must agree: dcode_cp_status inside an event item is refused.
    if (record_item_type(layout) != item.type) return std::nullopt;
    const std::span<const std::uint8_t> v = item.value;
    DecodedItem decoded;
    decoded.code = code;
    switch (layout) {
    case RecordLayout::device:
        if (v.size() != kDeviceItemSize) return std::nullopt;
        // The one-byte type widens to four: after the code, 03 05 00 01 00 becomes 03 00 00 00 05
        // 00 01 00.
        decoded.record = device_record_bytes({v[1], get_u16(v, 2), get_u16(v, 4)});
        break;
    case RecordLayout::version:
        if (v.size() != kVersionItemSize) return std::nullopt;
        decoded.record = version_record_bytes(get_u32(v, 1));
        break;
    case RecordLayout::event:
        if (v.size() != kEventItemSize) return std::nullopt;
        decoded.record = event_record_bytes({get_u16(v, 1), get_u32(v, 3), v[7], get_u16(v, 8), v[10], v[11]});
        break;
    case RecordLayout::panel_status:
        if (v.size() != kPanelStatusItemSize) return std::nullopt;
        decoded.record.assign(v.begin() + 1, v.end());
        break;
    case RecordLayout::parameter:
        // The minimum is tested first because v[5], the key length, exists only from 6 bytes on. A
        // 10-byte item has 4 bytes left for key and value, so a key length of 5 is refused.
        if (v.size() < kParameterItemMinimum || v.size() - kParameterItemMinimum < v[5]) return std::nullopt;
        decoded.record.assign(v.begin() + 1, v.end());
        break;
    // Any length will do; an item with only the code gives an empty record.
    case RecordLayout::log: decoded.record.assign(v.begin() + 1, v.end()); break;
    }
    return decoded;
}

}  // namespace enrollment
