/*
 * Adds a four-byte bitmap behind the base command's fields; the base part must be written and read
 * first, so that the bitmap keeps its place.
 */
#include "panel/devtype_bitmap_command.h"

#include "panel/command_payload.h"

devtype_bitmap_command::devtype_bitmap_command(command_type_e type, std::uint32_t bitmap, std::uint64_t timeout)
    : base_command(type, timeout), bitmap(bitmap) {}

void devtype_bitmap_command::Serialize() {
    base_command::Serialize();
    command_payload::PutU32(payload, bitmap);
}

void devtype_bitmap_command::Parse() {
    base_command::Parse();
    bitmap = command_payload::TakeU32(payload);
}
