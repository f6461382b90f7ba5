#pragma once
// What a simulated panel reports through its message layer: the zones with
// their names, types and troubles, the other devices' troubles, the user
// code that arming and walk tests must carry, the partitions, and the
// answers of its wireless devices to the older 0xB0 device queries.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace panelsim {

inline constexpr int kLayerZones = 30;

struct LayerZone {
    std::uint8_t location = 0;  // index of the location name
    std::uint8_t type = 0;      // index of the zone-type name
    bool enrolled = false;
    bool open = false;
    bool alarm = false;
    bool tamperAlarm = false;
    bool lowBattery = false;
    bool inactive = false;
    bool tamperOpen = false;
    bool bypassed = false;
    bool trouble = false;
    bool acFailure = false;
    bool oneWay = false;
    bool preEnrolled = false;
    bool notUpdated = false;
    // Answers to the device queries.
    std::uint8_t rssi24h = 1;  // 0 Poor, 1 Good, 2 Strong, ...
    std::uint8_t rssiNow = 2;
    std::uint8_t channel = 12;  // last channel, 0 to 50
    std::uint8_t mode = 2;      // 0 N/A ... 9 Loc.Diag
    bool configUpdated = true;  // device configuration took
    bool walkTested = true;     // seen in the walk test
};

struct MessageLayerData {
    std::array<LayerZone, kLayerZones> zones{};
    std::uint8_t keyfobLowBattery = 0;     // bit i: keyfob i + 1
    std::uint8_t commanderLowBattery = 0;  // bit i: remote commander i + 1
    // Byte j: trouble j of sirens (bits 0, 1) and two-way keypads (bits 4 to 7).
    std::array<std::uint8_t, 6> sirenKeypadTroubles{};
    std::array<std::uint8_t, 2> gsmTroubles{};
    std::uint8_t panelTroubles = 0;  // bit i: panel trouble i
    bool panelTamper = false;
    // The user code (four digits) that newer panels' arming requests and
    // every walk-test request carry, two digits a byte.
    std::string userCode = "1234";
    // Bit 0: partitions in use, bit 1: latchkey, bit 2: quick arm.
    std::uint8_t partitionOptions = 0;
    std::array<std::uint8_t, 3> partitionArmStates{};  // 0 disarmed, 4 home, 5 away
    // An RSSI-now query answers this many rounds, the last marked final.
    int rssiNowRounds = 2;
    std::uint8_t frameTag = 67;
    // The next this many older 0xB0 device queries are refused (0x08).
    int refuseDeviceQueries = 0;

    // A few enrolled zones with names, types and a trouble or two.
    static MessageLayerData sample();

    // Whether every enrolled zone is closed or bypassed.
    bool ready() const;
    // The user code's two bytes, two digits a byte; false unless it is four
    // digits.
    bool userCodeBytes(std::uint8_t& first, std::uint8_t& second) const;
    // A bitmap of the zones with the flag set (zone z: byte z / 8, bit z % 8).
    std::vector<std::uint8_t> zoneBits(bool LayerZone::*flag, std::size_t bytes) const;
};

}  // namespace panelsim
