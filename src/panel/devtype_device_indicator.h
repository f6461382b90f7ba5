#pragma once
// A command about one device (LED blinking, siren on): the device's type,
// sub type and index with the code bytes.

#include "panel/base_command.h"

class devtype_deviceIndicator : public base_command {
public:
    devtype_deviceIndicator(command_type_e type, std::uint32_t device_type, std::uint8_t sub_type,
                            std::uint16_t device_index, std::uint8_t code1, std::uint8_t code2, std::uint64_t timeout);

    // 8 code1, 9 code2, 10 deviceType (4), 14 subType, 15 deviceIndex (2).
    void Serialize() override;
    void Parse() override;

    std::uint8_t code1;
    std::uint8_t code2;
    std::uint16_t deviceIndex;
    std::uint8_t subType;
    std::uint32_t deviceType;
};
