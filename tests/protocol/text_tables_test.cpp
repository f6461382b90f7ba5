/*
 * Checks the fixed text tables and the look-ups of the message layer: names of locations, zones,
 * events and sources, zone queries, arming flags and the device class table. The layer is reached
 * through theProtocol() inside a context or site that the test creates. The application's panel
 * protocol version decides which zone type list is built and where enrolment and bypass are read
 * from. Translated texts are taken in by BuildTextTables, so a new language shows only after the
 * next build.
 */
#include <gtest/gtest.h>

#include "model/multi_lang.h"
#include "model/site_fixture.h"
#include "model/tarv_app.h"
#include "panel/device_class.h"
#include "panel/device_type_tables.h"
#include "panel/enrollment_text_tables.h"
#include "platform/files.h"
#include "protocol/protocol2.h"
#include "protocol_fixture.h"

TEST(EnrollmentTextTables, Entries) {
    EXPECT_STREQ(dataCodeNames[6], "TQX_ERROR");
    EXPECT_STREQ(dataCodeNames[59], "Skyl_Camera");
    EXPECT_STREQ(dataCodeNames[66], "None_found");
    EXPECT_STREQ(errorCodeNames[15], "TQX_ERR_DEVICE_NOT_ACTIVATED");
    EXPECT_EQ(enrollmentResultTexts.size(), 18u);
    EXPECT_STREQ(enrollmentResultTexts[14], enrollmentResultTexts[15]);
    EXPECT_EQ(std::string(enrollmentResultTexts[0]), std::string(60, ' '));
    // The plain numbers start at index 16, so 0 is entry 16 and 50 is entry 66; lower entries such
    // as 5 hold words.
    for (int n = 0; n <= 50; ++n) EXPECT_EQ(diagnosticValueTexts[static_cast<std::size_t>(16 + n)], std::to_string(n));
    EXPECT_STREQ(diagnosticValueTexts[5], "No Connnection");
    EXPECT_STREQ(deviceModeNames[9], "Loc.Diag");
    EXPECT_STREQ(routeNames[3], "direct channeling");
    // An index past the end or below zero gives empty text instead of reading outside the array.
    EXPECT_EQ(TextAt(deviceModeNames, 10), "");
    EXPECT_EQ(TextAt(deviceModeNames, -1), "");
    EXPECT_EQ(TextAt(noYesTexts, 1), "Yes");
    // Keys and names are parallel arrays: a name must begin with its own three-character key, or a
    // look-up by key would return another device's label.
    for (std::size_t i = 0; i < deviceNumberKeys.size(); ++i)
        EXPECT_EQ(std::string(deviceNumberNames[i]).substr(0, 3), deviceNumberKeys[i]);
    EXPECT_EQ(GetDeviceNumberLabel("250"), "250 Temperature");
    EXPECT_EQ(GetDeviceNumberLabel("999"), "");
}

TEST(MessageLayerTexts, BuiltInTablesWithoutASite) {
    TestContext test;
    CProtocol2& layer = theProtocol();
    EXPECT_EQ(layer.GetLocationNameCount(), 32);
    EXPECT_EQ(layer.GetLocationName(0), "Attic");
    EXPECT_EQ(layer.GetLocationName(31), "Not Installed");
    EXPECT_EQ(layer.GetLocationName(32), "");
    EXPECT_EQ(layer.GetZoneName(5), "Attic");  // every zone starts at location 0
    EXPECT_EQ(layer.GetZoneName(32), "");

    // Older panels: device kinds, a gap, the zone types from 30.
    EXPECT_EQ(layer.GetZoneTypeNameCount(), 43);
    EXPECT_EQ(layer.GetZoneTypeName(1), "PIR");
    EXPECT_EQ(layer.GetZoneTypeName(20), "");
    EXPECT_EQ(layer.GetZoneTypeName(41), "Fire");
    theApp().panelProtocolVersion = 3;
    // After this build the same type sits 30 lower: Fire moves from 41 to 11, and 41 no longer has
    // a name.
    layer.BuildTextTables();
    EXPECT_EQ(layer.GetZoneTypeNameCount(), 18);
    EXPECT_EQ(layer.GetZoneTypeName(11), "Fire");
    EXPECT_EQ(layer.GetZoneTypeName(17), "Key");
    EXPECT_EQ(layer.GetZoneTypeName(41), "");

    EXPECT_EQ(layer.GetPanelTroubleLines()[8], "CPU: Tamper Alarm");
    EXPECT_EQ(layer.GetZoneTroubleNames()[7], "Bypassed");
    EXPECT_EQ(layer.GetStatusBitNames()[7], "PARTITION ACTIVE");
    EXPECT_EQ(layer.GetArmStateNames().size(), 11u);
    EXPECT_EQ(layer.GetEventName(20), "Siren AC Fail");
    // Unlike the name look-ups above, an unknown event or source gives a text that carries its
    // number, not an empty one.
    EXPECT_EQ(layer.GetEventName(21), "Event idx out of range (21)");
    EXPECT_EQ(layer.GetEventSourceName(3), "Zone 03 [Attic] ");
    EXPECT_EQ(layer.GetEventSourceName(31), "Keyfob 1 ");
    EXPECT_EQ(layer.GetEventSourceName(77), "GSM");
    EXPECT_EQ(layer.GetEventSourceName(80), "UNKnow Zone (80)");

    EXPECT_EQ(CProtocol2::GetStatusFieldName(5), "None_found");
    EXPECT_EQ(CProtocol2::GetStatusFieldName(44), "Not Updated");
    EXPECT_EQ(CProtocol2::GetStatusFieldName(36), "CP_Status");
}

TEST(MessageLayerTexts, TranslatedAtEachBuildAndSiteLocations) {
    SiteFixture site;
    // Each line is a text id, a tab and the translation. The second id is only the prefix of the
    // trouble lines, which is why "AC Failure" stays English below.
    site.test.folder.write("home/UI_Test.txt", "43345\tSicherung\n43351\tZentrale\n");
    CProtocol2& layer = theProtocol();
    EXPECT_EQ(layer.GetEventName(11), "Fuse");
    ASSERT_TRUE(theMultiLang().LoadLanguageDll("UI_Test.txt"));
    EXPECT_EQ(layer.GetEventName(11), "Fuse");  // until the next build
    layer.BuildTextTables();
    EXPECT_EQ(layer.GetEventName(11), "Sicherung");
    EXPECT_EQ(layer.GetPanelTroubleLines()[0], "Zentrale: AC Failure");

    site.WriteModel("newer", NewerPanelModel());
    site.Open("newer");
    layer.BuildLocationNames();
    EXPECT_EQ(layer.GetLocationNameCount(), 3);
    EXPECT_EQ(layer.GetLocationName(2), "Loft");
}

TEST(MessageLayerZones, QueriesByProtocol) {
    ProtocolSite site(2);
    CProtocol2& layer = theProtocol();
    EXPECT_EQ(layer.GetZoneType(8), 0xFF);  // 8 zones
    EXPECT_EQ(layer.GetZoneType(2), 0);
    EXPECT_EQ(layer.GetZoneType(3), 0xFF);     // one type entry per location name
    EXPECT_EQ(layer.GetZoneType(256 + 2), 0);  // zones are bytes
    // One bit per zone from the lowest up: 0x05 sets bits 0 and 2, so zone 1 is not enrolled.
    const std::uint8_t enrolled[4] = {0x05, 0, 0, 0};
    layer.SetEnrolledZones(enrolled);
    EXPECT_TRUE(layer.IsZoneEnrolled(2));
    EXPECT_FALSE(layer.IsZoneEnrolled(1));
    site.panel.GetDeviceData().AddBypassedZone(3, 2);
    EXPECT_FALSE(layer.IsZoneBypassed(2));  // never below protocol 3

    // The queries look at the version on each call. Zone 2 is still set in the bit mask, but from
    // protocol 3 the mask no longer counts.
    site.test.context().app().panelProtocolVersion = 3;
    EXPECT_FALSE(layer.IsZoneEnrolled(2));  // now the device data
    site.panel.GetDeviceData().AddEnrolled(3, 1);
    EXPECT_TRUE(layer.IsZoneEnrolled(1));
    EXPECT_TRUE(layer.IsZoneBypassed(2));
    EXPECT_FALSE(layer.IsZoneBypassed(8));

    // Newer panels hand the zones over one by one; zone 0 starts afresh.
    layer.SetZoneLocationIndex(0, 2);
    layer.SetZoneLocationIndex(1, 1);
    layer.SetZoneLocationIndex(7, 9);
    EXPECT_EQ(layer.GetZoneName(0), "Loft");
    EXPECT_EQ(layer.GetZoneName(1), "Cellar");
    EXPECT_EQ(layer.GetZoneName(2), "");  // beyond the names
    EXPECT_EQ(layer.GetZoneName(3), "");  // not delivered
    // Delivering zone 0 drops the types held before, so zone 1 answers 0xFF until its own type
    // arrives.
    layer.SetZoneTypeIndex(0, 4);
    EXPECT_EQ(layer.GetZoneType(0), 4);
    EXPECT_EQ(layer.GetZoneType(1), 0xFF);
}

TEST(MessageLayerZones, ArmingAndBypass) {
    TestContext test;
    CProtocol2& layer = theProtocol();
    // The value carries two facts: 0x17 is state 7 plus the bit 0x10 that permits bypassing, while
    // 0x05 is state 5 without it.
    EXPECT_EQ(layer.SetBypassByArmState(0x17), 7);
    EXPECT_TRUE(layer.CanBypass());
    EXPECT_EQ(layer.SetBypassByArmState(0x05), 5);
    EXPECT_FALSE(layer.CanBypass());
    layer.SetBypassByPartitions({5, 4, 5, 0});  // the fourth is not looked at
    EXPECT_FALSE(layer.CanBypass());
    layer.SetBypassByPartitions({5, 0x10});
    EXPECT_TRUE(layer.CanBypass());
    // A list of one entry leaves the last answer standing, here the true from the call before.
    layer.SetBypassByPartitions({5});
    EXPECT_TRUE(layer.CanBypass());  // kept
    layer.SetSystemStatus(1);
    EXPECT_TRUE(layer.IsReadyToArm());
    // Building the texts also clears the ready and bypass flags, so they must be set again from a
    // new status afterwards.
    layer.BuildTextTables();
    EXPECT_FALSE(layer.IsReadyToArm());
    EXPECT_FALSE(layer.CanBypass());
    layer.SetProtocolVersion(3);
    EXPECT_EQ(theApp().panelProtocolVersion, 3);
}

TEST(DeviceClasses, Table) {
    EXPECT_EQ(DeviceClassMaskForTable(13), 8);
    // The mask holds one bit per class: table 13 gives 8, which is class 3 alone, while 18 is 16 +
    // 2, so classes 1 and 4 share table 19.
    EXPECT_EQ(DeviceClassMaskForTable(19), 18);
    EXPECT_EQ(DeviceClassMaskForTable(48), 0);
    EXPECT_EQ(DeviceClassMaskForTable(-1), 0);
    EXPECT_EQ(DeviceClassIndexFromBit(32), 5);
    EXPECT_EQ(DeviceClassIndexFromBit(8192), 13);
    // Two bits are set in 3, so it names no single class.
    EXPECT_EQ(DeviceClassIndexFromBit(3), -1);
    EXPECT_EQ(DeviceClassTableId(0), 41);
    EXPECT_EQ(DeviceClassTableId(5), 6);
    EXPECT_EQ(DeviceClassTableId(6), -1);
    EXPECT_EQ(DeviceClassTableId(14), -1);
    EXPECT_EQ(DeviceClassSecondTableId(3), 48);
    EXPECT_EQ(DeviceClassDeviceCount(3), 30);
    EXPECT_EQ(DeviceClassDeviceCount(-1), 0);
}
