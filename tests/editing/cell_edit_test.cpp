// The edit road on the core grid: the editor each column gets, what a
// commit stores and sends, the values refused (with their message), the
// keys that leave an editor, and edits that must survive table switches,
// fills, scrolling and sorting.

#include <gtest/gtest.h>

#include "grid_fixture.h"
#include "model/service.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "panel/device_data.h"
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
    // The first argument is dropped and success reported, so the caller carries on as if the panel
    // had taken the bytes.
    bool SendMemoryMessage(std::uint8_t, std::uint32_t address, const std::vector<std::uint8_t>& data) override {
        sent.push_back({address, data});
        return true;
    }
    // Block writes land in the same list as single messages, so a test that counts entries sees a
    // send by either way.
    bool WriteMemoryBlock(std::uint32_t address, const std::vector<std::uint8_t>& data) override {
        sent.push_back({address, data});
        return true;
    }
    // Reads fail without touching the list; a test using this class can check writes only.
    bool ReadMemory(std::uint8_t, std::uint32_t, int) override { return false; }
    // One entry per call in call order, the address first and then the bytes.
    std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> sent;
};

// Google Test builds a new fixture for each test, so edits, flags and shown messages never carry
// over from one test to the next. Within a test they do, which is why the loops below keep running
// counts and choose new values.
class CellEdit : public ::testing::Test {
protected:
    // The member f is built before this body runs, so the sample can be opened here; the accessors
    // below read from it and need an open site.
    CellEdit() { f.OpenSample("harbour64"); }
    CPanel& panel() { return f.site.test.context().panel(); }
    CTarvDoc& document() { return f.site.Document(); }

    GridFixture f;
};

// Opens each column's editor by a click and compares what it offers with the table of cases.
// Nothing is typed, so the values of a new sample site can be given as the expected texts.
TEST_F(CellEdit, EachColumnGetsTheEditorThatFitsIt) {
    // A maxLength of -1 means that the editor sets no limit.
    struct EditorCase {
        int tableId;
        const char* column;
        Kind kind;
        Input input;
        int maxLength;
        const char* text;
    };
    // Texts open in their full stored form: the address has all four groups of three digits, which
    // makes its 15 characters, and the tag is padded to "067" for its width of 3. An unused phone
    // number fills its 16 places with F.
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
        // In a one-record table each column of the definition is a grid row, with its description
        // in grid column 0 and its value in 1, hence the click on column 1.
        f.main->OnGridClick(f.GridRow(c.tableId, c.column), 1);
        const CMainTable::Editor& editor = f.main->GetEditor();
        EXPECT_EQ(editor.kind, c.kind);
        EXPECT_EQ(editor.input, c.input);
        EXPECT_EQ(editor.maxLength, c.maxLength);
        EXPECT_EQ(editor.text, c.text);
        // Escape stores the text as well, but the text is unchanged here, so closing the editor
        // this way leaves the site as it was for the next case.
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
    // The selection counts from zero, so 1 is "Events".
    EXPECT_EQ(list.selected, 1);
}

// Follows one accepted value to the places it must reach: the table, the image, the cell on screen
// and both change flags.
TEST_F(CellEdit, ACommitStoresTheValueInTheTableAndTheImage) {
    CTableDef& comm = f.Show(4);
    const int row = f.GridRow(4, "Account prefix");
    f.Type(row, 1, "12ab");
    // The text stays as typed, in lower case, while the image takes two digits to a byte: "12ab"
    // becomes 0x12 and 0xAB.
    EXPECT_EQ(comm.GetValue(0, f.Column(4, "Account prefix")), "12ab");
    EXPECT_EQ(f.Image(286), 0x12);
    EXPECT_EQ(f.Image(287), 0xAB);
    EXPECT_EQ(f.Cell(row, 1), "12ab");
    EXPECT_EQ(f.main->GetEditor().kind, Kind::None);
    // The document and the panel each keep a change flag of their own, and a commit has to set
    // both.
    EXPECT_TRUE(document().IsModified());
    EXPECT_TRUE(panel().IsSiteChanged());
    // 47600 is the text shown when a value is refused; the tests below count it to tell a refusal
    // from a commit.
    EXPECT_EQ(f.Shown(47600), 0);
}

// Types one bad value per case and checks that table, image and document are untouched, then that
// the message names the typed value, the column and what the field takes.
TEST_F(CellEdit, ARefusedValueStoresNothingAndSaysWhy) {
    struct RefusedCase {
        int tableId;
        const char* column;
        const char* typed;
        const char* expected;  // in the message
    };
    // The limits are tight: 65400 is refused although it is below 65535, and 31/12/1969 is one day
    // too early. The date range matches an unsigned 32-bit count of seconds from 1970, whose last
    // whole day is 06/02/2106.
    const RefusedCase cases[] = {
        {4, "Account prefix", "12", "4 hexadecimal digits"},
        {4, "Receiver IP", "300.1.1.1", "an IP address"},
        {4, "Frame tag", "999", "a number from 0 to 255"},
        {1, "Auto arm time", "25:00", "a time of day (HH:MM)"},
        {1, "Installed on", "31/02/2024", "a date (DD/MM/YYYY)"},
        // Values the field's bytes cannot hold: before, they were taken
        // and something else was stored (or the old stamp kept).
        {4, "Receiver port", "65400", "a number from 0 to 65355"},
        {4, "Receiver port", "99999", "a number from 0 to 65355"},
        {1, "Installed on", "31/12/1969", "a date from 01/01/1970 to 06/02/2106"},
        {1, "Installed on", "01/01/2107", "a date from 01/01/1970 to 06/02/2106"},
    };
    // The cases share one fixture, so messages add up and the expected count grows by one with
    // each case.
    int shown = 0;
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.column);
        CTableDef& table = f.Show(c.tableId);
        const int column = f.Column(c.tableId, c.column);
        const std::string before = table.GetValue(0, column);
        // The whole image is compared, not just the field's bytes, so a stray write next to the
        // field would show too.
        const std::vector<std::uint8_t> image = panel().Image().Read(0, SitePanel::kImageSize);
        // Cleared just before typing, so that the check below speaks of this edit alone.
        document().SetModifiedFlag(false);
        f.Type(f.GridRow(c.tableId, c.column), 1, c.typed);
        EXPECT_EQ(table.GetValue(0, column), before);
        EXPECT_TRUE(panel().Image().Read(0, SitePanel::kImageSize) == image);
        EXPECT_FALSE(document().IsModified());
        EXPECT_EQ(f.Shown(47600), ++shown);
        // The last message shown belongs to this case; earlier ones stay in the list.
        const std::string& text = f.site.test.presenter.shown.back().text;
        EXPECT_NE(text.find(c.typed), std::string::npos) << text;
        EXPECT_NE(text.find(c.column), std::string::npos) << text;
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
        EXPECT_NE(text.find("Nothing was stored"), std::string::npos) << text;
    }
    // One beep for each refusal and none besides.
    EXPECT_EQ(f.views.beeps, shown);
}

// Each step types a new value, because typing the text already there stores nothing and would
// prove nothing about sending.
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
    // With the setting on since the step before, the open session is the only thing that changes
    // here.
    panel().SetSessionFlags(CPanel::kLoggedIn);
    f.Type(row, 1, "3333");
    ASSERT_EQ(memory.sent.size(), 1u);
    // The message carries the field alone: its address, 286, and its two bytes, "3333" as 0x33
    // 0x33.
    EXPECT_EQ(memory.sent[0].first, 286u);
    EXPECT_EQ(memory.sent[0].second, (std::vector<std::uint8_t>{0x33, 0x33}));
    f.SetAutoSend(false);
    f.Type(row, 1, "4444");
    // Still the one message from before: with the setting off again the edit stops at the image,
    // even in an open session.
    EXPECT_EQ(memory.sent.size(), 1u);
    EXPECT_EQ(f.Image(286), 0x44);
    panel().SetSessionFlags(0);
    // The recorder is a local of this test and is gone before the fixture is, so the panel must
    // let go of it here.
    panel().SetMemoryAccess(nullptr);
}

// The table and the cell keep the symbols as typed; only the image holds them as half-bytes.
TEST_F(CellEdit, PlusAndDialSymbolsReachTheImageInThePanelsForm) {
    CTableDef& comm = f.Show(4);
    f.Type(f.GridRow(4, "Phone"), 1, "+44");
    EXPECT_EQ(comm.GetValue(0, f.Column(4, "Phone")), "+44");
    EXPECT_EQ(f.Cell(f.GridRow(4, "Phone"), 1), "+44");
    // High half first, "+44" is B, 4, 4, and an F fills the unused half: 0xB4, 0x4F.
    EXPECT_EQ(f.Image(0x238), 0xB4);
    EXPECT_EQ(f.Image(0x239), 0x4F);
    f.Type(f.GridRow(4, "SMS number"), 1, "1*2#");
    EXPECT_EQ(comm.GetValue(0, f.Column(4, "SMS number")), "1*2#");
    // "1*2#" becomes 1, B, 2, C, so this field's star takes the same half-byte as the plus sign of
    // the phone field.
    EXPECT_EQ(f.Image(0x230), 0x1B);
    EXPECT_EQ(f.Image(0x231), 0x2C);
}

// The same text is typed twice, first with the busy mask clear and then with bit 0x02 set, and
// only the second time does it count as an edit.
TEST_F(CellEdit, TheSameTextStoresNothingExceptWhileBatchRecording) {
    f.Show(4);
    const int row = f.GridRow(4, "Account prefix");
    document().SetModifiedFlag(false);
    // Both flags start clear, otherwise a change left from opening the site could pass for one
    // made by the edit.
    panel().ClearSiteChanged();
    f.Type(row, 1, "00AB");
    EXPECT_FALSE(document().IsModified());
    EXPECT_FALSE(panel().IsSiteChanged());
    // This bit marks the batch recording; while it is set, a value equal to the stored one must
    // still go through the commit.
    f.site.test.context().app().commandBusyMask |= 0x02;
    f.Type(row, 1, "00AB");
    EXPECT_TRUE(document().IsModified());
    f.site.test.context().app().commandBusyMask = 0;
}

// Every key gets a value of its own, so a key that stored nothing would leave the previous value
// behind and fail.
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
    // From the value column, 1, Tab has moved the current cell to column 2.
    EXPECT_EQ(f.grid().Col(), 2);

    // Enter opens a closed list, chooses in an open one; Esc chooses nothing.
    const int mode_row = f.GridRow(4, "Report mode");
    const int mode = f.Column(4, "Report mode");
    // Gathers the bits of every change signal, since the request to drop the list down may come
    // among others.
    unsigned seen = 0;
    auto connection = f.main->changed.connect([&](unsigned what) { seen |= what; });
    f.main->OnGridClick(mode_row, 1);
    f.main->OnEditorKey(CMainTable::kKeyEnter);
    EXPECT_TRUE(seen & CMainTable::kShowListPopup);
    // The grid only asks for the list to drop down; the window reports back that it is open, and
    // the test plays that part. The report decides what Enter does next.
    f.main->SetListDroppedDown(true);
    f.main->SetListSelection(3);
    f.main->OnEditorKey(CMainTable::kKeyEscape);
    EXPECT_EQ(f.main->GetEditor().kind, Kind::None);
    // Option 3, "All", was highlighted but not chosen, so the old value stays; in an edit box the
    // same key would have stored the text.
    EXPECT_EQ(comm.GetValue(0, mode), "Events");
    f.main->OnGridClick(mode_row, 1);
    f.main->SetListDroppedDown(true);
    f.main->SetListSelection(3);
    f.main->OnEditorKey(CMainTable::kKeyEnter);
    EXPECT_EQ(comm.GetValue(0, mode), "All");
    EXPECT_EQ(f.Cell(mode_row, 1), "All");
    // The choice writes two bytes; the first, 3, equals the option's place in the list, the second
    // does not.
    EXPECT_EQ(f.Image(0x260), 0x03);
    EXPECT_EQ(f.Image(0x261), 0x04);
}

// Text typed into an open edit box but not yet committed must survive whatever takes the editor
// away. Each case leaves by another way and then looks for the value in the table.
TEST_F(CellEdit, APendingEditIsStoredBeforeTheGridChanges) {
    struct Leave {
        const char* how;
        // A plain function pointer is enough because the lambdas capture nothing; the fixture is
        // handed to them as an argument.
        void (*leave)(GridFixture&);
    };
    const Leave leaves[] = {
        {"table switch", [](GridFixture& g) { g.main->OnTabChanged(0); }},
        {"refill", [](GridFixture& g) { g.main->OnUpdate(1); }},
        {"main window", [](GridFixture& g) { g.main->CommitPendingEdit(); }},
        {"scroll", [](GridFixture& g) { g.main->OnGridScroll(); }},
    };
    // Gives "0001" to "0004", a new value per case, since the table keeps the value of the case
    // before.
    int n = 0;
    for (const Leave& leave : leaves) {
        SCOPED_TRACE(leave.how);
        // Shown afresh on each pass, because the table switch leaves another table in the grid.
        CTableDef& comm = f.Show(4);
        const std::string value = "000" + std::to_string(++n);
        f.main->OnGridClick(f.GridRow(4, "Account prefix"), 1);
        // Puts the text into the editor without a key that would commit it.
        f.main->SetEditorText(value);
        leave.leave(f);
        EXPECT_EQ(comm.GetValue(0, f.Column(4, "Account prefix")), value);
        EXPECT_EQ(f.main->GetEditor().kind, Kind::None);
    }
    // A list that was only opened stores nothing when the grid scrolls.
    CTableDef& comm = f.Show(4);
    f.main->OnGridClick(f.GridRow(4, "Report mode"), 1);
    // Moves the selection to "Off" without Enter, so there is no choice to store when the editor
    // goes.
    f.main->SetListSelection(0);
    f.main->OnGridScroll();
    EXPECT_EQ(comm.GetValue(0, f.Column(4, "Report mode")), "Events");
}

// Tries the reasons for refusing a click one after another, undoing each or stepping round it, so
// that no check passes because of an earlier one.
TEST_F(CellEdit, ClicksThatOpenNothing) {
    f.Show(4);
    const int row = f.GridRow(4, "Account prefix");
    // A transfer under way.
    panel().SetSessionFlags(CPanel::kLoggedIn | CPanel::kBlockDownload);
    f.main->OnGridClick(row, 1);
    EXPECT_EQ(f.main->GetEditor().kind, Kind::None);
    // Without this the session flags would go on blocking clicks and hide the result of the next
    // checks.
    panel().SetSessionFlags(0);
    // A greyed cell.
    GridModel& grid = f.main->Grid();
    // The colour call names no cell and works on the current one, so the cell has to be made
    // current first. The grey itself is what bars the edit.
    grid.SetCurrentCell(row, 1);
    grid.SetCellForeColor(PaletteColour(GridPalette::kDisabled));
    f.main->OnGridClick(row, 1);
    EXPECT_EQ(f.main->GetEditor().kind, Kind::None);
    // The description column, and an operator without the right.
    f.main->OnGridClick(row + 1, 0);
    // The click went to the next row because this one is still greyed.
    EXPECT_EQ(f.main->GetEditor().kind, Kind::None);
    // Comes last, as the operator's rights are not given back within the test.
    f.site.test.context().app().m_user->GetAccessLevel().SetRights(RightsBlock{});
    f.main->OnGridClick(row + 1, 1);
    EXPECT_EQ(f.main->GetEditor().kind, Kind::None);
}

// After a sort, a grid row no longer matches the record of the same place, so an edit has to go
// through the row's record number.
TEST_F(CellEdit, SortedRowsStillEditTheirOwnRecords) {
    CTableDef& users = f.Show(2);
    f.main->OnGridClick(0, 0);  // ascending: numbers keep their order
    // Sorted as text, "10" would stand right after "1"; on row 10 it shows that numbers are
    // compared by value.
    EXPECT_EQ(f.Cell(10, 0), "10");
    f.main->OnGridClick(0, 0);  // descending
    EXPECT_EQ(f.Cell(1, 0), "32");
    // Records count from zero and row 0 is the heading: user 32, now on row 1, is record 31.
    EXPECT_EQ(f.main->RecordOfGridRow(1), 31);
    f.Type(1, 1, "1234");
    EXPECT_EQ(users.GetValue(31, 1), "1234");
    // Record 0 is where the edit would land if row 1 were still taken for the first record.
    EXPECT_EQ(users.GetValue(0, 1), "FFFF");
    EXPECT_EQ(f.Cell(1, 1), "1234");
}

TEST_F(CellEdit, ChoosingTheTimeFormatShowsEveryTimeInIt) {
    f.Show(1);
    const int row = f.GridRow(1, "Auto arm time");
    EXPECT_EQ(f.Cell(row, 1), "00:00");
    // The format is another field of the same table; choosing it must redraw the time cell at
    // once, with no refill by the test.
    f.Choose(f.GridRow(1, "Time Format"), 1, "12 hour");
    EXPECT_EQ(f.Cell(row, 1), "12:00 AM");
}

// Here a click asks the host for a zone instead of opening an editor, and the host's zoneChoice
// stands for the operator's answer.
TEST_F(CellEdit, AZoneCellTakesTheZoneChosenInItsDialog) {
    CTableDef& schedule = f.Show(9);
    // The two numbers differ in kind: column indexes the table definition, col the grid.
    const int column = f.Column(9, "Zone");
    const int col = f.GridCol(9, "Zone");
    // An empty choice is a dialog left without choosing, and the cell must keep "None".
    f.host.zoneChoice.reset();
    f.main->OnGridClick(1, col);
    EXPECT_EQ(schedule.GetValue(0, column), "None");
    f.host.zoneChoice = "Z05: Hall";
    f.main->OnGridClick(1, col);
    EXPECT_EQ(schedule.GetValue(0, column), "Z05: Hall");
    // The image takes the zone's number, 5 from "Z05: Hall", and not its text.
    EXPECT_EQ(f.Image(0x6704), 5);
    EXPECT_TRUE(panel().IsSiteChanged());
    EXPECT_EQ(f.grid().Col(), 0);
}

// A cell's bytes hold less than its text could say: such a value is
// refused with what the field takes, on both models and in tables of
// records as in one-record tables, and nothing is stored.
TEST(CellRange, AValueTheFieldCannotHoldIsRefusedAndNothingStored) {
    struct Case {
        const char* model;
        int tableId;
        const char* column;
        const char* typed;
        const char* takes;
    };
    const Case cases[] = {
        {"harbour64", 62, "Serial", "65400", "a number from 0 to 65355"},
        {"classic30", 62, "Serial", "99999", "a number from 0 to 65355"},
        {"classic30", 1, "Service date", "05-06-1995", "a date from 01-01-2000 to 12-31-2089"},
        {"classic30", 1, "Service date", "05-06-2256", "a date from 01-01-2000 to 12-31-2089"},
        {"harbour64", 60, "Date", "31/12/1969", "a date from 01/01/1970 to 06/02/2106"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.column + " " + c.typed);
        // A new fixture per case, because the model changes; the message count therefore starts at
        // zero each time and is expected to be exactly 1.
        GridFixture f;
        f.OpenSample(c.model);
        f.site.test.context().app().panelProtocolVersion = 3;
        f.site.test.context().panel().GetDeviceData().AddEnrolled(DeviceType::Proxy, 0);
        CTableDef& table = f.Show(c.tableId);
        const int column = f.Column(c.tableId, c.column);
        // One-record tables put the column on a row with its value in grid column 1; tables of
        // records put record 0 on row 1 and the column across. Both lead to record 0 of the table.
        const bool single = table.IsSingleRecord();
        const int row = single ? f.GridRow(c.tableId, c.column) : 1;
        const int col = single ? 1 : f.GridCol(c.tableId, c.column);
        const std::string before = table.GetValue(0, column);
        // The cell's text is kept apart from the table's value, since the screen could go on
        // showing a refused value that the table never took.
        const std::string shown = f.Cell(row, col);
        const std::vector<std::uint8_t> image = f.site.test.context().panel().Image().Read(0, SitePanel::kImageSize);
        f.site.Document().SetModifiedFlag(false);
        f.Type(row, col, c.typed);
        EXPECT_EQ(table.GetValue(0, column), before);
        EXPECT_EQ(f.Cell(row, col), shown);
        EXPECT_TRUE(f.site.test.context().panel().Image().Read(0, SitePanel::kImageSize) == image);
        EXPECT_FALSE(f.site.Document().IsModified());
        // An assertion that stops the test, because taking the last message of an empty list below
        // would be undefined.
        ASSERT_EQ(f.Shown(47600), 1);
        const std::string& text = f.site.test.presenter.shown.back().text;
        EXPECT_NE(text.find(c.typed), std::string::npos) << text;
        EXPECT_NE(text.find(c.takes), std::string::npos) << text;
    }
    // The ends of a range are taken and read back as typed.
    GridFixture f;
    f.OpenSample("classic30");
    CTableDef& timers = f.Show(1);
    const int service = f.Column(1, "Service date");
    for (const char* date : {"01-01-2000", "12-31-2089"}) {
        f.Type(f.GridRow(1, "Service date"), 1, date);
        // Emptied first, so that the date compared below can only come from the image's bytes and
        // not from the text just typed.
        timers.SetValue(0, service, "");
        f.site.test.context().panel().LoadTableFromImage(true, &timers, false);
        EXPECT_EQ(timers.GetValue(0, service), date);
    }
    EXPECT_EQ(f.Shown(47600), 0);
}

// On a Turkish panel the letter Ç is code 0, which ends a zero-terminated
// text: such a text is refused (it read back cut short before); a letter
// the code page has no byte for is refused as well.
TEST(CellRange, AZeroTerminatedTextTakesOnlyCharactersThePanelKeeps) {
    GridFixture f;
    f.OpenSample("classic30");
    // Set before typing, because the language decides which characters the panel can keep.
    theService().WriteSetting("Settings", "Language", "Turkish");
    CTableDef& comm = f.Show(4);
    const int label = f.Column(4, "Site label");
    const int row = f.GridRow(4, "Site label");
    struct Case {
        const char* typed;
        const char* named;
    };
    const Case refused[] = {{"\xC3\x87"
                             "AY",
                             "\"\xC3\x87\""},
                            {"KO\xC3\x87 EV\xC4\xB0", "\"\xC3\x87\""},
                            {"\xD0\x96"
                             "5",
                             "\"\xD0\x96\""}};
    int shown = 0;
    for (const Case& c : refused) {
        SCOPED_TRACE(c.typed);
        const std::string before = comm.GetValue(0, label);
        const std::vector<std::uint8_t> image = f.site.test.context().panel().Image().Read(0, SitePanel::kImageSize);
        f.Type(row, 1, c.typed);
        EXPECT_EQ(comm.GetValue(0, label), before);
        EXPECT_TRUE(f.site.test.context().panel().Image().Read(0, SitePanel::kImageSize) == image);
        ASSERT_EQ(f.Shown(47600), ++shown);
        const std::string& text = f.site.test.presenter.shown.back().text;
        EXPECT_NE(text.find("up to 11 characters the panel keeps, without " + std::string(c.named)), std::string::npos)
            << text;
    }
    // The other Turkish letters are kept and read back whole.
    const std::string kept =
        "\xC5\x9E"
        "EH\xC4\xB0R \xC3\x96Z";  // ŞEHİR ÖZ
    f.Type(row, 1, kept);
    // Emptied and loaded again, so the comparison tests the bytes in the image and would show a
    // text cut short.
    comm.SetValue(0, label, "");
    f.site.test.context().panel().LoadTableFromImage(true, &comm, false);
    EXPECT_EQ(comm.GetValue(0, label), kept);
    // Elsewhere Ç is a letter of the code page like any other.
    theService().WriteSetting("Settings", "Language", "English");
    // The very text refused at the start of the test; only the language setting differs now, and
    // the table is not shown again in between.
    f.Type(row, 1,
           "\xC3\x87"
           "AY");
    comm.SetValue(0, label, "");
    f.site.test.context().panel().LoadTableFromImage(true, &comm, false);
    EXPECT_EQ(comm.GetValue(0, label),
              "\xC3\x87"
              "AY");
    // Neither the kept Turkish text nor this one has added a refusal.
    EXPECT_EQ(f.Shown(47600), shown);
}

// A bit-field value its bits cannot hold is refused (36250); the cell then
// shows what the image holds, not the refused value (before, the edit
// box's text went back into the table, and a list showed the choice).
TEST(CellRange, ARefusedBitFieldValueLeavesTheCellAsTheImageHoldsIt) {
    GridFixture f;
    // A small model with two fields in the one byte at 0x121: Level has a single bit, bit 3, and
    // Digit has two, bits 4 and 5. Level's option Max has the value 2, which needs two bits, so it
    // can be picked from the list but never stored.
    f.OpenInline(
        "model: name = Bits; type = 0; subtype = 21; template = Bits.tvx\n"
        "table: id = 4; name = Settings; flags = single; kind = 4; rows = 1\n"
        "column: name = Level; type = option-list; kind = bits; address = 0x121; bits = 1; offset = 3; "
        "options = Off@0|On@1|Max@2\n"
        "column: name = Digit; type = panel-value; kind = bits|digit; address = 0x121; bits = 2; offset = 4\n");
    CPanel& panel = f.site.test.context().panel();
    // 0x18 is binary 0001 1000: bit 3 gives Level 1, and bits 4 and 5 give Digit 1. Writing the
    // image does not change the table, so it is loaded from the image before being shown.
    panel.Image().Write(0x121, {0x18});  // Level On, Digit 1
    CTableDef& settings = f.Table(4);
    panel.LoadTableFromImage(true, &settings, false);
    f.Show(4);
    const int digit_row = f.GridRow(4, "Digit");
    const int level_row = f.GridRow(4, "Level");
    ASSERT_EQ(f.Cell(digit_row, 1), "1");
    ASSERT_EQ(f.Cell(level_row, 1), "On");

    // 5 is binary 101 and needs three bits, while the field's two reach no further than 3.
    f.Type(digit_row, 1, "5");
    // Bit fields are refused with a message of their own, not with 47600.
    EXPECT_EQ(f.Shown(36250), 1);
    EXPECT_EQ(settings.GetValue(0, f.Column(4, "Digit")), "1");
    EXPECT_EQ(f.Cell(digit_row, 1), "1");
    f.Choose(level_row, 1, "Max");
    EXPECT_EQ(f.Shown(36250), 2);
    EXPECT_EQ(settings.GetValue(0, f.Column(4, "Level")), "On");
    EXPECT_EQ(f.Cell(level_row, 1), "On");
    // Neither refusal may disturb the byte, including the bits of the other field.
    EXPECT_EQ(panel.Image().Byte(0x121), 0x18);
    // Values that fit go in beside each other.
    f.Type(digit_row, 1, "3");
    f.Choose(level_row, 1, "Off");
    // Digit 3 sets bits 4 and 5, giving 0x38 beside Level's bit; Off then clears bit 3 and leaves
    // 0x30. Each write must keep its neighbour's bits.
    EXPECT_EQ(panel.Image().Byte(0x121), 0x30);
    EXPECT_EQ(f.Cell(digit_row, 1), "3");
    EXPECT_EQ(f.Cell(level_row, 1), "Off");
}

}  // namespace
