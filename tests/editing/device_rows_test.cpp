// Device rows on the core grid: which rows belong to enrolled devices, the
// colours of a device settings table, a configuration run and a walk test
// from changed to done, the progress and refresh timers, the device cells
// and actions, and the panel session's refresh of one cell.

#include <gtest/gtest.h>

#include "grid_fixture.h"
#include "model/field_kind.h"
#include "model/multi_lang.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "panel/panel.h"
#include "platform/text.h"

namespace {

std::uint32_t Colour(int role) { return PaletteColour(role); }

// A newer panel whose keyfobs 1 and 3 are enrolled (the third only pre-enrolled).
class SampleDevices : public ::testing::Test {
protected:
    SampleDevices() {
        f.OpenSample("harbour64");
        f.site.test.context().app().panelProtocolVersion = 3;
        CDeviceData& devices = f.site.test.context().panel().GetDeviceData();
        devices.AddEnrolled(DeviceType::Keyfob, 0);
        devices.AddPreEnrolled(DeviceType::Keyfob, 2);
    }
    CTarvApp& app() { return f.site.test.context().app(); }
    std::uint32_t Back(int row, int col) const { return f.grid().CellAt(row, col).backColour; }
    std::uint32_t Fore(int row, int col) const { return f.grid().CellAt(row, col).foreColour; }

    GridFixture f;
};

TEST_F(SampleDevices, AFillColoursEnrolledRowsAndBlanksTheOthers) {
    CTableDef& options = f.Table(39);
    const int arming = f.Column(39, "Arming");
    options.SetCellColor(2, arming, Colour(GridPalette::kChanged));
    f.Show(39);
    const int col = f.GridCol(39, "Arming");
    // Enrolled (and pre-enrolled) devices show their values, confirmed.
    EXPECT_EQ(f.Cell(1, col), "Away");
    EXPECT_EQ(Back(1, col), Colour(GridPalette::kDone));
    EXPECT_EQ(options.GetRowStatus(0), 1);
    // A changed value keeps its colour until the device confirms it.
    EXPECT_EQ(f.Cell(3, col), "Away");
    EXPECT_EQ(options.GetCellColor(2, arming), Colour(GridPalette::kChanged));
    // A row without a device keeps only its number, grey, out of transfers.
    EXPECT_EQ(f.Cell(2, col), "");
    EXPECT_EQ(f.Cell(2, 0), "2");
    EXPECT_EQ(Fore(2, col), Colour(GridPalette::kDisabled));
    EXPECT_EQ(options.GetRowStatus(1), 0);
    auto& pending = app().m_unusedRowCells;
    EXPECT_EQ(pending.count(0x64A1), 1u);
    EXPECT_EQ(pending.count(0x64A0), 0u);

    // Once the device is enrolled, its cells go back into transfers.
    f.site.test.context().panel().GetDeviceData().AddEnrolled(DeviceType::Keyfob, 1);
    f.main->OnUpdate(1);
    EXPECT_EQ(pending.count(0x64A1), 0u);
    EXPECT_EQ(f.Cell(2, col), "Away");
}

TEST_F(SampleDevices, AChoiceInADeviceTableMarksTheCellChanged) {
    CTableDef& options = f.Show(39);
    const int col = f.GridCol(39, "Arming");
    f.Choose(1, col, "Home");
    EXPECT_EQ(options.GetValue(0, f.Column(39, "Arming")), "Home");
    EXPECT_EQ(options.GetCellColor(0, f.Column(39, "Arming")), Colour(GridPalette::kEditedCell));
    EXPECT_EQ(options.GetRowState(0), 1);
    EXPECT_EQ(Back(1, col), Colour(GridPalette::kEditedCell));
    // No device, no editor.
    f.main->OnGridClick(2, col);
    EXPECT_EQ(f.main->GetEditor().kind, CMainTable::EditorKind::None);
}

TEST_F(SampleDevices, AConfigurationRunTakesChangedCellsThroughGoldToGreen) {
    CTableDef& options = f.Table(39);
    const int arming = f.Column(39, "Arming");
    const int name = f.Column(39, "User Name");
    // The arming choice stands for the status column of a device row.
    options.GetHeading(arming)->kindFlags |= FK_STATUS_COLOUR;
    options.SetCellColor(0, arming, Colour(GridPalette::kChanged));
    options.SetRowState(0, 1);
    f.Show(39);
    const int col = f.GridCol(39, "Arming");
    EXPECT_EQ(Back(1, col), Colour(GridPalette::kChanged));

    EXPECT_TRUE(f.main->BeginDeviceConfig(39, Colour(GridPalette::kChanged), Colour(GridPalette::kInProgress), true));
    EXPECT_EQ(options.GetCellColor(0, arming), Colour(GridPalette::kInProgress));
    EXPECT_EQ(Back(1, col), Colour(GridPalette::kInProgress));
    EXPECT_EQ(options.GetRowState(0), 2);

    // The poll changes nothing until the device reports it took the values.
    f.main->StartPollTimer();
    f.site.test.loop.runFor(2500);
    EXPECT_EQ(options.GetCellColor(0, arming), Colour(GridPalette::kInProgress));
    CTableDef& keyfobs = f.Table(6);
    keyfobs.SetRowMark(0, 1);
    f.site.test.loop.runFor(1000);
    EXPECT_EQ(options.GetCellColor(0, arming), Colour(GridPalette::kDone));
    EXPECT_EQ(Back(1, col), Colour(GridPalette::kDone));
    EXPECT_EQ(keyfobs.GetRowMark(0), 0);
    f.main->StopPollTimer();
    EXPECT_FALSE(f.main->HasPollTimer());

    // After a table download the changed cells are done at once, and the
    // answer asks for the configuration command.
    options.SetCellColor(2, name, Colour(GridPalette::kChanged));
    options.SetRowState(2, 1);
    EXPECT_TRUE(f.main->BeginDeviceConfig(39, Colour(GridPalette::kChanged), Colour(GridPalette::kDone), false));
    EXPECT_EQ(options.GetCellColor(2, name), Colour(GridPalette::kDone));
    EXPECT_EQ(Back(3, f.GridCol(39, "User Name")), Colour(GridPalette::kDone));
    EXPECT_FALSE(f.main->BeginDeviceConfig(99, 0, 0, false));
}

TEST_F(SampleDevices, TheRefreshTimerRunsAtItsPeriod) {
    struct PeriodCase {
        int seconds;
        int period_ms;
    };
    for (const PeriodCase& c : {PeriodCase{0, 30000}, PeriodCase{5, 5000}}) {
        f.main->RestartRefreshTimer(c.seconds);
        EXPECT_TRUE(f.main->HasRefreshTimer());
        EXPECT_EQ(f.main->GetRefreshPeriod_ms(), c.period_ms);
    }
    f.main->StopRefreshTimer();
    EXPECT_FALSE(f.main->HasRefreshTimer());
}

TEST_F(SampleDevices, ATroubleRefreshTickAsksTheDevicesAfterItsPause) {
    f.Show(49);
    CPanel& panel = f.site.test.context().panel();
    app().m_loginOptions.troubleRefresh = true;
    panel.SetSessionFlags(CPanel::kLoggedIn);
    // A running device-state request holds the tick back, its bit untouched.
    app().commandBusyMask = CPanel::kStatusBusy | 0x02;
    f.main->OnTimer(CMainTable::kRefreshTimerId);
    f.site.test.loop.runFor(4000);
    EXPECT_EQ(panel.Queries().ActiveQuery(), 66);
    EXPECT_EQ(app().commandBusyMask, CPanel::kStatusBusy | 0x02);
    app().commandBusyMask = 0;
    f.main->OnTimer(CMainTable::kRefreshTimerId);
    f.site.test.loop.runFor(2900);
    EXPECT_EQ(panel.Queries().ActiveQuery(), 66);
    f.site.test.loop.runFor(200);
    EXPECT_EQ(panel.Queries().ActiveQuery(), 5);
    panel.SetSessionFlags(0);
}

TEST(DeviceRows, TheEnrolledRowTestReadsTheCompanionTable) {
    struct RowCase {
        const char* enrolled;
        bool excludePre;
        bool accepted;
    };
    const RowCase cases[] = {
        {"Enrolled", false, true},   {"Unregistered", false, false},
        {"Pre Enroll", false, true}, {"Pre Enroll", true, false},
        {"", false, false},  // a mark the list has no text for
    };
    GridFixture f;
    f.OpenSample("classic30");
    f.Show(39);
    for (const RowCase& c : cases) {
        f.Table(6).SetValue(0, f.Column(6, "Enrolled"), c.enrolled);
        std::string filter;
        EXPECT_EQ(f.main->IsDeviceRowEnrolled(0, 0, filter, c.excludePre), c.accepted) << c.enrolled;
        EXPECT_EQ(filter, "Keyfob options");
    }
    // A table without a companion has no enrolled rows.
    f.Show(2);
    std::string filter;
    EXPECT_FALSE(f.main->IsDeviceRowEnrolled(0, 0, filter, false));
}

// A sub type byte the column's list has no entry for, as the 0 of an empty
// slot, shows no text and names no device: it must not read as the list's
// first entry (an empty siren slot as "Siren Outdoor").
TEST(DeviceRows, ASubTypeTheListLacksShowsNoText) {
    struct Case {
        int table;
        std::uint8_t byte;
        const char* shown;
        int deviceNumber;  // what the row's sub type stands for; 0 none
    };
    struct Model {
        const char* stem;
        std::vector<Case> cases;
    };
    const Model models[] = {
        {"harbour64",
         {{17, 0x00, "", 0},
          {17, 0x01, "Siren Outdoor", 410},
          {17, 0x02, "Siren Indoor", 400},
          {17, 0x12, "", 0},
          {17, 0xFF, "", 0},
          {6, 0x00, "", 0},
          {6, 0x03, "Keyfob Arming Station", 302},
          {19, 0x00, "", 0},
          {19, 0x03, "", 0},
          {19, 0x05, "LCD Keypad", 374},
          {41, 0x00, "", 0},
          {41, 0x02, "Repeater1", 431},
          {13, 0x00, "N/A", 0},  // the zones' list names an empty slot
          {13, 0x29, "Contact", 100}}},
        {"classic30", {{17, 0x00, "", 0}, {17, 0x03, "Siren Outdoor+AC", 411}, {17, 0x07, "", 0}}},
    };
    for (const Model& m : models) {
        GridFixture f;
        f.OpenSample(m.stem);
        CPanel& panel = f.site.test.context().panel();
        for (const Case& c : m.cases) {
            SCOPED_TRACE(platform::format("%s table %d byte %02X", m.stem, c.table, c.byte));
            CTableDef& table = f.Table(c.table);
            const int column = f.Column(c.table, "Sub Type");
            const std::uint32_t address = table.GetFieldAddress(1, column);
            // A new site's slots are empty: sub type 0.
            EXPECT_EQ(panel.ImageByte(address), 0);
            EXPECT_EQ(table.GetValue(1, column), c.table == 13 ? "N/A" : "");
            panel.Image().Write(address, {c.byte});
            panel.LoadTableFromImage(true, &table, false);
            EXPECT_EQ(table.GetValue(1, column), c.shown);
            // The zones' grid blanks the rows of zones that are not enrolled.
            if (table.GetKind() == TableKind::Devices) {
                f.Show(c.table);
                EXPECT_EQ(f.Cell(2, f.GridCol(c.table, "Sub Type")), c.shown);
            }
            EXPECT_EQ(panel.GetDeviceTypeEntry(&table, 2, nullptr, nullptr), c.deviceNumber);
            panel.Image().Write(address, {0});
            panel.LoadTableFromImage(true, &table, false);
        }
    }
}

TEST(DeviceRows, CompanionTablesAndConfigurationTablesOfDeviceTexts) {
    const std::pair<int, int> companions[] = {{37, 41}, {34, 19}, {39, 6},  {5, 13},
                                              {13, 13}, {6, 6},   {62, 25}, {7, -1}};
    for (const auto& [id, companion] : companions) EXPECT_EQ(CMainTable::GetCompanionTableId(id), companion) << id;
    GridFixture f;
    const std::pair<const char*, int> texts[] = {
        {"Smoke detector", 36}, {"Glass Break", 5}, {"Contact Motion", 5}, {"Keypad 2", 34},        {"100 Contact", 35},
        {"Siren Outdoor", 38},  {"Proxy Tag", 62},  {"Door", -1},          {"Hard Wired zone", 58}, {"Temperature", 56},
    };
    for (const auto& [text, table] : texts)
        EXPECT_EQ(CMainTable::GetConfigTableOfDeviceText(theMultiLang(), text), table) << text;
}

TEST(DeviceRows, SettingsApplyOnlyToTheirSubTypes) {
    EXPECT_EQ(CMainTable::DecodeZoneSubTypes(0x1801), (std::vector<int>{120, 135, 150}));
    EXPECT_EQ(CMainTable::DecodeContactSubTypes(0x402), (std::vector<int>{101, 110}));
    EXPECT_EQ(CMainTable::DecodeKeypadSubTypes(0x21), (std::vector<int>{370, 375}));
    EXPECT_EQ(CMainTable::DecodeSirenSubTypes(0x3), (std::vector<int>{400, 401, 402}));

    struct LinkCase {
        std::uint32_t link;
        bool touched;
        bool motionNormal;
        bool contactNormal;
    };
    const LinkCase cases[] = {
        {0x200001, true, true, false}, {0x200000, true, false, false}, {0x12, false, false, false}};
    for (const LinkCase& c : cases) {
        GridFixture f;
        f.OpenSample("harbour64");
        CTableDef& zones = f.Table(13);
        const int sub_type = f.Column(13, "Sub Type");
        zones.SetValue(0, sub_type, "Motion");
        zones.SetValue(1, sub_type, "Contact");
        CTableDef& names = f.Table(5);
        names.GetHeading(1)->subKind = static_cast<std::int32_t>(c.link);
        names.SetCellColor(0, 1, 0x123456);
        names.SetCellColor(1, 1, 0x123456);
        f.Show(5);
        if (!c.touched) {
            EXPECT_EQ(names.GetCellColor(0, 1), 0x123456u);
            continue;
        }
        EXPECT_EQ(names.GetCellColor(0, 1), Colour(c.motionNormal ? GridPalette::kNormalText : GridPalette::kDisabled));
        EXPECT_EQ(names.GetCellColor(1, 1),
                  Colour(c.contactNormal ? GridPalette::kNormalText : GridPalette::kDisabled));
    }
}

TEST(DeviceRows, ADeviceIdCellShowsTheTypeAndTheRadioId) {
    GridFixture f;
    f.OpenSample("harbour64");
    CTableDef& zones = f.Show(13);
    const int number = f.Column(13, "Device number");
    const int sub_type = f.Column(13, "Sub Type");
    CPanel& panel = f.site.test.context().panel();
    zones.SetValue(0, sub_type, "Hard Wired");
    zones.SetValue(1, sub_type, "Motion");
    for (int record : {0, 1}) {
        panel.Image().Write(0x6000 + 10 * record, {17});
        panel.Image().Write(0x6001 + 10 * record, {0x22});
    }
    f.main->FormatDeviceIdCell(zones, 1, number);
    f.main->FormatDeviceIdCell(zones, 2, number);
    // A wired zone's id is its low byte alone.
    EXPECT_EQ(zones.GetValue(0, number), "050 - 0017");
    EXPECT_EQ(zones.GetValue(1, number), "120 - 0529");
}

TEST(DeviceRows, ThePanelsRefreshOfOneCellReachesTheGrid) {
    GridFixture f;
    f.OpenSample("harbour64");
    CTableDef& comm = f.Show(4);
    CPanel& panel = f.site.test.context().panel();
    const int column = f.Column(4, "Frame tag");
    comm.SetValue(0, column, "070");
    panel.ClearSiteChanged();
    EXPECT_EQ(f.main->OnTableValueChanged(4, static_cast<std::uint32_t>(column) << 16), 0);
    EXPECT_EQ(f.Cell(column + 1, 1), "070");
    // Showing a value is no change of the site: whoever changed it said so.
    EXPECT_FALSE(panel.IsSiteChanged());

    // Another table's refresh waits for its next fill; the account table's changes nothing.
    f.main->OnTableValueChanged(2, 0);
    EXPECT_FALSE(panel.IsSiteChanged());
    f.Show(0);
    f.main->OnTableValueChanged(0, 1u << 16);
    EXPECT_FALSE(panel.IsSiteChanged());

    // On a newer panel an unenrolled zone's cell keeps its text.
    f.site.test.context().app().panelProtocolVersion = 3;
    CTableDef& settings = f.Show(35);
    const int location = f.Column(35, "Location");
    settings.SetValue(0, location, "Garage");
    f.main->OnTableValueChanged(35, static_cast<std::uint32_t>(location) << 16);
    EXPECT_EQ(f.Cell(1, f.GridCol(35, "Location")), "");
    EXPECT_FALSE(panel.IsSiteChanged());
    // An enrolled contact zone's cell is written.
    panel.GetDeviceData().AddEnrolled(3, 0);
    panel.GetDeviceData().SetSubType(3, 0, 41);
    f.main->OnTableValueChanged(35, static_cast<std::uint32_t>(location) << 16);
    EXPECT_EQ(f.Cell(1, f.GridCol(35, "Location")), "Garage");
}

// Device tables with status columns and action cells, on a newer model.
std::string DeviceModel() {
    return "model: name = Devices; type = 7; subtype = 3; template = Devices.tvx; version = 8; flags = 0x800\n"
           "table: id = 0; name = Account data; flags = single; kind = 0; rows = 1\n"
           "column: name = Client; type = panel-value\n"
           "table: id = 6; name = Keyfobs; flags = multi; kind = 40; rows = 3\n"
           "column: name = #; type = row-number\n"
           "column: name = Enrolled; type = option-list; address = 0x6400; bits = 8; step = 1; "
           "options = Unregistered@0|Enrolled@1|Pre Enroll@2\n"
           "column: name = Device Cfg; type = panel-value; kind = status-colour\n"
           "column: name = Walk Test; type = panel-value\n"
           "column: name = Action; type = zone-reference; sub-kind = 4; address = 0x6410; bits = 16; step = 10\n"
           "column: name = RF-ID; type = zone-reference; sub-kind = 10; address = 0x6440; bits = 16; step = 10\n"
           "column: name = Spare; type = panel-value\n"
           "column: name = Removed; type = panel-value\n";
}

TEST(DeviceRows, AWalkTestMarksEveryEnrolledDeviceNotTested) {
    GridFixture f;
    f.OpenInline(DeviceModel());
    CTableDef& keyfobs = f.Table(6);
    keyfobs.SetValue(0, 1, "Enrolled");
    keyfobs.SetValue(1, 1, "Unregistered");
    f.Show(6);
    f.main->BeginWalkTest(6, 0, 0, true);
    EXPECT_EQ(keyfobs.GetValue(0, 3), "Not Tested");
    EXPECT_EQ(keyfobs.GetCellColor(0, 3), Colour(GridPalette::kInProgress));
    EXPECT_EQ(keyfobs.GetValue(1, 3), " ");
    f.main->BeginDeviceConfig(6, 0, 0, true);
    EXPECT_EQ(keyfobs.GetValue(0, 2), "Not Updated");
    EXPECT_EQ(f.Cell(1, 2), "Not Updated");
    // A device cell colour is kept only for the diagnostics tables.
    f.main->SetDeviceCellColor(0, 0, 0, 0x0000FF);
    EXPECT_NE(f.Table(0).GetCellColor(0, 0), 0x0000FFu);
}

TEST(DeviceRows, ADeviceCellActsOnItsDevice) {
    GridFixture f;
    f.OpenInline(DeviceModel());
    CTableDef& keyfobs = f.Table(6);
    keyfobs.SetValue(1, 1, "Enrolled");
    CPanel& panel = f.site.test.context().panel();
    panel.Image().Write(0x6410 + 10, {0x34});
    panel.Image().Write(0x6411 + 10, {0xF2});
    f.Show(6);
    const int action = f.GridCol(6, "Action");
    // Nothing while the panel is armed, or without a session.
    panel.SetPanelState(5);
    panel.SetSessionFlags(CPanel::kLoggedIn);
    f.main->OnGridClick(2, action);
    EXPECT_EQ(f.host.deviceDialogs, 0);
    panel.SetPanelState(0);
    f.host.choice = DeviceActionDialog::Choice::AddDevice;
    f.host.resultCode = 1;
    f.main->OnGridClick(2, action);
    EXPECT_EQ(f.host.deviceDialogs, 1);
    EXPECT_EQ(f.host.lastDeviceId, 0x1234);
    EXPECT_EQ(f.host.lastDeviceNumber, "000");
    EXPECT_EQ(panel.GetActionDialog(), nullptr);
    EXPECT_EQ(f.host.uploads, 0);
    EXPECT_TRUE(panel.GetDeviceData().IsPreEnrolled(DeviceType::Keyfob, 1));
    // With the automatic upload the table is uploaded instead of refilled.
    f.site.test.context().app().m_loginOptions.autoUploadAfterEnrollment = true;
    f.main->OnGridClick(2, action);
    EXPECT_EQ(f.host.uploads, 1);
    panel.SetSessionFlags(0);

    // The radio id cell asks before it forgets the id.
    EXPECT_TRUE(CMainTable::IsColumnOpenWithoutEnrollment(keyfobs, 5));
    const int rf = f.GridCol(6, "RF-ID");
    keyfobs.SetValue(1, 7, "kept");
    f.host.choice = DeviceActionDialog::Choice::DeleteDevice;
    f.site.test.presenter.answers = {7};
    f.main->OnGridClick(2, rf);
    EXPECT_EQ(keyfobs.GetValue(1, 7), "kept");
    f.site.test.presenter.answers = {6};
    f.main->OnGridClick(2, rf);
    EXPECT_EQ(f.site.test.presenter.shown.back().caption, "Delete RF-ID Confirmation");
    EXPECT_EQ(keyfobs.GetValue(1, 7), "");
    EXPECT_EQ(keyfobs.GetValue(1, 5), "0");
    EXPECT_EQ(f.grid().CellAt(2, rf).picture, CMainTable::kUnchecked);

    const std::pair<std::int32_t, bool> links[] = {
        {0x04, true}, {0x10, true}, {0x0A, true}, {0x02, false}, {0x08, false}};
    for (const auto& [link, open] : links) {
        keyfobs.GetHeading(6)->subKind = link;
        EXPECT_EQ(CMainTable::IsColumnOpenWithoutEnrollment(keyfobs, 6), open) << link;
    }
}

// After a heading sort a device cell acts on the device of the record its
// row shows: its radio id and device number, and the sub type an Add
// gives it (before, they were read by grid row, so another device's).
TEST(DeviceRows, ADeviceActionAfterASortActsOnTheRowsOwnDevice) {
    GridFixture f;
    std::string model = DeviceModel();
    const std::string number_column = "column: name = #; type = row-number\n";
    model.replace(model.find(number_column), number_column.size(),
                  "column: name = #; type = row-number; kind = sortable\n");
    model +=
        "column: name = Sub Type; type = option-list; "
        "options = Keyfob 234@1|Keyfob 235@2|Keyfob Arming Station@3\n";
    f.OpenInline(model);
    f.site.test.context().app().panelProtocolVersion = 3;
    CPanel& panel = f.site.test.context().panel();
    CDeviceData& devices = panel.GetDeviceData();
    const char* const sub_types[] = {"Keyfob 234", "Keyfob 235", "Keyfob Arming Station"};
    for (int r = 0; r < 3; ++r) {
        const auto record = static_cast<std::uint16_t>(r);
        f.Table(6).SetValue(r, f.Column(6, "Sub Type"), sub_types[r]);
        devices.AddEnrolled(DeviceType::Keyfob, record);
        panel.Image().Write(0x6410 + 10 * r, {static_cast<std::uint8_t>(0x11 * (r + 1))});
        panel.Image().Write(0x6411 + 10 * r, {static_cast<std::uint8_t>(r + 1)});
    }
    f.Show(6);
    f.main->OnGridClick(0, 0);  // ascending
    f.main->OnGridClick(0, 0);  // descending: keyfob 3 on top
    ASSERT_EQ(f.Cell(1, 0), "3");
    ASSERT_EQ(f.main->RecordOfGridRow(1), 2);

    panel.SetSessionFlags(CPanel::kLoggedIn);
    f.host.choice = DeviceActionDialog::Choice::AddDevice;
    f.host.resultCode = 1;
    f.main->OnGridClick(1, f.GridCol(6, "Action"));
    panel.SetSessionFlags(0);
    ASSERT_EQ(f.host.deviceDialogs, 1);
    EXPECT_EQ(f.host.lastDeviceId, 0x0333);
    EXPECT_EQ(f.host.lastDeviceNumber, "302");
    EXPECT_EQ(devices.GetSubType(DeviceType::Keyfob, 2), 3);
    EXPECT_EQ(devices.GetSubType(DeviceType::Keyfob, 0), CDeviceData::kNoSubType);
}

}  // namespace
