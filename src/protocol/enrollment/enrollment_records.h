#pragma once
// The records of decoded items: how they travel in reply frames, and the
// byte layouts an update object's SetData receives (fields at the offsets
// the update objects read, numbers least significant byte first).

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "protocol/enrollment/enrollment_frame.h"
#include "protocol/enrollment/enrollment_types.h"

namespace enrollment {

enum class RecordLayout { device, version, event, panel_status, parameter, log };

// The layout of a data code's records.
RecordLayout record_layout(tqx_dcode_t code);
// The item type that carries that layout in a reply frame.
std::uint8_t record_item_type(RecordLayout layout);
bool is_record_item(std::uint8_t item_type);

// Device type of a record about no device.
inline constexpr std::uint32_t kNoDeviceType = 14;

inline constexpr std::size_t kDeviceRecordSize = 8;        // 0 type (4), 4 index (2), 6 value (2)
inline constexpr std::size_t kVersionRecordSize = 4;       // 0 version (4)
inline constexpr std::size_t kEventRecordSize = 14;        // 0 entry (2), 4 time (4), 8 type, 10 number (2), 12, 13
inline constexpr std::size_t kPanelStatusRecordSize = 32;  // the panel's status block, as it gives it

struct DeviceRecord {
    std::uint32_t device_type = kNoDeviceType;
    std::uint16_t device_index = 0xFFFF;
    std::uint16_t value = 0;
};

struct EventRecord {
    std::uint16_t entry = 0;
    std::uint32_t time_stamp = 0;
    std::uint8_t device_type = 0;
    std::uint16_t device_number = 0;
    std::uint8_t description = 0;
    std::uint8_t extra = 0;
};

using PanelStatusRecord = std::array<std::uint8_t, kPanelStatusRecordSize>;

// An EEPROM parameter: record bytes 0 selector (4), 4 key length k, 5 the
// key, 5 + k the value to the end.
struct ParameterRecord {
    std::uint32_t selector = 0;
    Bytes key;
    Bytes value;
};

// One decoded item, as the library hands it to an update object.
struct DecodedItem {
    tqx_dcode_t code = dcode_none_found;
    Bytes record;
};

Bytes device_record_bytes(const DeviceRecord& record);
Bytes version_record_bytes(std::uint32_t version);
Bytes event_record_bytes(const EventRecord& record);
Bytes parameter_record_bytes(const ParameterRecord& record);

// Readers of record bytes; none when the bytes are too short.
std::optional<DeviceRecord> read_device_record(std::span<const std::uint8_t> record);
std::optional<std::uint32_t> read_version_record(std::span<const std::uint8_t> record);
std::optional<EventRecord> read_event_record(std::span<const std::uint8_t> record);
std::optional<PanelStatusRecord> read_panel_status_record(std::span<const std::uint8_t> record);
std::optional<ParameterRecord> read_parameter_record(std::span<const std::uint8_t> record);

// Record items of reply frames: the data code, then the fields.
TlvItem device_item(tqx_dcode_t code, const DeviceRecord& record);
TlvItem version_item(std::uint32_t version);
TlvItem event_item(tqx_dcode_t code, const EventRecord& record);
TlvItem panel_status_item(const PanelStatusRecord& record);
TlvItem parameter_item(tqx_dcode_t code, const ParameterRecord& record);
TlvItem log_item(std::span<const std::uint8_t> bytes);

// The item's record; none when it is no record item, its data code is out
// of range, the item type is not the layout of that code, or its length is
// wrong.
std::optional<DecodedItem> decode_record_item(const TlvItem& item);

}  // namespace enrollment
