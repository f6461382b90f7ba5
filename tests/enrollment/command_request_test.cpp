/*
 * Checks the two readers a command passes on its way to the panel: parse_command_payload turns the
 * program's bytes into a request, and request_from_items rebuilds that request from the items
 * request_items made of it. Fixed byte strings pin the layouts, payloads and item lists with wrong
 * contents must give an empty result, and whole commands go there and back and are compared. No
 * loop or panel object takes part, so a failure here lies in the conversion or in the payload
 * builders.
 */
#include <gtest/gtest.h>

#include "command_payloads.h"
#include "protocol/enrollment/command_request.h"

using namespace enrollment;

TEST(CommandPayload, ReadsTheSerialisedLayoutsByteForByte) {
    // A stop with time-out 60.
    auto stop = parse_command_payload(cmd_none, Bytes{0x3C, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->timeout_s, 60u);

    // Stop LED blinking of zone 0x0102, sub type 7, code 12 34, no time-out to speak of.
    auto indicator = parse_command_payload(
        cmd_stop_led_blinking, Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x12, 0x34, 3, 0, 0, 0, 7, 0x02, 0x01});
    ASSERT_TRUE(indicator);
    // The time-out is eight bytes, low byte first, so four 0xFF and four zeros make 4294967295. It
    // must come through unsigned and uncut.
    EXPECT_EQ(indicator->timeout_s, 4294967295u);
    EXPECT_EQ(indicator->code1, 0x12);
    EXPECT_EQ(indicator->code2, 0x34);
    EXPECT_EQ(indicator->device_type, 3u);
    EXPECT_EQ(indicator->sub_type, 7);
    EXPECT_EQ(indicator->device_index, 0x0102);

    // Walk test of devices 1 and 2 with temperature zone 5.
    auto walk = parse_command_payload(cmd_start_walk_test, payloads::walk_test(300, 3, 0x12, 0x34, {1, 2}, {5}));
    ASSERT_TRUE(walk);
    // walk_test takes no flag argument; a walk test is expected to come out with flag 1 all the
    // same.
    EXPECT_EQ(walk->flag, 1);
    EXPECT_EQ(walk->devices, (Bytes{1, 2}));
    EXPECT_EQ(walk->zone_numbers, (std::vector<std::uint16_t>{5}));

    // A device list with no entries is a valid payload and must parse to an empty list, not be
    // refused.
    auto config = parse_command_payload(cmd_start_device_config, payloads::device_configuration(300, 5, 1, 2, {}, 1));
    ASSERT_TRUE(config);
    EXPECT_TRUE(config->devices.empty());

    auto rssi = parse_command_payload(cmd_start_rssi_now, payloads::password(180, 0x28, 0x12, 0x34));
    ASSERT_TRUE(rssi);
    EXPECT_EQ(rssi->bitmap, 0x28u);
    EXPECT_EQ(rssi->code2, 0x34);

    // The single byte precedes the selector in this layout.
    auto bypass = parse_command_payload(cmd_set_unset_bypass_zones,
                                        Bytes{60, 0, 0, 0, 0, 0, 0, 0, 0x12, 0x34, 1, 3, 0, 0, 0, 2, 0, 4, 9});
    ASSERT_TRUE(bypass);
    // After the two codes come 1 for the operation, 3 0 0 0 for the selector and 2 0 for the item
    // count. Reading the selector first would give 0x0301.
    EXPECT_EQ(bypass->operation, 1);
    EXPECT_EQ(bypass->selector, 3u);
    EXPECT_EQ(bypass->items, (Bytes{4, 9}));
}

// The length must match the layout exactly: a byte missing, a byte too many or a count that
// disagrees with the bytes present gives an empty result, and so does a type outside the known
// commands.
TEST(CommandPayload, LengthsOutsideTheLayoutAreRefused) {
    struct Case {
        command_type_e type;
        Bytes payload;
    };
    Bytes indicator = payloads::device_indicator(15, 3, 1, 0, 1, 2);
    Bytes walk = payloads::walk_test(300, 3, 1, 2, {1}, {5, 6});
    // The full payload is 8 + 2 + 1 + 4 + 2 + 3 = 20 bytes, so the cases below offer 19 and 21
    // against a count of 3.
    Bytes items = payloads::item_list(60, 3, 1, 2, {1, 2, 3}, 1);
    std::vector<Case> cases = {
        {cmd_get_rssi_24h, Bytes(7, 0)},
        {cmd_get_rssi_24h, Bytes(9, 0)},
        {cmd_start_rssi_now, Bytes(13, 0)},
        {cmd_start_led_blinking, Bytes(indicator.begin(), indicator.end() - 1)},
        {cmd_start_walk_test, Bytes(walk.begin(), walk.end() - 1)},                   // half a zone number
        {cmd_start_walk_test, payloads::device_configuration(300, 3, 1, 2, {1}, 1)},  // no zone count
        {cmd_set_unset_bypass_zones, Bytes(items.begin(), items.end() - 1)},
        {cmd_get_ee_parameter,
         [&] {
             Bytes b = items;
             b.push_back(0);
             return b;
         }()},
        {static_cast<command_type_e>(19), payloads::base(60)},
        {static_cast<command_type_e>(-1), payloads::base(60)},
    };
    for (const Case& c : cases) EXPECT_FALSE(parse_command_payload(c.type, c.payload)) << c.type;
}

TEST(CommandPayload, EveryLayoutTravelsToThePanelAndBack) {
    const std::vector<std::pair<command_type_e, Bytes>> commands = {
        {cmd_get_cp_state, payloads::base(120)},
        {cmd_start_rssi_now, payloads::password(180, 0x28, 0x12, 0x34)},
        {cmd_start_device_config, payloads::device_configuration(300, 3, 0x12, 0x34, Bytes(300, 7), 0)},
        {cmd_start_walk_test, payloads::walk_test(300, 3, 0x12, 0x34, {1, 2}, std::vector<std::uint16_t>(100, 0x0105))},
        {cmd_turn_siren_on, payloads::device_indicator(15, 2, 3, 0x0201, 0x12, 0x34)},
        {cmd_add_delete_device, payloads::item_list(60, 3, 0x12, 0x34, {'1', '0', '0', '1', '2', '3', '4', 9, 0}, 0)},
    };
    for (const auto& [type, payload] : commands) {
        auto request = parse_command_payload(type, payload);
        ASSERT_TRUE(request) << type;
        const std::vector<TlvItem> items = request_items(*request);
        // A frame holds at most 255 bytes, so the list of 300 devices cannot be one item:
        // request_items has to cut it and request_from_items has to join the pieces in order.
        for (const TlvItem& item : items) EXPECT_LE(encoded_size(item), item_capacity(MessageKind::request));
        auto back = request_from_items(items);
        ASSERT_TRUE(back) << type;
        // The items carry no time-out, so back holds 0; left at 120, the first command would
        // compare unequal.
        request->timeout_s = 0;  // stays with the library
        EXPECT_EQ(*back, *request) << type;
    }
}

TEST(CommandPayload, PanelRefusesIncompleteRequests) {
    auto items =
        request_items(*parse_command_payload(cmd_turn_siren_on, payloads::device_indicator(15, 2, 3, 1, 1, 2)));
    auto without = [&](std::uint8_t type) {
        std::vector<TlvItem> rest;
        for (const TlvItem& item : items)
            if (item.type != type) rest.push_back(item);
        return rest;
    };
    EXPECT_FALSE(request_from_items(without(tlv::command)));
    EXPECT_FALSE(request_from_items(without(tlv::code)));
    EXPECT_FALSE(request_from_items(without(tlv::device_index)));
    EXPECT_FALSE(request_from_items({{tlv::command, {cmd_none}}}));  // a stop is no request
    // The command item must be exactly one byte long, even when its first byte names a valid
    // command.
    EXPECT_FALSE(request_from_items({{tlv::command, {cmd_get_cp_state, 0}}}));
    EXPECT_FALSE(request_from_items({{tlv::command, {cmd_start_walk_test}},
                                     {tlv::code, {1, 2}},
                                     {tlv::device_type, {3, 0, 0, 0}},
                                     {tlv::flag, {1}},
                                     {tlv::zone_numbers, {5}}}));  // half a number
    // An item of an unknown type is passed over, and the others still make a complete request.
    auto unknown_item = items;
    unknown_item.push_back({0x70, {1, 2, 3}});
    EXPECT_TRUE(request_from_items(unknown_item));
}
