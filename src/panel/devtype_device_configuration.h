#pragma once
// A command over chosen devices of one type (device configuration): their
// 1-based numbers and whether the whole table was meant.

#include <vector>

#include "panel/base_command.h"

class devtype_device_configuration : public base_command {
public:
    devtype_device_configuration(command_type_e type, std::uint32_t device_type, std::uint8_t code1, std::uint8_t code2,
                                 const std::vector<std::uint8_t>& devices, std::uint8_t flag, std::uint64_t timeout);

    // 8 code1, 9 code2, 10 deviceType (4), 14 flag, 15 n (2), 17 the n device bytes.
    void Serialize() override;
    void Parse() override;

    std::uint8_t code1;
    std::uint8_t code2;
    std::uint8_t flag;
    std::vector<std::uint8_t> devices;
    std::uint32_t deviceType;
};
