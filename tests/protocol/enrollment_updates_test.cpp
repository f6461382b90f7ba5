// Decoded records of a simulated newer panel, through the enrollment library
// and the update factory, into the device data and the site's tables.

#include <gtest/gtest.h>

#include "enrollment_harness.h"
#include "panel/base_command.h"
#include "panel/devtype_device_configuration.h"
#include "protocol/protocol2.h"
#include "protocol/update_factory.h"
#include "protocol_fixture.h"

namespace {

// Runs a command to its end, the program's update factory answering the
// library's update callback.
void RunToEnd(EnrollmentHarness& harness, base_command& command) {
    command.Serialize();
    EXPECT_EQ(harness.submit(command.type, command.payload), 0);
    EXPECT_TRUE(harness.run_until_idle());
    ASSERT_FALSE(harness.reports.empty());
    EXPECT_EQ(harness.reports.back().status, cmd_status_finished);
}

}  // namespace

TEST(EnrollmentUpdates, KeypadDataAndDeviceConfiguration) {
    ProtocolSite site;
    EnrollmentHarness harness;
    harness.library.set_update_function(
        [](tqx_dcode_t code) -> CUpdateGui_base* { return theUpdateFactory().Create(code).release(); });

    base_command keypad_data(cmd_get_keypilot, 60);
    RunToEnd(harness, keypad_data);
    const CDeviceData& devices = site.panel.GetDeviceData();
    EXPECT_TRUE(devices.IsEnrolled(3, 0));
    EXPECT_TRUE(devices.IsEnrolled(3, 1));
    EXPECT_FALSE(devices.IsEnrolled(3, 2));
    EXPECT_EQ(devices.GetPartitions(3, 1), 0x05);
    EXPECT_TRUE(devices.IsZoneBypassed(1));
    EXPECT_FALSE(devices.IsZoneBypassed(0));
    EXPECT_EQ(site.Table(13).GetRowStatus(1), 1);
    // Through the session's own keypad interface into the status tables.
    EXPECT_EQ(site.Cell(48, 1, "Open"), "Yes");
    EXPECT_EQ(site.Cell(48, 0, "Open"), "No");
    EXPECT_EQ(site.Cell(49, 0, "Low Battery"), "Yes");
    EXPECT_EQ(site.Cell(49, 0, "Status P1"), "DISARM,READY");
    EXPECT_TRUE(theProtocol().IsReadyToArm());

    devtype_device_configuration configuration(cmd_start_device_config, 3, 0x12, 0x34, {}, 1, 300);
    RunToEnd(harness, configuration);
    EXPECT_EQ(site.Cell(13, 0, "Device Cfg"), "Updated");
    EXPECT_EQ(site.Cell(13, 1, "Device Cfg"), "Not Updated");
}
