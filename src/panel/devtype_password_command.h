#pragma once
// A command over classes of devices that carries the code bytes (RSSI now).

#include "panel/devtype_bitmap_command.h"

class devtype_password_command : public devtype_bitmap_command {
public:
    devtype_password_command(command_type_e type, std::uint8_t code1, std::uint8_t code2, std::uint32_t bitmap,
                             std::uint64_t timeout);

    // The bitmap layout, then 12 code1, 13 code2.
    void Serialize() override;
    void Parse() override;

    std::uint8_t code1;
    std::uint8_t code2;
};
