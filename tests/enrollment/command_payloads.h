/*
 * Build the payload bytes that set_new_command and parse_command_payload take, one builder per
 * layout. Commands with the same layout share a builder, since the command type is passed beside
 * the payload and is not part of it.
 */
#pragma once
// Payloads as the program's command objects serialise them, for tests.

#include <cstdint>
#include <vector>

#include "protocol/enrollment/enrollment_frame.h"

namespace payloads {

using enrollment::Bytes;

Bytes base(std::uint64_t timeout_s);
Bytes password(std::uint64_t timeout_s, std::uint32_t bitmap, std::uint8_t code1, std::uint8_t code2);
Bytes device_configuration(std::uint64_t timeout_s, std::uint32_t device_type, std::uint8_t code1, std::uint8_t code2,
                           const Bytes& devices, std::uint8_t flag);
Bytes walk_test(std::uint64_t timeout_s, std::uint32_t device_type, std::uint8_t code1, std::uint8_t code2,
                const Bytes& devices, const std::vector<std::uint16_t>& zone_numbers);
// The parameters are not in byte order: in the payload both codes follow the time-out, ahead of
// the device type.
Bytes device_indicator(std::uint64_t timeout_s, std::uint32_t device_type, std::uint8_t sub_type,
                       std::uint16_t device_index, std::uint8_t code1, std::uint8_t code2);
Bytes item_list(std::uint64_t timeout_s, std::uint32_t selector, std::uint8_t code1, std::uint8_t code2,
                const Bytes& items, std::uint8_t operation);

}  // namespace payloads
