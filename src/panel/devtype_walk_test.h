#pragma once
// The walk test: the device-configuration command of the chosen devices
// (flag 1), with the numbers of the temperature zones to read.

#include <vector>

#include "panel/devtype_device_configuration.h"

class devtype_walk_test : public devtype_device_configuration {
public:
    devtype_walk_test(command_type_e type, std::uint32_t device_type, std::uint8_t code1, std::uint8_t code2,
                      const std::vector<std::uint8_t>& devices, const std::vector<std::uint16_t>& zone_numbers,
                      std::uint64_t timeout);

    // The device-configuration layout, then m (2) and the m zone numbers (2 each).
    void Serialize() override;
    void Parse() override;

    std::vector<std::uint16_t> zoneNumbers;
};
