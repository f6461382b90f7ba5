// The edit road on the core grid: the editor each column gets, what a
// commit stores and sends, the values refused (with their message), the
// keys that leave an editor, and edits that must survive table switches,
// fills, scrolling and sorting.

#include <gtest/gtest.h>

#include "grid_fixture.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "panel/panel.h"
#include "panel/panel_memory_access.h"
#include "shell/rights_block.h"
#include "shell/user.h"

namespace {

using Kind = CMainTable::EditorKind;
using Input = CMainTable::EditorInput;

// The session's memory messages, as a test records them.
class RecordingMemory : public PanelMemoryAccess {
public:
    bool SendMemoryMessage(std::uint8_t, std::uint32_t address, const std::vector<std::uint8_t>& data) override {
        sent.push_back({address, data});
        return true;
    }
    bool WriteMemoryBlock(std::uint32_t address, const std::vector<std::uint8_t>& data) override {
        sent.push_back({address, data});
        return true;
    }
    bool ReadMemory(std::uint8_t, std::uint32_t, int) override { return false; }
    std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> sent;
};

class CellEdit : public ::testing::Test {
protected:
    CellEdit() { f.OpenSample("harbour64"); }
    CPanel& panel() { return f.site.test.context().panel(); }
    CTarvDoc& document() { return f.site.Document(); }

    GridFixture f;
};

TEST_F(CellEdit, EachColumnGetsTheEditorThatFitsIt) {
    struct EditorCase {
        int tableId;
        const char* column;
        Kind kind;
        Input input;
        int maxLength;
        const char* text;
    };
    const EditorCase cases[] = {
        {4, "Receiver port", Kind::EditBox, Input::Number, 5, "5001"},
        {4, "Account prefix", Kind::EditBox, Input::Hex, 4, "00AB"},
        {4, "Phone", Kind::EditBox, Input::PhoneNumber, 16, "FFFFFFFFFFFFFFFF"},
        {4, "SMS number", Kind::EditBox, Input::DialNumber, 4, "FFFF"},
        {4, "Receiver IP", Kind::EditBox, Input::IpAddress, 15, "192.168.001.010"},
        {4, "APN", Kind::EditBox, Input::Text, 31, " "},
        {4, "Frame tag", Kind::EditBox, Input::Number, 3, "067"},
        {1, "Auto arm time", Kind::EditBox, Input::Time, -1, "00:00"},
        // A new site's stamp is unset: it opens empty.
        {1, "Installed on", Kind::EditBox, Input::Date, -1, ""},
        // A site's own text without a width takes any length.
        {0, "Client", Kind::EditBox, Input::Text, -1, " "},
    };
    for (const EditorCase& c : cases) {
        SCOPED_TRACE(c.column);
        f.Show(c.tableId);
        f.main->OnGridClick(f.GridRow(c.tableId, c.column), 1);
        const CMainTable::Editor& editor = f.main->GetEditor();
        EXPECT_EQ(editor.kind, c.kind);
        EXPECT_EQ(editor.input, c.input);
        EXPECT_EQ(editor.maxLength, c.maxLength);
        EXPECT_EQ(editor.text, c.text);
        f.main->OnEditorKey(CMainTable::kKeyEscape);
    }
    f.Show(1);
    f.main->OnGridClick(f.GridRow(1, "Installed on"), 1);
    EXPECT_EQ(f.main->GetEditor().format, "DD/MM/YYYY");
    f.main->OnEditorKey(CMainTable::kKeyEscape);

    f.Show(4);
    f.main->OnGridClick(f.GridRow(4, "Report mode"), 1);
    const CMainTable::Editor& list = f.main->GetEditor();
    EXPECT_EQ(list.kind, Kind::List);
    EXPECT_EQ(list.options, (std::vector<std::string>{"Off", "Events", "Events and tests", "All"}));
    EXPECT_EQ(list.selected, 1);
}

TEST_F(CellEdit, ACommitStoresTheValueInTheTableAndTheImage) {
    CTableDef& comm = f.Show(4);
    const int row = f.GridRow(4, "Account prefix");
    f.Type(row, 1, "12ab");
    EXPECT_EQ(comm.GetValue(0, f.Column(4, "Account prefix")), "12ab");
    EXPECT_EQ(f.Image(286), 0x12);
    EXPECT_EQ(f.Image(287), 0xAB);
    EXPECT_EQ(f.Cell(row, 1), "12ab");
    EXPECT_EQ(f.main->GetEditor().kind, Kind::None);
    EXPECT_TRUE(document().IsModified());
    EXPECT_TRUE(panel().siteChanged);
    EXPECT_EQ(f.Shown(47600), 0);
}

TEST_F(CellEdit, ARefusedValueStoresNothingAndSaysWhy) {
    struct RefusedCase {
        int tableId;
        const char* column;
        const char* typed;
        const char* expected;  // in the message
    };
    const RefusedCase cases[] = {
        {4, "Account prefix", "12", "4 hexadecimal digits"},
        {4, "Receiver IP", "300.1.1.1", "an IP address"},
        {4, "Frame tag", "999", "a number from 0 to 255"},
        {1, "Auto arm time", "25:00", "a time of day (HH:MM)"},
        {1, "Installed on", "31/02/2024", "a date (DD/MM/YYYY)"},
    };
    int shown = 0;
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.column);
        CTableDef& table = f.Show(c.tableId);
        const int column = f.Column(c.tableId, c.column);
        const std::string before = table.GetValue(0, column);
        const std::vector<std::uint8_t> image = panel().panelImage;
        document().SetModifiedFlag(false);
        f.Type(f.GridRow(c.tableId, c.column), 1, c.typed);
        EXPECT_EQ(table.GetValue(0, column), before);
        EXPECT_TRUE(panel().panelImage == image);
        EXPECT_FALSE(document().IsModified());
        EXPECT_EQ(f.Shown(47600), ++shown);
        const std::string& text = f.site.test.presenter.shown.back().text;
        EXPECT_NE(text.find(c.typed), std::string::npos) << text;
        EXPECT_NE(text.find(c.column), std::string::npos) << text;
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
        EXPECT_NE(text.find("Nothing was stored"), std::string::npos) << text;
    }
    EXPECT_EQ(f.views.beeps, shown);
}

TEST_F(CellEdit, AutoSendSendsOnlyWhenSetAndASessionIsOpen) {
    RecordingMemory memory;
    panel().SetMemoryAccess(&memory);
    f.Show(4);
    const int row = f.GridRow(4, "Account prefix");
    f.Type(row, 1, "1111");  // no setting: written into the image only
    EXPECT_TRUE(memory.sent.empty());
    f.SetAutoSend(true);
    f.Type(row, 1, "2222");  // no session: nothing sent, nothing said
    EXPECT_TRUE(memory.sent.empty());
    EXPECT_TRUE(f.site.test.presenter.shown.empty());
    panel().SetSessionFlags(CPanel::kLoggedIn);
    f.Type(row, 1, "3333");
    ASSERT_EQ(memory.sent.size(), 1u);
    EXPECT_EQ(memory.sent[0].first, 286u);
    EXPECT_EQ(memory.sent[0].second, (std::vector<std::uint8_t>{0x33, 0x33}));
    f.SetAutoSend(false);
    f.Type(row, 1, "4444");
    EXPECT_EQ(memory.sent.size(), 1u);
    EXPECT_EQ(f.Image(286), 0x44);
    panel().SetSessionFlags(0);
    panel().SetMemoryAccess(nullptr);
}

TEST_F(CellEdit, PlusAndDialSymbolsReachTheImageInThePanelsForm) {
    CTableDef& comm = f.Show(4);
    f.Type(f.GridRow(4, "Phone"), 1, "+44");
    EXPECT_EQ(comm.GetValue(0, f.Column(4, "Phone")), "+44");
    EXPECT_EQ(f.Cell(f.GridRow(4, "Phone"), 1), "+44");
    EXPECT_EQ(f.Image(0x238), 0xB4);
    EXPECT_EQ(f.Image(0x239), 0x4F);
    f.Type(f.GridRow(4, "SMS number"), 1, "1*2#");
    EXPECT_EQ(comm.GetValue(0, f.Column(4, "SMS number")), "1*2#");
    EXPECT_EQ(f.Image(0x230), 0x1B);
    EXPECT_EQ(f.Image(0x231), 0x2C);
}

TEST_F(CellEdit, TheSameTextStoresNothingExceptWhileBatchRecording) {
    f.Show(4);
    const int row = f.GridRow(4, "Account prefix");
    document().SetModifiedFlag(false);
    panel().siteChanged = false;
    f.Type(row, 1, "00AB");
    EXPECT_FALSE(document().IsModified());
    EXPECT_FALSE(panel().siteChanged);
    f.site.test.context().app().commandBusyMask |= 0x02;
    f.Type(row, 1, "00AB");
    EXPECT_TRUE(document().IsModified());
    f.site.test.context().app().commandBusyMask = 0;
}

TEST_F(CellEdit, KeysThatLeaveTheEditors) {
    CTableDef& comm = f.Show(4);
    const int prefix_row = f.GridRow(4, "Account prefix");
    const int prefix = f.Column(4, "Account prefix");
    // Esc, Up and Down leave the edit box with the typed value stored.
    f.Type(prefix_row, 1, "0001", CMainTable::kKeyEscape);
    EXPECT_EQ(comm.GetValue(0, prefix), "0001");
    f.Type(prefix_row, 1, "0002", CMainTable::kKeyDown);
    EXPECT_EQ(comm.GetValue(0, prefix), "0002");
    // Tab stores and moves on.
    f.Type(prefix_row, 1, "0003", CMainTable::kKeyTab);
    EXPECT_EQ(comm.GetValue(0, prefix), "0003");
    EXPECT_EQ(f.grid().Col(), 2);

    // Enter opens a closed list, chooses in an open one; Esc chooses nothing.
    const int mode_row = f.GridRow(4, "Report mode");
    const int mode = f.Column(4, "Report mode");
    unsigned seen = 0;
    auto connection = f.main->changed.connect([&](unsigned what) { seen |= what; });
    f.main->OnGridClick(mode_row, 1);
    f.main->OnEditorKey(CMainTable::kKeyEnter);
    EXPECT_TRUE(seen & CMainTable::kShowListPopup);
    f.main->SetListDroppedDown(true);
    f.main->SetListSelection(3);
    f.main->OnEditorKey(CMainTable::kKeyEscape);
    EXPECT_EQ(f.main->GetEditor().kind, Kind::None);
    EXPECT_EQ(comm.GetValue(0, mode), "Events");
    f.main->OnGridClick(mode_row, 1);
    f.main->SetListDroppedDown(true);
    f.main->SetListSelection(3);
    f.main->OnEditorKey(CMainTable::kKeyEnter);
    EXPECT_EQ(comm.GetValue(0, mode), "All");
    EXPECT_EQ(f.Cell(mode_row, 1), "All");
    EXPECT_EQ(f.Image(0x260), 0x03);
    EXPECT_EQ(f.Image(0x261), 0x04);
}

TEST_F(CellEdit, APendingEditIsStoredBeforeTheGridChanges) {
    struct Leave {
        const char* how;
        void (*leave)(GridFixture&);
    };
    const Leave leaves[] = {
        {"table switch", [](GridFixture& g) { g.main->OnTabChanged(0); }},
        {"refill", [](GridFixture& g) { g.main->OnUpdate(1); }},
        {"main window", [](GridFixture& g) { g.main->CommitPendingEdit(); }},
        {"scroll", [](GridFixture& g) { g.main->OnGridScroll(); }},
    };
    int n = 0;
    for (const Leave& leave : leaves) {
        SCOPED_TRACE(leave.how);
        CTableDef& comm = f.Show(4);
        const std::string value = "000" + std::to_string(++n);
        f.main->OnGridClick(f.GridRow(4, "Account prefix"), 1);
        f.main->SetEditorText(value);
        leave.leave(f);
        EXPECT_EQ(comm.GetValue(0, f.Column(4, "Account prefix")), value);
        EXPECT_EQ(f.main->GetEditor().kind, Kind::None);
    }
    // A list that was only opened stores nothing when the grid scrolls.
    CTableDef& comm = f.Show(4);
    f.main->OnGridClick(f.GridRow(4, "Report mode"), 1);
    f.main->SetListSelection(0);
    f.main->OnGridScroll();
    EXPECT_EQ(comm.GetValue(0, f.Column(4, "Report mode")), "Events");
}

TEST_F(CellEdit, ClicksThatOpenNothing) {
    f.Show(4);
    const int row = f.GridRow(4, "Account prefix");
    // A transfer under way.
    panel().SetSessionFlags(CPanel::kLoggedIn | CPanel::kBlockDownload);
    f.main->OnGridClick(row, 1);
    EXPECT_EQ(f.main->GetEditor().kind, Kind::None);
    panel().SetSessionFlags(0);
    // A greyed cell.
    GridModel& grid = f.main->Grid();
    grid.SetCurrentCell(row, 1);
    grid.SetCellForeColor(PaletteColour(GridPalette::kDisabled));
    f.main->OnGridClick(row, 1);
    EXPECT_EQ(f.main->GetEditor().kind, Kind::None);
    // The description column, and an operator without the right.
    f.main->OnGridClick(row + 1, 0);
    EXPECT_EQ(f.main->GetEditor().kind, Kind::None);
    f.site.test.context().app().m_user->GetAccessLevel().SetRights(RightsBlock{});
    f.main->OnGridClick(row + 1, 1);
    EXPECT_EQ(f.main->GetEditor().kind, Kind::None);
}

TEST_F(CellEdit, SortedRowsStillEditTheirOwnRecords) {
    CTableDef& users = f.Show(2);
    f.main->OnGridClick(0, 0);  // ascending: numbers keep their order
    EXPECT_EQ(f.Cell(10, 0), "10");
    f.main->OnGridClick(0, 0);  // descending
    EXPECT_EQ(f.Cell(1, 0), "32");
    EXPECT_EQ(f.main->RecordOfGridRow(1), 31);
    f.Type(1, 1, "1234");
    EXPECT_EQ(users.GetValue(31, 1), "1234");
    EXPECT_EQ(users.GetValue(0, 1), "FFFF");
    EXPECT_EQ(f.Cell(1, 1), "1234");
}

TEST_F(CellEdit, ChoosingTheTimeFormatShowsEveryTimeInIt) {
    f.Show(1);
    const int row = f.GridRow(1, "Auto arm time");
    EXPECT_EQ(f.Cell(row, 1), "00:00");
    f.Choose(f.GridRow(1, "Time Format"), 1, "12 hour");
    EXPECT_EQ(f.Cell(row, 1), "12:00 AM");
}

TEST_F(CellEdit, AZoneCellTakesTheZoneChosenInItsDialog) {
    CTableDef& schedule = f.Show(9);
    const int column = f.Column(9, "Zone");
    const int col = f.GridCol(9, "Zone");
    f.host.zoneChoice.reset();
    f.main->OnGridClick(1, col);
    EXPECT_EQ(schedule.GetValue(0, column), "None");
    f.host.zoneChoice = "Z05: Hall";
    f.main->OnGridClick(1, col);
    EXPECT_EQ(schedule.GetValue(0, column), "Z05: Hall");
    EXPECT_EQ(f.Image(0x6704), 5);
    EXPECT_TRUE(panel().siteChanged);
    EXPECT_EQ(f.grid().Col(), 0);
}

}  // namespace
