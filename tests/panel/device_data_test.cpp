/*
 * Exercises the per-device bookkeeping of CDeviceData: enrolled and pre-enrolled lists, subtypes,
 * partition masks, bypassed zones and zone texts. The first test works on the panel's own instance
 * with a site open, because enrolment also shows as a row status in the zones table. The other two
 * build a separate instance on a plain test context. Zone names and types go out through a text
 * source hook, which the last test replaces with a recorder.
 */
#include <gtest/gtest.h>

#include "model/site_fixture.h"
#include "panel/device_data.h"
#include "panel/panel.h"

namespace {

// Stands in for the message layer: it records the index pairs handed to it in call order and
// answers names built from the number, so a test sees both directions.
class Texts : public ZoneTextSource {
public:
    void SetZoneLocationIndex(int zone, int location) override { handed.push_back({zone, location}); }
    std::string GetLocationName(int location) const override { return "Location " + std::to_string(location); }
    void SetZoneTypeIndex(int zone, int type) override { types.push_back({zone, type}); }
    std::string GetZoneTypeName(int type) const override { return "Type " + std::to_string(type); }
    std::vector<std::pair<int, int>> handed, types;
};

}  // namespace

TEST(DeviceData, EnrolledListsAndTheirFlags) {
    SiteFixture site;
    site.WriteModel("zones",
                    "model: name = Z; type = 7; subtype = 3\n"
                    "table: id = 13; name = Zones; flags = multi; kind = 29; rows = 4\n"
                    "column: name = #; type = row-number\n");
    site.Open("zones");
    CDeviceData& devices = thePanel().GetDeviceData();
    devices.AddPreEnrolled(3, 1);
    EXPECT_FALSE(devices.IsEnrolled(3, 1));  // nothing enrolled yet
    devices.AddEnrolled(3, 2);
    // Added twice, yet the single removal further down is enough to turn the enrolled-loaded flag
    // off.
    devices.AddEnrolled(3, 2);
    EXPECT_TRUE(devices.IsEnrolled(3, 2));
    EXPECT_EQ(site.Table(13).GetRowStatus(2), 1);
    // Row status 1 marks an enrolled device and 2 a pre-enrolled one; 0 means neither.
    EXPECT_EQ(site.Table(13).GetRowStatus(1), 2);
    devices.RemoveEnrolled(5, 1);  // a keyfob: still the zones row of that index
    EXPECT_EQ(site.Table(13).GetRowStatus(1), 0);
    devices.RemoveEnrolled(3, 2);
    EXPECT_FALSE(devices.IsEnrolledLoaded());
    devices.RemovePreEnrolled(3, 1);
    EXPECT_TRUE(devices.IsPreEnrolledLoaded());
    devices.AddEnrolled(3, 0);
    devices.Clear();
    // Clear empties the list but leaves the loaded flag on, unlike the removal above.
    EXPECT_TRUE(devices.IsEnrolledLoaded());
    EXPECT_FALSE(devices.IsEnrolled(3, 0));
}

TEST(DeviceData, SubTypesPartitionsAndBypass) {
    TestContext test;
    CDeviceData devices;
    EXPECT_EQ(devices.GetSubType(3, 5), 255);
    devices.SetSubType(3, 5, 7);
    // The first subtype stays until it is removed, so 9 is ignored here and accepted after
    // RemoveSubType. 255 answers for a device with none.
    devices.SetSubType(3, 5, 9);
    EXPECT_EQ(devices.GetSubType(3, 5), 7);
    devices.RemoveSubType(3, 5);
    devices.SetSubType(3, 5, 9);
    EXPECT_EQ(devices.GetSubType(3, 5), 9);
    devices.RemoveSubType(3, 5);
    EXPECT_EQ(devices.GetSubType(3, 5), 255);

    devices.AddPartitions(3, 0, 0x01);
    devices.AddPartitions(3, 0, 0x04);
    EXPECT_EQ(devices.GetPartitions(3, 0), 0x05);
    // Takes a bit number, not a mask: bit 2 is 0x04, so 0x05 becomes 0x01.
    devices.ClearPartitionBit(3, 0, 2);
    EXPECT_EQ(devices.GetPartitions(3, 0), 0x01);
    devices.ClearPartitionBit(3, 0, 9);
    EXPECT_EQ(devices.GetPartitions(3, 0), 0x01);

    // Type 5 shares index 3 but does not bypass the zone; type 3 does.
    devices.AddBypassedZone(5, 3);
    EXPECT_FALSE(devices.IsZoneBypassed(3));
    devices.AddBypassedZone(3, 3);
    EXPECT_TRUE(devices.IsZoneBypassed(3));

    std::vector<std::uint16_t> numbers{99};
    EXPECT_EQ(devices.GetTemperatureZones(numbers), -1);
    devices.AddEnrolled(3, 4);
    devices.AddEnrolled(3, 6);
    devices.SetSubType(3, 6, 26);
    devices.SetSubType(3, 4, 1);
    EXPECT_EQ(devices.GetTemperatureZones(numbers), 0);
    // Zone 6 has subtype 26 and is listed by its number counted from one, 7. Zone 4 with subtype 1
    // is left out, and the old 99 is gone.
    EXPECT_EQ(numbers, std::vector<std::uint16_t>{7});
    EXPECT_TRUE(devices.IsEnrolledWithSubType(3, 4));
}

TEST(DeviceData, ZoneNamesAndTypesFromTheMessageLayer) {
    TestContext test;
    Texts texts;
    test.context().app().m_siteHooks.zoneTexts = &texts;
    CDeviceData devices;
    devices.SetZoneName(3, 2, 17);
    devices.SetZoneName(3, 2, 18);  // named already: nothing changes
    devices.SetZoneName(5, 2, 19);  // zones only
    EXPECT_EQ(devices.GetZoneName(2), "Location 17");
    EXPECT_EQ(texts.handed, (std::vector<std::pair<int, int>>{{2, 17}}));
    devices.SetZoneSecurityType(3, 2, 4);
    devices.SetZoneSecurityType(3, 2, 5);  // handed on every time
    EXPECT_EQ(texts.types.size(), 2u);
    // The later type 5 reached the text source, but the device data still holds 4.
    EXPECT_EQ(devices.GetSecurityTypeName(2), "Type 4");
    // The hook points at a local that is destroyed before the test context, so it is taken back
    // first.
    test.context().app().m_siteHooks.zoneTexts = nullptr;
}
