/*
 * Writes and reads a command for chosen devices of one type, behind the base command's fields.
 * Both directions must keep the same field order, because nothing in the payload names a field.
 */
#include "panel/devtype_device_configuration.h"

#include "panel/command_payload.h"

using namespace command_payload;

devtype_device_configuration::devtype_device_configuration(command_type_e type, std::uint32_t device_type,
                                                           std::uint8_t code1, std::uint8_t code2,
                                                           const std::vector<std::uint8_t>& devices, std::uint8_t flag,
                                                           std::uint64_t timeout)
    : base_command(type, timeout), code1(code1), code2(code2), flag(flag), devices(devices), deviceType(device_type) {}

void devtype_device_configuration::Serialize() {
    base_command::Serialize();
    PutByte(payload, code1);
    PutByte(payload, code2);
    PutU32(payload, deviceType);
    PutByte(payload, flag);
    PutByteArray(payload, devices);
}

// The device array comes last here so that a derived command can go on after it: with three
// devices it fills bytes 17 to 19, and the walk test's count follows at 20.
void devtype_device_configuration::Parse() {
    base_command::Parse();
    code1 = TakeByte(payload);
    code2 = TakeByte(payload);
    deviceType = TakeU32(payload);
    flag = TakeByte(payload);
    TakeByteArray(payload, devices);
}
