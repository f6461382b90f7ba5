/*
 * Gives three commands one payload layout: code bytes, operation, selector and a counted list of
 * items. The base class does all the writing and reading, and the derived classes only choose the
 * operation they start with. That field is public, so a sender can change it after construction,
 * but it must do so before Serialize copies it into the payload.
 */
#include "panel/devtype_item_list_command.h"

#include "panel/command_payload.h"

using namespace command_payload;

devtype_item_list_command::devtype_item_list_command(command_type_e type, std::uint32_t selector, std::uint8_t code1,
                                                     std::uint8_t code2, const std::vector<std::uint8_t>& items,
                                                     std::uint64_t timeout, std::uint8_t operation)
    : base_command(type, timeout), code1(code1), code2(code2), items(items), selector(selector), operation(operation) {}

// The operation goes before the selector, while the device configuration command puts its flag
// after the device type, so the two layouts can't be read by each other's Parse.
void devtype_item_list_command::Serialize() {
    base_command::Serialize();
    PutByte(payload, code1);
    PutByte(payload, code2);
    PutByte(payload, operation);
    PutU32(payload, selector);
    PutByteArray(payload, items);
}

// Replaces the operation set by the constructor with the one from the payload, so a parsed command
// shows what was sent and not its starting value.
void devtype_item_list_command::Parse() {
    base_command::Parse();
    code1 = TakeByte(payload);
    code2 = TakeByte(payload);
    operation = TakeByte(payload);
    selector = TakeU32(payload);
    TakeByteArray(payload, items);
}

devtype_bypass_zones_command::devtype_bypass_zones_command(command_type_e type, std::uint32_t selector,
                                                           std::uint8_t code1, std::uint8_t code2,
                                                           const std::vector<std::uint8_t>& items,
                                                           std::uint64_t timeout)
    : devtype_item_list_command(type, selector, code1, code2, items, timeout, 0) {}

devtype_add_delete_device_command::devtype_add_delete_device_command(command_type_e type, std::uint32_t selector,
                                                                     std::uint8_t code1, std::uint8_t code2,
                                                                     const std::vector<std::uint8_t>& items,
                                                                     std::uint64_t timeout)
    : devtype_item_list_command(type, selector, code1, code2, items, timeout, 0) {}

// Starts with operation 1 where the two commands above start with 0; a sender that wants another
// operation has to set it.
devtype_ee_param_command::devtype_ee_param_command(command_type_e type, std::uint32_t selector, std::uint8_t code1,
                                                   std::uint8_t code2, const std::vector<std::uint8_t>& items,
                                                   std::uint64_t timeout)
    : devtype_item_list_command(type, selector, code1, code2, items, timeout, 1) {}
