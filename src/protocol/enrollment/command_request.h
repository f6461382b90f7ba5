#pragma once
// A command as the program hands it to the library (the payload bytes that
// its command objects serialise), and as it travels to the panel (the items
// of a request).

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "protocol/enrollment/enrollment_frame.h"
#include "protocol/enrollment/enrollment_types.h"

namespace enrollment {

// The payload layouts, by command type. Every layout starts with the
// 64-bit time-out in seconds.
enum class PayloadLayout {
    base,                  // 0 time-out (8)
    password,              // 8 bitmap (4), 12 code1, 13 code2
    device_configuration,  // 8 code1, 9 code2, 10 device type (4), 14 flag, 15 n (2), 17 devices (n)
    walk_test,             // device configuration, then m (2) and m zone numbers (2 each)
    device_indicator,      // 8 code1, 9 code2, 10 device type (4), 14 sub type, 15 device index (2)
    item_list,             // 8 code1, 9 code2, 10 operation, 11 selector (4), 15 n (2), 17 items (n)
    unknown,
};
PayloadLayout payload_layout(command_type_e type);

struct CommandRequest {
    command_type_e type = cmd_none;
    std::uint64_t timeout_s = 0;  // not sent to the panel
    std::uint8_t code1 = 0;
    std::uint8_t code2 = 0;
    std::uint32_t device_type = 0;
    std::uint8_t sub_type = 0;
    std::uint16_t device_index = 0;
    std::uint32_t bitmap = 0;
    std::uint8_t flag = 0;
    std::uint32_t selector = 0;
    std::uint8_t operation = 0;
    Bytes devices;
    std::vector<std::uint16_t> zone_numbers;
    Bytes items;

    bool operator==(const CommandRequest&) const = default;
};

// The payload of set_new_command read by the type's layout; none for an
// unknown type or a length the layout does not give exactly.
std::optional<CommandRequest> parse_command_payload(command_type_e type, std::span<const std::uint8_t> payload);

// The items of a request for the command: its type and the fields of its
// layout; arrays are cut into items that each fit a frame.
std::vector<TlvItem> request_items(const CommandRequest& request);

// The command of a whole request's items (the panel's side); none when the
// command item is missing or not a command, an item has a wrong length, or a
// field of its layout is missing. Unknown items are skipped.
std::optional<CommandRequest> request_from_items(const std::vector<TlvItem>& items);

}  // namespace enrollment
