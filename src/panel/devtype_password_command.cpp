/*
 * Extends the bitmap command with two code bytes. They come after the bitmap, at 12 and 13,
 * because the parent writes its whole part first; Parse has to call the parent first for the same
 * reason.
 */
#include "panel/devtype_password_command.h"

#include "panel/command_payload.h"

devtype_password_command::devtype_password_command(command_type_e type, std::uint8_t code1, std::uint8_t code2,
                                                   std::uint32_t bitmap, std::uint64_t timeout)
    : devtype_bitmap_command(type, bitmap, timeout), code1(code1), code2(code2) {}

void devtype_password_command::Serialize() {
    devtype_bitmap_command::Serialize();
    command_payload::PutByte(payload, code1);
    command_payload::PutByte(payload, code2);
}

void devtype_password_command::Parse() {
    devtype_bitmap_command::Parse();
    code1 = command_payload::TakeByte(payload);
    code2 = command_payload::TakeByte(payload);
}
