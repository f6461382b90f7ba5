/*
 * Pins the byte layout of the panel's command objects from three sides: against literal bytes,
 * against the protocol library's own reader, and against the objects' own Parse. A command takes
 * its fields through its constructor, Serialize turns them into the payload, and either Parse or
 * enrollment::parse_command_payload turns those bytes back into fields. The command type is not
 * part of the payload, so both readers must be told it separately. Serialize has to run before a
 * payload is read, and Parse uses the payload up.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "panel/base_command.h"
#include "panel/devtype_device_indicator.h"
#include "panel/devtype_item_list_command.h"
#include "panel/devtype_password_command.h"
#include "panel/devtype_walk_test.h"
#include "protocol/enrollment/command_request.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Taking the base class by reference lets one helper run the Serialize of whichever command is
// passed; the bytes come back as a copy, so they can be compared with a literal.
Bytes Serialized(base_command& command) {
    command.Serialize();
    return command.payload;
}

}  // namespace

// Numbers are written least significant byte first, and each payload here opens with the timeout
// in eight bytes: 60 gives 0x3C and seven zeros, 300 (0x012C) gives 0x2C, 1 and six zeros.
TEST(CommandObjects, PayloadsByteForByte) {
    base_command stop(cmd_none, 60);
    EXPECT_EQ(Serialized(stop), (Bytes{0x3C, 0, 0, 0, 0, 0, 0, 0}));

    // The largest 32-bit timeout must fill only the lower four of the eight bytes; a sign-extended
    // value would put 0xFF in the upper four as well. The index 0x0102 at the end takes two bytes,
    // 0x02 then 0x01.
    devtype_deviceIndicator led(cmd_stop_led_blinking, 3, 7, 0x0102, 0x12, 0x34, 4294967295u);
    EXPECT_EQ(Serialized(led), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x12, 0x34, 3, 0, 0, 0, 7, 0x02, 0x01}));

    // The constructor takes the 32-bit bitmap before the 64-bit timeout, but the payload holds
    // them the other way round. Giving each byte its own value within a number exposes a wrong
    // byte order or width.
    devtype_bitmap_command bitmap(cmd_get_rssi_24h, 0x01020304, 0x0102030405060708u);
    EXPECT_EQ(Serialized(bitmap), (Bytes{8, 7, 6, 5, 4, 3, 2, 1, 4, 3, 2, 1}));

    // In this layout the two code bytes come last, after the four-byte bitmap, whereas the device
    // commands below put them directly after the timeout.
    devtype_password_command rssi(cmd_start_rssi_now, 0x12, 0x34, 0x20, 180);
    EXPECT_EQ(Serialized(rssi), (Bytes{180, 0, 0, 0, 0, 0, 0, 0, 0x20, 0, 0, 0, 0x12, 0x34}));

    // An empty device list still writes its two-byte count, here 0, 0 after the flag byte 1.
    devtype_device_configuration none(cmd_start_device_config, 3, 0x12, 0x34, {}, 1, 300);
    EXPECT_EQ(Serialized(none), (Bytes{0x2C, 1, 0, 0, 0, 0, 0, 0, 0x12, 0x34, 3, 0, 0, 0, 1, 0, 0}));

    // Two counted lists follow the flag: 2, 0 announces the one-byte devices 1 and 2, then 1, 0
    // announces one zone number, which takes two bytes (5, 0). The flag is no constructor argument
    // here, yet 1 is written.
    devtype_walk_test walk(cmd_start_walk_test, 3, 0x12, 0x34, {1, 2}, {5}, 300);
    EXPECT_EQ(Serialized(walk), (Bytes{0x2C, 1, 0, 0, 0, 0, 0, 0, 0x12, 0x34, 3, 0, 0, 0, 1, 2, 0, 1, 2, 1, 0, 5, 0}));

    // The operation is set by hand after construction and lands between the codes and the
    // four-byte selector.
    devtype_bypass_zones_command bypass(cmd_set_unset_bypass_zones, 3, 0x12, 0x34, {4, 9}, 60);
    bypass.operation = 1;
    EXPECT_EQ(Serialized(bypass), (Bytes{60, 0, 0, 0, 0, 0, 0, 0, 0x12, 0x34, 1, 3, 0, 0, 0, 2, 0, 4, 9}));

    // Here the constructor supplies the operation itself: 0 for adding or deleting a device, 1 for
    // reading a parameter.
    devtype_add_delete_device_command remove(cmd_add_delete_device, 5, 0x12, 0x34, {2, 0}, 60);
    EXPECT_EQ(remove.operation, 0);
    devtype_ee_param_command parameter(cmd_get_ee_parameter, 9, 0x12, 0x34, {69, 4, 1}, 60);
    EXPECT_EQ(parameter.operation, 1);
    EXPECT_EQ(Serialized(parameter), (Bytes{60, 0, 0, 0, 0, 0, 0, 0, 0x12, 0x34, 1, 9, 0, 0, 0, 3, 0, 69, 4, 1}));
}

// Every class serialises the layout the library reads for its command type.
TEST(CommandObjects, TheLibraryReadsWhatTheyWrite) {
    using enrollment::CommandRequest;
    // The case holds a factory rather than a finished command because a vector filled from a
    // braced list copies its elements, which a unique_ptr member would forbid.
    struct Case {
        std::function<std::unique_ptr<base_command>()> make;
        CommandRequest expected;
    };
    // The fields each command fills; the others keep their defaults.
    auto request = [](command_type_e type, std::uint64_t timeout, const std::function<void(CommandRequest&)>& fill) {
        CommandRequest r;
        r.type = type;
        r.timeout_s = timeout;
        fill(r);
        return r;
    };
    const std::vector<Case> cases = {
        {[] { return std::make_unique<base_command>(cmd_get_cp_state, 120); },
         request(cmd_get_cp_state, 120, [](CommandRequest&) {})},
        {[] { return std::make_unique<devtype_password_command>(cmd_start_rssi_now, 1, 2, 0x28, 180); },
         request(cmd_start_rssi_now, 180,
                 [](CommandRequest& r) {
                     r.code1 = 1;
                     r.code2 = 2;
                     r.bitmap = 0x28;
                 })},
        {[] {
             // The flag passed is 0 and the expected request does not set one, so what is read
             // must equal the field's default.
             return std::make_unique<devtype_device_configuration>(cmd_start_device_config, 5, 1, 2, Bytes{3, 4}, 0,
                                                                   300);
         },
         request(cmd_start_device_config, 300,
                 [](CommandRequest& r) {
                     r.code1 = 1;
                     r.code2 = 2;
                     r.device_type = 5;
                     r.devices = {3, 4};
                 })},
        {[] {
             return std::make_unique<devtype_walk_test>(cmd_start_walk_test, 3, 1, 2, Bytes{1},
                                                        std::vector<std::uint16_t>{5, 300}, 300);
         },
         request(cmd_start_walk_test, 300,
                 [](CommandRequest& r) {
                     r.code1 = 1;
                     r.code2 = 2;
                     r.device_type = 3;
                     r.flag = 1;
                     r.devices = {1};
                     // Zone 300 does not fit in one byte (0x2C, 0x01), so this fails if zone
                     // numbers are written or read as single bytes like the devices.
                     r.zone_numbers = {5, 300};
                 })},
        {[] { return std::make_unique<devtype_deviceIndicator>(cmd_turn_siren_on, 2, 3, 1, 1, 2, 15); },
         request(cmd_turn_siren_on, 15,
                 [](CommandRequest& r) {
                     r.code1 = 1;
                     r.code2 = 2;
                     r.device_type = 2;
                     r.sub_type = 3;
                     r.device_index = 1;
                 })},
        {[] {
             return std::make_unique<devtype_add_delete_device_command>(cmd_add_delete_device, 3, 1, 2, Bytes{7, 0},
                                                                        60);
         },
         request(cmd_add_delete_device, 60,
                 [](CommandRequest& r) {
                     r.code1 = 1;
                     r.code2 = 2;
                     r.selector = 3;
                     r.items = {7, 0};
                 })},
    };
    // Comparing whole requests also catches a value that lands in a field the command should leave
    // at its default. The ASSERT stops the test before an empty result could be dereferenced.
    for (const Case& c : cases) {
        std::unique_ptr<base_command> command = c.make();
        command->Serialize();
        auto read = enrollment::parse_command_payload(command->type, command->payload);
        ASSERT_TRUE(read.has_value()) << command->type;
        EXPECT_EQ(*read, c.expected) << command->type;
    }
}

TEST(CommandObjects, SerialiseTwiceAndParseBack) {
    devtype_walk_test walk(cmd_start_walk_test, 3, 0x12, 0x34, {1, 2, 3}, {5, 0x1234}, 300);
    walk.Serialize();
    // The copy is needed twice: to show that a second Serialize replaces the payload instead of
    // adding to it, and to feed the parser below.
    const Bytes once = walk.payload;
    walk.Serialize();
    EXPECT_EQ(walk.payload, once);

    // Built with zeros and empty lists, so the values checked afterwards can only come from the
    // payload; the type is given because Parse cannot recover it.
    devtype_walk_test copy(cmd_start_walk_test, 0, 0, 0, {}, {}, 0);
    copy.payload = once;
    copy.Parse();
    EXPECT_TRUE(copy.payload.empty());
    EXPECT_EQ(copy.timeout, 300u);
    EXPECT_EQ(copy.deviceType, 3u);
    EXPECT_EQ(copy.code1, 0x12);
    EXPECT_EQ(copy.code2, 0x34);
    EXPECT_EQ(copy.flag, 1);
    EXPECT_EQ(copy.devices, (Bytes{1, 2, 3}));
    EXPECT_EQ(copy.zoneNumbers, (std::vector<std::uint16_t>{5, 0x1234}));

    devtype_deviceIndicator led(cmd_start_led_blinking, 4, 5, 0x0203, 7, 8, 15);
    led.Serialize();
    devtype_deviceIndicator led_copy(cmd_start_led_blinking, 0, 0, 0, 0, 0, 0);
    led_copy.payload = led.payload;
    led_copy.Parse();
    EXPECT_EQ(led_copy.deviceType, 4u);
    EXPECT_EQ(led_copy.subType, 5);
    EXPECT_EQ(led_copy.deviceIndex, 0x0203);

    devtype_bypass_zones_command bypass(cmd_set_unset_bypass_zones, 3, 1, 2, {4, 5}, 60);
    bypass.operation = 1;
    bypass.Serialize();
    // Starting with one item shows that Parse keeps what a list already holds: 9 stays in front of
    // the parsed 4 and 5. A caller wanting only the payload's items must start with an empty list.
    devtype_bypass_zones_command bypass_copy(cmd_set_unset_bypass_zones, 0, 0, 0, {9}, 0);
    bypass_copy.payload = bypass.payload;
    bypass_copy.Parse();
    EXPECT_EQ(bypass_copy.operation, 1);
    EXPECT_EQ(bypass_copy.selector, 3u);
    EXPECT_EQ(bypass_copy.items, (Bytes{9, 4, 5}));  // appended to
}

// Counts that claim more than the payload holds read only what is there;
// arrays beyond the 16-bit count are cut, never given a wrapped count.
TEST(CommandObjects, ShortPayloadsAndOversizedArrays) {
    devtype_walk_test walk(cmd_start_walk_test, 0, 0, 0, {}, {}, 0);
    // After the timeout 1, the codes 1 and 2, the type 3 and the flag 1, the count bytes claim
    // 65535 devices while a single byte, 7, remains. Nothing is then left for the zone count, so
    // that list stays empty.
    walk.payload = {1, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 0, 0, 0, 1, 0xFF, 0xFF, 7};
    walk.Parse();
    EXPECT_EQ(walk.devices, (Bytes{7}));
    EXPECT_TRUE(walk.zoneNumbers.empty());
    EXPECT_TRUE(walk.payload.empty());

    // 70000 entries exceed the 16-bit count. Wrapped, it would read 70000 - 65536 = 4464; instead
    // the list is cut to 65535. The 17 bytes before it are timeout 8, codes 2, type 4, flag 1 and
    // count 2, which puts the count at indexes 15 and 16.
    devtype_device_configuration huge(cmd_start_device_config, 3, 0, 0, Bytes(70000, 1), 1, 300);
    huge.Serialize();
    EXPECT_EQ(huge.payload.size(), 17u + 0xFFFF);
    EXPECT_EQ(huge.payload[15], 0xFF);
    EXPECT_EQ(huge.payload[16], 0xFF);
}
