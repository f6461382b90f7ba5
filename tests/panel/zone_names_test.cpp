/*
 * Checks how zone names reach the option lists of the location columns. Names come either from
 * 16-byte slots in the panel's image, through the document, or from names already set in the
 * document. The model's type, its flags, the presence of table 35 and the row status in table 13
 * decide which lists are changed.
 */
#include <gtest/gtest.h>

#include "model/site_fixture.h"
#include "panel/panel.h"
#include "panel/panel_lookups.h"

namespace {

// The 31 entries are numbered from 0, so an unchanged entry reads "Place" and its own index, and a
// test can tell at once whether it was renamed.
std::string Locations() {
    std::string list;
    for (int i = 0; i < 31; ++i) list += (i ? "|" : "") + std::string("Place ") + std::to_string(i);
    return list;
}

// The type and flags select the rules under test. Without zone_settings the model lacks table 35,
// which a type 7 model needs before any name is taken.
std::string ZoneModel(int type, std::uint32_t flags, bool zone_settings = true) {
    std::string text =
        "model: name = Zones; type = " + std::to_string(type) + "; subtype = 3; flags = " + std::to_string(flags) +
        "\n"
        "table: id = 5; name = Zone names; flags = multi; kind = 29; rows = 2\n"
        "column: name = #; type = row-number\n"
        "column: name = Text; type = panel-value\n"
        "column: name = Location; type = option-list; address = 0x600; bits = 8; step = 1; options = " +
        Locations() +
        "\n"
        "table: id = 11; name = Schedule; flags = multi; kind = 11; rows = 1\n"
        "column: name = #; type = row-number\n"
        "column: name = Text; type = panel-value\n"
        "column: name = Location; type = option-list; address = 0x700; bits = 8; options = " +
        Locations() +
        "\n"
        "table: id = 13; name = Zones; flags = multi; kind = 29; rows = 2\n"
        "column: name = Location; type = option-list; address = 0x800; bits = 8; step = 1; options = Off@0|On@1\n";
    if (zone_settings)
        text +=
            "table: id = 35; name = Zone settings; flags = multi; kind = 29; rows = 2\n"
            "column: name = #; type = row-number\n"
            "column: name = Text; type = panel-value\n"
            "column: name = Location; type = option-list; address = 0x900; bits = 8; step = 1; options = " +
            Locations() + "\n";
    return text;
}

// Name slots are 16 bytes apart from 6400, so index 27 starts at 6400 + 432 = 6832. The slot is
// zeroed first, or "Shed" written over "Garage 2" would leave "Shedge 2". More than 16 bytes would
// run into the next slot.
void PutName(std::uint32_t index, const std::string& bytes) {
    const std::uint32_t at = 6400 + 16 * index;
    thePanel().Image().Fill(at, 16, 0);
    thePanel().Image().Write(at, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

}  // namespace

TEST(ZoneNames, CustomNamesFromTheImage) {
    SiteFixture site;
    site.WriteModel("zones", ZoneModel(0, 4));
    CTarvDoc& document = site.Open("zones");
    PutName(27, "Garage 2");
    PutName(28, std::string("123456789012345") + "X");  // byte 15 is no part of the name
    thePanel().ApplyCustomZoneNames(27, 28);
    EXPECT_EQ(site.Table(5).GetOptionText(2, 27), "Garage 2");
    EXPECT_EQ(site.Table(5).GetOptionText(2, 28), "123456789012345");
    EXPECT_EQ(site.Table(11).GetOptionText(2, 27), "Garage 2");
    EXPECT_EQ(document.GetZoneNames().GetCount(), 2);
    PutName(27, "Shed");
    // Applying an index again replaces its name in the document instead of adding a second entry.
    // GetNameAt takes the position among the stored names, here 0, and not the zone index 27.
    thePanel().ApplyCustomZoneNames(27, 27);
    EXPECT_EQ(document.GetZoneNames().GetNameAt(0), "Shed");
    EXPECT_EQ(document.GetZoneNames().GetCount(), 2);

    std::vector<std::string> names;
    EXPECT_TRUE(GetZoneNameList(&names));
    EXPECT_EQ(names.size(), 31u);
    EXPECT_EQ(names[27], "Shed");
}

// On a type 7 model the name goes into the document at once, but the lists keep their old text
// until a row of table 13 has a status set. With table 35 absent, not even the document receives
// the name.
TEST(ZoneNames, NewerModelsNeedAZoneInUse) {
    SiteFixture site;
    site.WriteModel("zones", ZoneModel(7, 1));
    CTarvDoc& document = site.Open("zones");
    PutName(26, "Porch");
    thePanel().ApplyCustomZoneNames(26, 26);
    EXPECT_EQ(site.Table(35).GetOptionText(2, 26), "Place 26");
    EXPECT_EQ(document.GetZoneNames().GetNameAt(0), "Porch");
    site.Table(13).SetRowStatus(1, 1);
    thePanel().ApplyCustomZoneNames(26, 26);
    EXPECT_EQ(site.Table(35).GetOptionText(2, 26), "Porch");
    EXPECT_EQ(site.Table(5).GetOptionText(2, 26), "Porch");
    EXPECT_EQ(site.Table(11).GetOptionText(2, 26), "Place 26");  // flags below 4

    SiteFixture bare;
    bare.WriteModel("zones", ZoneModel(7, 4, false));
    CTarvDoc& without = bare.Open("zones");
    PutName(26, "Porch");
    thePanel().ApplyCustomZoneNames(26, 26);
    EXPECT_EQ(without.GetZoneNames().GetCount(), 0);
    EXPECT_EQ(bare.Table(5).GetOptionText(2, 26), "Place 26");
}

// No name is written to the image here, so the texts can only come from the document. Index 255
// must not lengthen the list, which keeps its 31 entries.
TEST(ZoneNames, DocumentNamesGoIntoTheLists) {
    SiteFixture site;
    site.WriteModel("zones", ZoneModel(0, 4));
    CTarvDoc& document = site.Open("zones");
    document.GetZoneNames().SetName(29, "Loft");
    document.GetZoneNames().SetName(255, "Nowhere");  // beyond the list: left alone
    thePanel().ApplyZoneNamesToTables();
    EXPECT_EQ(site.Table(5).GetOptionText(2, 29), "Loft");
    EXPECT_EQ(site.Table(11).GetOptionText(2, 29), "Loft");
    EXPECT_EQ(site.Table(5).GetOptionCount(2), 31);
}
