#pragma once
// What a simulated newer panel knows about its wireless devices and itself,
// as its enrollment responder reports it. Tests and demos set it up freely.

#include <compare>
#include <cstdint>
#include <map>
#include <vector>

#include "protocol/enrollment/enrollment_frame.h"
#include "protocol/enrollment/enrollment_records.h"

namespace panelsim {

// Device types of the records.
inline constexpr std::uint8_t kRepeater = 0;
inline constexpr std::uint8_t kSiren = 2;
inline constexpr std::uint8_t kZone = 3;
inline constexpr std::uint8_t kKeypad = 4;
inline constexpr std::uint8_t kKeyfob = 5;
inline constexpr std::uint8_t kProxyTag = 10;

struct DeviceId {
    std::uint8_t type = kZone;
    std::uint16_t index = 0;  // from 0; device numbers are index + 1
    auto operator<=>(const DeviceId&) const = default;
};

struct SimDevice {
    bool pre_enrolled = false;  // known by its ID, not synced yet
    std::uint8_t sub_type = 0;
    std::uint8_t partitions = 0x01;  // bit n: partition n + 1
    std::uint16_t location = 0;      // zones: index of the location name
    std::uint8_t security_type = 0;  // zones: index of the zone type name
    std::uint8_t rssi_24h = 1;       // result index: 0 Poor, 1 Good, 2 Strong, ...
    std::uint8_t rssi_now = 2;
    std::uint8_t config_result = 0;     // 0 updated, 1 not updated
    std::uint8_t walk_test_result = 1;  // 1 tested (seen in the walk), 0 not tested
    std::uint16_t temperature = 121;    // (value - 81) / 2 degrees: 20.0
    // Status values by data code: channel (4), mode (7), troubles, open
    // (24), bypass (25), last repeater (46), ...
    std::map<std::uint8_t, std::uint16_t> status;
    bool led_blinking = false;
    bool siren_on = false;
};

struct EnrollmentPanelData {
    std::uint32_t protocol_version = 3;
    std::uint8_t code1 = 0x12;  // the download code bytes commands must carry
    std::uint8_t code2 = 0x34;
    std::uint16_t slots_per_type = 64;
    std::map<DeviceId, SimDevice> devices;
    enrollment::PanelStatusRecord panel_status{};
    std::vector<enrollment::EventRecord> event_log;
    std::vector<enrollment::EventRecord> report_log;
    enrollment::Bytes debug_log;
    std::map<enrollment::Bytes, enrollment::Bytes> parameters;  // key bytes to value bytes
};

// A small panel: three zones (one a temperature zone, one pre-enrolled),
// a siren, a keyfob and a keypad, a status block, a few events and one
// parameter.
EnrollmentPanelData sample_panel_data();

}  // namespace panelsim
