/*
 * Checks how the site's tables, the cells' memory addresses and the device types are mapped onto
 * each other. Fixed number tables come first; the other tests open one small device model with an
 * account, a zones and a keyfobs table. Data moves both ways: bytes written to the memory image
 * become cell texts when a table is loaded, and cell edits or a rebuild write bytes back. Lookups
 * of the current table depend on the grid view being on and a table being selected, so those steps
 * come before them.
 */
#include <gtest/gtest.h>

#include "model/site_fixture.h"
#include "panel/panel.h"
#include "panel/panel_lookups.h"

namespace {

// A cell's address is the column's address plus row times step, with rows counted from 0. Zones
// use 10 bytes a row, so the subtype of row 1 lies at 0x602 + 10 = 0x60C. The two button columns
// interleave with step 2. The tests use column positions as literals, so a new column in the
// middle shifts them.
std::string DeviceModel() {
    return "model: name = Devices; type = 7; subtype = 3\n"
           "table: id = 0; name = Account; flags = single; kind = 0; rows = 1\n"
           "column: name = A; type = panel-value\n"
           "table: id = 13; name = Zones; flags = multi; kind = 29; rows = 3\n"
           "column: name = #; type = row-number\n"
           "column: name = Sub Type; type = option-list; address = 0x602; bits = 8; step = 10; options = "
           "N/A@0|Gas@23|Wired@254\n"
           "column: name = Device number; type = panel-value; kind = hex-word; address = 0x600; bits = 16; step = 10\n"
           "column: name = Enrolled  ; type = option-list; address = 0x603; bits = 8; step = 10; options = "
           "Unregistered@0|Enrolled@1|Pre-enrolled@2\n"
           "table: id = 6; name = Keyfobs; flags = multi; kind = 40; rows = 2\n"
           "column: name = #; type = row-number\n"
           "column: name = Enrolled; type = option-list; address = 0x700; bits = 8; step = 1; options = "
           "Unregistered@0|Enrolled@1|Pre-enrolled@2\n"
           "column: name = Slot; type = panel-value\n"
           "column: name = Keyfob ID; type = panel-value; kind = hex-display|hex-digits8; address = 0x710; bits = 32; "
           "step = 4\n"
           "column: name = Button; type = option-list; address = 0x720; bits = 8; step = 2; options = A@0|B@1\n"
           "column: name = Button copy; type = option-list; address = 0x721; bits = 8; step = 2; options = A@0|B@1\n";
}

}  // namespace

// In these maps -1 means there is no entry for the number.
TEST(PanelLookups, FixedTables) {
    struct Pair {
        int in, out;
    };
    for (const auto& p : std::vector<Pair>{{0, -1},
                                           {1, 5},
                                           {4, 44},
                                           {7, 5},
                                           {22, 36},
                                           {24, 57},
                                           {25, 55},
                                           {26, 56},
                                           {27, 63},
                                           {43, 35},
                                           {254, 58},
                                           {255, -1},
                                           {8, -1}})
        EXPECT_EQ(GetConfigTableOfSubType(p.in), p.out) << p.in;
    // The input is a single device bit. Several bits may share a table, as 2 and 16 do with 19,
    // but a combination such as 3 has none.
    for (const auto& p : std::vector<Pair>{{1, 41}, {2, 19}, {4, 17}, {8, 13}, {16, 19}, {32, 6}, {1024, 25}, {3, -1}})
        EXPECT_EQ(DeviceBitToTableId(p.in), p.out) << p.in;
    for (const auto& p : std::vector<Pair>{{37, 41}, {34, 19}, {48, 13}, {5, 13}, {6, 6}, {62, 25}, {60, -1}})
        EXPECT_EQ(GetCompanionTableId(p.in), p.out) << p.in;
    // Length 0 still gives a kind: this opcode is recognised without looking at the length, unlike
    // 0x05 below.
    EXPECT_EQ(FrameKindOf(0x20, 0), 0x20);
    EXPECT_EQ(FrameKindOf(0xA5, 15), 0x2000);
    EXPECT_EQ(FrameKindOf(0xB0, 12), 0x4000);
    EXPECT_EQ(FrameKindOf(0x05, 4), 0x10);
    EXPECT_EQ(FrameKindOf(0x05, 5), 0x1000);
    EXPECT_EQ(FrameKindOf(0x05, 6), 0);
    EXPECT_EQ(FrameKindOf(0xC0, 5), 0);
}

TEST(PanelLookups, TablesColumnsAndCounters) {
    {
        TestContext bare;  // no document at all
        EXPECT_EQ(GetZoneCount(), 0);
        EXPECT_EQ(GetMemoryMapSize(), 3072u);
    }
    SiteFixture site;
    EXPECT_EQ(GetZoneCount(), 30);  // a document without tables
    site.WriteModel("devices", DeviceModel());
    CTarvDoc& document = site.Open("devices");
    // The zone count now comes from the rows of table 13. Without a document it was 0, and with a
    // document that has no tables it was 30.
    EXPECT_EQ(GetZoneCount(), 3);
    EXPECT_EQ(FindTableByName("Keyfobs"), document.GetTableById(6));
    EXPECT_EQ(GetCurrentTable(), nullptr);  // no grid view
    site.views.grid = true;
    // Selection goes by position in the model, not by id: position 1 is the zones table, whose id
    // is 13.
    document.SelectTable(1);
    EXPECT_EQ(GetCurrentTableId(), 13);
    int index = -1;
    // Trailing blanks do not matter: the model's name ends in two and the search text in one.
    // Upper and lower case do.
    EXPECT_TRUE(FindColumnByName(&site.Table(13), index, "Enrolled "));
    EXPECT_EQ(index, 3);
    EXPECT_FALSE(FindColumnByName(&site.Table(13), index, "enrolled"));
    EXPECT_FALSE(FindColumnByName(nullptr, index, "Enrolled"));

    // Both statuses count as used: row 0 is enrolled and row 2 pre-enrolled, which makes two
    // zones.
    site.Table(13).SetRowStatus(0, 1);
    site.Table(13).SetRowStatus(2, 2);
    site.Table(6).SetRowStatus(1, 1);
    EXPECT_EQ(CountEnrolledDevices(6), 1);
    EXPECT_EQ(CountEnrolledDevices(99), 2);  // the zones counter
    EXPECT_EQ(CountUsedZones(), 2);

    int record = -1, column = -1;
    // 0x60C is the Sub Type column's 0x602 plus one step of 10, hence record 1, column 1.
    EXPECT_EQ(FindCellByAddress(0x60C, record, column), &site.Table(13));
    EXPECT_EQ(record, 1);
    EXPECT_EQ(column, 1);
    thePanel().SetKnownSiteNames({"a", "b"});
    EXPECT_EQ(FindSiteName("b"), 1);
    EXPECT_EQ(FindSiteName("c"), -1);
    int type = -1;
    EXPECT_TRUE(GetTableDeviceType(type, &site.Table(6)));
    EXPECT_EQ(type, 5);
    // A refusal still writes 3 to the output, so a caller has to test the result before using the
    // type.
    EXPECT_FALSE(GetTableDeviceType(type, &site.Table(0)));
    EXPECT_EQ(type, 3);
}

TEST(PanelLookups, DeviceNumbersAndEnrolledMarks) {
    SiteFixture site;
    site.WriteModel("devices", DeviceModel());
    site.Open("devices");
    CTableDef& zones = site.Table(13);
    MemoryImage& image = thePanel().Image();
    // The number is stored low byte first: 0x34 and 0x12 make 0x1234, shown as 4660.
    image.Write(0x600 + 10, {0x34});
    image.Write(0x601 + 10, {0x12});
    image.Write(0x602 + 10, {23});  // gas
    image.Write(0x603 + 10, {1});
    image.Write(0x602 + 20, {254});  // wired: the number is the low byte alone
    image.Write(0x600 + 20, {0x7F});
    image.Write(0x601 + 20, {0x01});
    // The bytes reach the cells only with this load, so it must follow the writes.
    thePanel().LoadTablesFromImage();
    EXPECT_EQ(zones.GetValue(1, 1), "Gas");
    EXPECT_EQ(zones.GetValue(1, 2), "230 - 4660");
    // With the high byte the number would be 0x17F, or 383; the low byte 0x7F alone gives 127.
    EXPECT_EQ(zones.GetValue(2, 2), "050 - 0127");
    int column = -1;
    std::string name;
    // The 2 finds the gas row, which GetValue calls row 1; row 2 there is the wired one.
    EXPECT_EQ(thePanel().GetDeviceTypeEntry(&zones, 2, &column, &name), 230);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(name, "Gas");

    // Enrolled marks of a device table feed the device data.
    image.Write(0x701, {2});
    thePanel().LoadTableFromImage(true, &site.Table(6), true);
    EXPECT_EQ(site.Table(6).GetRowStatus(1), 2);
    EXPECT_TRUE(thePanel().GetDeviceData().IsPreEnrolled(5, 1));
    // A pre-enrolled row counts as enrolled here, and the column reported is the one that holds
    // the mark.
    EXPECT_TRUE(thePanel().IsRowEnrolled(&site.Table(6), 1, &column));
    EXPECT_EQ(column, 1);
    EXPECT_FALSE(thePanel().IsRowEnrolled(&site.Table(6), 0, &column));  // "Unregistered"
    // A mark the list has no text for shows none and is no device.
    image.Write(0x700, {0xFF});
    thePanel().LoadTableFromImage(true, &site.Table(6), true);
    EXPECT_EQ(site.Table(6).GetValue(0, 1), "");
    EXPECT_FALSE(thePanel().IsRowEnrolled(&site.Table(6), 0, &column));
}

TEST(PanelLookups, MirroredAndReversedCells) {
    SiteFixture site;
    site.WriteModel("devices", DeviceModel());
    site.Open("devices");
    CTableDef& keyfobs = site.Table(6);
    // This call takes the column before the row, the reverse of GetValue. Setting Button also sets
    // its copy, whose byte for row 1 is at 0x721 + 2 = 0x723 and holds 1, the value of option B.
    EXPECT_TRUE(thePanel().AutoSendCell(&keyfobs, 4, 1, "B"));
    EXPECT_EQ(keyfobs.GetValue(1, 5), "B");
    EXPECT_EQ(thePanel().Image().Byte(0x723), 1);
    EXPECT_FALSE(thePanel().AutoSendCell(&keyfobs, 2, 1, "x"));
    // The table has two rows, so row 9 is refused.
    EXPECT_FALSE(thePanel().AutoSendCell(&keyfobs, 4, 9, "x"));
    std::string text = "A1B2C3D4";
    // Byte pairs swap ends, A1 B2 C3 D4 to D4 C3 B2 A1; CheckCommModeCell below turns the text
    // back.
    thePanel().FormatCellText(&keyfobs, 3, 0, text);
    EXPECT_EQ(text, "D4C3B2A1");
    thePanel().CheckCommModeCell(&keyfobs, 3, 0, text);
    EXPECT_EQ(text, "A1B2C3D4");
    text = "00000000";
    thePanel().FormatCellText(&keyfobs, 3, 0, text);
    EXPECT_EQ(text, "00000000");
}

TEST(PanelLookups, RebuildingOneTableKeepsTheOthers) {
    SiteFixture site;
    site.WriteModel("devices", DeviceModel());
    CTarvDoc& document = site.Open("devices");
    MemoryImage& image = thePanel().Image();
    // Both bytes are changed behind the cells' backs, with no load afterwards, so a rebuild of
    // either table would overwrite its 9.
    image.Write(0x700, {9});
    image.Write(0x603, {9});
    // RebuildImage wants the table's position, so the id is translated first.
    thePanel().RebuildImage(document.GetTableIndexById(6));
    EXPECT_EQ(image.Byte(0x700), 0);  // rewritten from the cell's option text
    EXPECT_EQ(image.Byte(0x603), 9);
    thePanel().RebuildImage(99);  // no such table: nothing
    EXPECT_EQ(image.Byte(0x603), 9);
    // Decodes the byte straight into the one cell at that address: row 0 of the zones, where 1
    // reads Enrolled. An address that belongs to no cell is refused.
    EXPECT_TRUE(thePanel().LoadCellAtAddress(0x603, {1}));
    EXPECT_EQ(site.Table(13).GetValue(0, 3), "Enrolled");
    EXPECT_FALSE(thePanel().LoadCellAtAddress(0x5000, {1}));
}

TEST(PanelLookups, CellsWithoutMemoryAnswerNoAddress) {
    SiteFixture site;
    site.WriteModel("devices", DeviceModel());
    site.Open("devices");
    int record = -1, column = -1;
    // The account table's column has no memory: address 0 is none of its cells.
    EXPECT_EQ(FindCellByAddress(0, record, column), nullptr);
    // The same search still finds a real address, the first keyfob's enrolled mark.
    EXPECT_EQ(FindCellByAddress(0x700, record, column), &site.Table(6));
}

TEST(PanelLookups, OptionListsFromAnotherTable) {
    SiteFixture site;
    EXPECT_EQ(BuildTableValueList(6, "Fob |3|"), "");  // no tables
    site.WriteModel("devices", DeviceModel());
    site.Open("devices");
    CTableDef& keyfobs = site.Table(6);
    keyfobs.SetValue(0, 2, "Hall");
    keyfobs.SetValue(1, 2, "Door");
    keyfobs.SetValue(0, 3, "00150001");
    keyfobs.SetValue(1, 3, "00150002");
    struct Case {
        const char* pattern;
        const char* list;
    };
    // A pattern alternates labels and column numbers, and each row of the table yields one item
    // closed by a bar. For row 0 the third pattern joins "Fob ", Hall, " id ", 00150001, " #" and
    // the row number 1. Blanks around a number and a missing last bar are tolerated.
    for (const Case& c : {Case{"Fob |2|", "Fob Hall|Fob Door|"}, Case{"Fob |2", "Fob Hall|Fob Door|"},
                          // A label without its column takes column 0 (the row number).
                          Case{"Fob |2| id |3| #", "Fob Hall id 00150001 #1|Fob Door id 00150002 #2|"},
                          Case{"Fob | 2 |", "Fob Hall|Fob Door|"}, Case{"", ""},
                          // Column items that are not numbers: the column's own option list, not a pattern
                          // (before, the panel's reading took them as column 0).
                          Case{"Low|High|", ""}, Case{"Fob |2| id |x|", ""}, Case{"Fob ||", ""}})
        EXPECT_EQ(BuildTableValueList(6, c.pattern), c.list) << c.pattern;
    EXPECT_EQ(BuildTableValueList(41, "Fob |2|"), "");  // no such table
}

// The answer has the bit of the device type set: keyfobs are type 5, giving 32, and zones type 3,
// giving 8. The account table has no device type and answers 0.
TEST(PanelLookups, DeviceClassesOfTheTableShown) {
    SiteFixture site;
    EXPECT_EQ(GetCurrentTableDeviceClasses(), 0);
    site.WriteModel("devices", DeviceModel());
    CTarvDoc& document = site.Open("devices");
    site.views.grid = true;
    document.SelectTable(document.GetTableIndexById(6));
    EXPECT_EQ(GetCurrentTableDeviceClasses(), 1 << 5);  // keyfobs
    document.SelectTable(document.GetTableIndexById(13));
    EXPECT_EQ(GetCurrentTableDeviceClasses(), 1 << 3);  // zones
    document.SelectTable(document.GetTableIndexById(0));
    EXPECT_EQ(GetCurrentTableDeviceClasses(), 0);
    // The selection stays as it was, but without a grid view there is no current table to answer
    // for.
    site.views.grid = false;
    EXPECT_EQ(GetCurrentTableDeviceClasses(), 0);
}
