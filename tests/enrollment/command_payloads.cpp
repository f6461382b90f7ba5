/*
 * Builds the byte strings that tests use as enrollment command payloads. Each builder starts from
 * base, which writes the timeout, and appends its fields in a fixed order; walk_test extends a
 * complete device configuration. Field order is the whole format, as nothing in the bytes names a
 * field.
 */
#include "command_payloads.h"

namespace payloads {

using enrollment::put_u16;
using enrollment::put_u32;

// The 64-bit timeout goes as two 32-bit words, low word first: 30 gives 30, then 0.
Bytes base(std::uint64_t timeout_s) {
    Bytes bytes;
    put_u32(bytes, static_cast<std::uint32_t>(timeout_s));
    put_u32(bytes, static_cast<std::uint32_t>(timeout_s >> 32));
    return bytes;
}

Bytes password(std::uint64_t timeout_s, std::uint32_t bitmap, std::uint8_t code1, std::uint8_t code2) {
    Bytes bytes = base(timeout_s);
    put_u32(bytes, bitmap);
    bytes.push_back(code1);
    bytes.push_back(code2);
    return bytes;
}

// The count is in bytes of devices, not in devices, and must fit 16 bits.
Bytes device_configuration(std::uint64_t timeout_s, std::uint32_t device_type, std::uint8_t code1, std::uint8_t code2,
                           const Bytes& devices, std::uint8_t flag) {
    Bytes bytes = base(timeout_s);
    bytes.push_back(code1);
    bytes.push_back(code2);
    put_u32(bytes, device_type);
    bytes.push_back(flag);
    put_u16(bytes, static_cast<std::uint16_t>(devices.size()));
    bytes.insert(bytes.end(), devices.begin(), devices.end());
    return bytes;
}

// Here the second count is of numbers, not bytes: two zones give 2 and then four bytes.
Bytes walk_test(std::uint64_t timeout_s, std::uint32_t device_type, std::uint8_t code1, std::uint8_t code2,
                const Bytes& devices, const std::vector<std::uint16_t>& zone_numbers) {
    Bytes bytes = device_configuration(timeout_s, device_type, code1, code2, devices, 1);
    put_u16(bytes, static_cast<std::uint16_t>(zone_numbers.size()));
    for (std::uint16_t number : zone_numbers) put_u16(bytes, number);
    return bytes;
}

Bytes device_indicator(std::uint64_t timeout_s, std::uint32_t device_type, std::uint8_t sub_type,
                       std::uint16_t device_index, std::uint8_t code1, std::uint8_t code2) {
    Bytes bytes = base(timeout_s);
    bytes.push_back(code1);
    bytes.push_back(code2);
    put_u32(bytes, device_type);
    bytes.push_back(sub_type);
    put_u16(bytes, device_index);
    return bytes;
}

// The operation stands before the selector, whereas device_configuration puts its flag after the
// device type.
Bytes item_list(std::uint64_t timeout_s, std::uint32_t selector, std::uint8_t code1, std::uint8_t code2,
                const Bytes& items, std::uint8_t operation) {
    Bytes bytes = base(timeout_s);
    bytes.push_back(code1);
    bytes.push_back(code2);
    bytes.push_back(operation);
    put_u32(bytes, selector);
    put_u16(bytes, static_cast<std::uint16_t>(items.size()));
    bytes.insert(bytes.end(), items.begin(), items.end());
    return bytes;
}

}  // namespace payloads
