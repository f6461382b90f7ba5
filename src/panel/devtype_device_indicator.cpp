/*
 * Writes and reads a command aimed at a single device, behind the base command's fields.
 */
#include "panel/devtype_device_indicator.h"

#include "panel/command_payload.h"

using namespace command_payload;

devtype_deviceIndicator::devtype_deviceIndicator(command_type_e type, std::uint32_t device_type, std::uint8_t sub_type,
                                                 std::uint16_t device_index, std::uint8_t code1, std::uint8_t code2,
                                                 std::uint64_t timeout)
    : base_command(type, timeout),
      code1(code1),
      code2(code2),
      deviceIndex(device_index),
      subType(sub_type),
      deviceType(device_type) {}

// The order and widths here must match Parse. The index takes two bytes, unlike the one-byte sub
// type before it, so with the four-byte type this class adds nine bytes, 8 to 16, whatever the
// values are.
void devtype_deviceIndicator::Serialize() {
    base_command::Serialize();
    PutByte(payload, code1);
    PutByte(payload, code2);
    PutU32(payload, deviceType);
    PutByte(payload, subType);
    PutU16(payload, deviceIndex);
}

void devtype_deviceIndicator::Parse() {
    base_command::Parse();
    code1 = TakeByte(payload);
    code2 = TakeByte(payload);
    deviceType = TakeU32(payload);
    subType = TakeByte(payload);
    deviceIndex = TakeU16(payload);
}
