/*
 * Appends a counted list of zone numbers to the device configuration layout, whose flag is fixed
 * at 1 here.
 */
#include "panel/devtype_walk_test.h"

#include <algorithm>

#include "panel/command_payload.h"

using namespace command_payload;

devtype_walk_test::devtype_walk_test(command_type_e type, std::uint32_t device_type, std::uint8_t code1,
                                     std::uint8_t code2, const std::vector<std::uint8_t>& devices,
                                     const std::vector<std::uint16_t>& zone_numbers, std::uint64_t timeout)
    : devtype_device_configuration(type, device_type, code1, code2, devices, 1, timeout), zoneNumbers(zone_numbers) {}

void devtype_walk_test::Serialize() {
    devtype_device_configuration::Serialize();
    // The count written is the capped one, so it agrees with the numbers that follow even when the
    // list is longer than the limit.
    const std::size_t count = std::min(zoneNumbers.size(), kMaxArrayElements);
    PutU16(payload, static_cast<std::uint16_t>(count));
    for (std::size_t i = 0; i < count; ++i) PutU16(payload, zoneNumbers[i]);
}

void devtype_walk_test::Parse() {
    devtype_device_configuration::Parse();
    // Never more numbers than the payload holds, whatever the count says.
    const std::size_t claimed = TakeU16(payload);
    // Each number takes two bytes: if the count claims 5 but 6 bytes are left, 3 numbers are read.
    const std::size_t count = std::min(claimed, payload.size() / 2);
    for (std::size_t i = 0; i < count; ++i) zoneNumbers.push_back(TakeU16(payload));
}
