#pragma once
// Commands that carry a list of item bytes with a selector and an operation
// byte: bypass zones, add or delete a device, an EEPROM parameter. The three
// share one layout and differ in the operation they start with.

#include <vector>

#include "panel/base_command.h"

class devtype_item_list_command : public base_command {
public:
    // 8 code1, 9 code2, 10 operation, 11 selector (4), 15 n (2), 17 the n item bytes.
    void Serialize() override;
    void Parse() override;

    std::uint8_t code1;
    std::uint8_t code2;
    std::vector<std::uint8_t> items;
    std::uint32_t selector;
    std::uint8_t operation;

protected:
    devtype_item_list_command(command_type_e type, std::uint32_t selector, std::uint8_t code1, std::uint8_t code2,
                              const std::vector<std::uint8_t>& items, std::uint64_t timeout, std::uint8_t operation);
};

// Bypass or restore zones: selector 3 (zones), the zone indexes as items;
// the sender sets the operation.
class devtype_bypass_zones_command : public devtype_item_list_command {
public:
    devtype_bypass_zones_command(command_type_e type, std::uint32_t selector, std::uint8_t code1, std::uint8_t code2,
                                 const std::vector<std::uint8_t>& items, std::uint64_t timeout);
};

// Add or delete a device: selector the device type; the sender sets the
// operation.
class devtype_add_delete_device_command : public devtype_item_list_command {
public:
    devtype_add_delete_device_command(command_type_e type, std::uint32_t selector, std::uint8_t code1,
                                      std::uint8_t code2, const std::vector<std::uint8_t>& items,
                                      std::uint64_t timeout);
};

// Read or write an EEPROM parameter; the operation starts as 1.
class devtype_ee_param_command : public devtype_item_list_command {
public:
    devtype_ee_param_command(command_type_e type, std::uint32_t selector, std::uint8_t code1, std::uint8_t code2,
                             const std::vector<std::uint8_t>& items, std::uint64_t timeout);
};
