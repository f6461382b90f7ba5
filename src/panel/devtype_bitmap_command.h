#pragma once
// A command over classes of devices: a bit per device type.

#include "panel/base_command.h"

class devtype_bitmap_command : public base_command {
public:
    devtype_bitmap_command(command_type_e type, std::uint32_t bitmap, std::uint64_t timeout);

    // 8 bitmap (4).
    void Serialize() override;
    void Parse() override;

    std::uint32_t bitmap;
};
