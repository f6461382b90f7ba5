// The grid's window offscreen: edits typed into it reach the simulated
// panel with "Auto Send" on, refused values store nothing and say why, and
// with "Auto Send" off the next download takes the edit. Also the keys of
// the editors, the tabs and the look of the sample tables (set
// TARV_SCREENSHOT_DIR to keep PNGs of them).

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabBar>
#include <QTableView>
#include <QTest>

#include <cstdlib>
#include <filesystem>

#include "editing/main_table.h"
#include "editing/ui/main_table_view.h"
#include "grid_fixture.h"
#include "model/field_kind.h"
#include "model/multi_lang.h"
#include "model/table_def.h"
#include "model/tarv_doc.h"
#include "model/ui/grid_table_model.h"
#include "panel/panel.h"
#include "panelsim/panel_config.h"
#include "session_fixture.h"
#include "shell/rights_block.h"
#include "shell/user.h"
#include "support/qt_application.h"
#include "support/screenshot.h"
#include "support/shown_messages.h"

namespace {

template <typename Widget>
Widget* Find(QWidget& window, const char* name) {
    auto* widget = window.findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Shows a window as the active one, so focus moves as the operator sees it.
void ShowActive(QWidget& window) {
    window.show();
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
}

void GrantEditing(CTarvApp& app) {
    RightsBlock rights;
    rights.SetRight(kRightDownload, true);
    app.m_user->GetAccessLevel().SetRights(rights);
}

void ClickCell(CMainTableView& view, int row, int col) {
    auto* grid = Find<QTableView>(view, "grid");
    const QModelIndex index = view.Model().fromGrid(row, col);
    ASSERT_TRUE(index.isValid()) << row << "," << col;
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

// Clicks a cell, types into its edit box and presses a key.
void TypeInto(CMainTableView& view, int row, int col, const QString& text, Qt::Key key = Qt::Key_Return) {
    ClickCell(view, row, col);
    auto* edit = Find<QLineEdit>(view, "cellEdit");
    ASSERT_TRUE(edit->isVisible());
    ASSERT_TRUE(edit->hasFocus());
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, key);
}

class GridOnPanel : public SessionFixture {
protected:
    void SetUp() override {
        testApplication();
        auto config = panelsim::PanelConfig::preset("classic30");
        ASSERT_TRUE(config);
        config->memorySize = memorySize;
        StartPanel(*config);
        GrantEditing(site.test.context().app());
        ASSERT_TRUE(LogIn());
        grid = std::make_unique<CMainTable>(loop, MainTableServicesOf(site.test.context()));
        view = std::make_unique<CMainTableView>(*grid, theMultiLang(), nullptr);
        view->resize(700, 520);
        ShowActive(*view);
        ShowTable(4);
        grid->OnUpdate(1);
    }
    void TearDown() override {
        view.reset();
        grid.reset();
    }
    void AutoSend(const char* value) { site.test.context().service().WriteSetting("Settings", "Auto Send", value); }
    int AccountRow() { return grid->GridRowOfColumn(site.Table(4), Column(4, "Account number")); }
    bool PanelHolds(std::uint32_t address, std::vector<std::uint8_t> bytes) {
        return loop.runUntil([&] { return PanelRange(address, bytes.size()) == bytes; }, 10000);
    }

    std::unique_ptr<CMainTable> grid;
    std::unique_ptr<CMainTableView> view;
    std::uint32_t memorySize = 0;  // 0: the preset's
};

TEST_F(GridOnPanel, AnEditReachesThePanelAtOnceWithAutoSend) {
    AutoSend("1");
    panel->memory().clearWrites();
    TypeInto(*view, AccountRow(), 1, "4321");
    EXPECT_FALSE(Find<QLineEdit>(*view, "cellEdit")->isVisible());
    EXPECT_EQ(site.Table(4).GetValue(0, Column(4, "Account number")), "4321");
    ASSERT_TRUE(PanelHolds(296, {0x43, 0x21}));
    bool written = false;
    for (const auto& write : panel->memory().writes()) written = written || write.address == 296;
    EXPECT_TRUE(written);
    EXPECT_EQ(view->Model().fromGrid(AccountRow(), 1).data().toString(), "4321");

    // A list choice goes the same way, once the panel answered the first.
    ASSERT_TRUE(WaitWhileFlags(CPanel::kWaitingReply, 10000));
    const int row = grid->GridRowOfColumn(site.Table(4), Column(4, "Report format"));
    ClickCell(*view, row, 1);
    auto* list = Find<QComboBox>(*view, "cellList");
    ASSERT_TRUE(list->isVisible());
    list->setCurrentIndex(1);
    list->activated(1);
    EXPECT_FALSE(list->isVisible());
    ASSERT_TRUE(PanelHolds(0x22B, {2}));
    // The panel confirmed both: nothing is left to download, nothing to say.
    ASSERT_TRUE(WaitWhileFlags(CPanel::kWaitingReply, 10000));
    session.Logout(false);
    EXPECT_FALSE(session.IsChangedNotDownloaded());
    EXPECT_EQ(CountShown(47643), 0);
}

// A panel whose memory ends below the ring count (0x22D) answers a write
// there with "not acknowledge".
class GridOnShortPanel : public GridOnPanel {
protected:
    GridOnShortPanel() { memorySize = 0x22D; }
};

TEST_F(GridOnShortPanel, AnEditThePanelDoesNotTakeStaysToBeDownloadedAndIsNamed) {
    AutoSend("1");
    session.SetChangedNotDownloaded(false);
    const std::uint32_t writes_before = panel->counters().seenByOpcode[0x41];
    TypeInto(*view, grid->GridRowOfColumn(site.Table(4), Column(4, "Ring count")), 1, "7");
    EXPECT_EQ(site.Table(4).GetValue(0, Column(4, "Ring count")), "007");
    // The write is sent again as often as the session resends, then the
    // session gives up; the edit is kept to be downloaded and named.
    ASSERT_TRUE(WaitWhileFlags(CPanel::kLoggedIn));
    EXPECT_EQ(panel->counters().seenByOpcode[0x41] - writes_before, 11u);
    EXPECT_EQ(CountShown(32837), 1);
    EXPECT_TRUE(session.IsChangedNotDownloaded());
    ASSERT_EQ(CountShown(47643), 1);
    std::string text;
    for (const auto& shown : site.test.presenter.shown)
        if (shown.caption.find("[47643]") != std::string::npos) text = shown.text;
    EXPECT_NE(text.find("\"007\" (Ring count)"), std::string::npos) << text;
}

TEST_F(GridOnPanel, ARefusedValueStoresNothingAndSaysWhy) {
    AutoSend("1");
    panel->memory().clearWrites();
    const std::vector<std::uint8_t> before = PanelRange(296, 2);
    site.Document().SetModifiedFlag(false);
    TypeInto(*view, AccountRow(), 1, "12");
    EXPECT_EQ(CountShown(47600), 1);
    const std::string& text = site.test.presenter.shown.back().text;
    EXPECT_NE(text.find("\"12\""), std::string::npos) << text;
    EXPECT_NE(text.find("Account number"), std::string::npos) << text;
    EXPECT_NE(text.find("4 hexadecimal digits"), std::string::npos) << text;
    loop.runFor(3000);
    EXPECT_TRUE(panel->memory().writes().empty());
    EXPECT_EQ(PanelRange(296, 2), before);
    EXPECT_EQ(site.Table(4).GetValue(0, Column(4, "Account number")), "1234");
    EXPECT_FALSE(site.Document().IsModified());
    // The edit box takes only what the column takes.
    ClickCell(*view, AccountRow(), 1);
    auto* edit = Find<QLineEdit>(*view, "cellEdit");
    QTest::keyClicks(edit, "9x8");
    EXPECT_EQ(edit->text(), "98");
    QTest::keyClick(edit, Qt::Key_Escape);
}

TEST_F(GridOnPanel, WithoutAutoSendTheNextDownloadTakesTheEdit) {
    AutoSend("0");
    panel->memory().clearWrites();
    const std::vector<std::uint8_t> before = PanelRange(296, 2);
    TypeInto(*view, AccountRow(), 1, "4321");
    EXPECT_TRUE(site.Document().IsModified());
    EXPECT_TRUE(session.IsSiteChanged());
    loop.runFor(3000);
    EXPECT_TRUE(panel->memory().writes().empty());
    EXPECT_EQ(PanelRange(296, 2), before);
    // The main window commits a pending edit before it downloads.
    ClickCell(*view, grid->GridRowOfColumn(site.Table(4), Column(4, "Ring count")), 1);
    QTest::keyClicks(Find<QLineEdit>(*view, "cellEdit"), "7");
    grid->CommitPendingEdit();
    ASSERT_TRUE(session.FullDownload());
    ASSERT_TRUE(WaitWhileFlags(CPanel::kBlockDownload));
    EXPECT_EQ(PanelRange(296, 2), (std::vector<std::uint8_t>{0x43, 0x21}));
    EXPECT_EQ(PanelRange(0x22D, 1), (std::vector<std::uint8_t>{7}));
}

class GridWindow : public ::testing::Test {
protected:
    GridWindow() {
        testApplication();
        GrantEditing(f.site.test.context().app());
    }
    void Open(const std::string& stem) {
        f.OpenSample(stem);
        f.main.reset();
        grid = std::make_unique<CMainTable>(f.site.test.loop, MainTableServicesOf(f.site.test.context()));
        view = std::make_unique<CMainTableView>(*grid, theMultiLang(), nullptr);
        view->resize(760, 560);
        ShowActive(*view);
    }
    void Show(int table_id) {
        CTarvDoc& document = f.site.Document();
        document.SelectTable(document.GetTableIndexById(table_id));
        grid->OnUpdate(1);
    }
    ~GridWindow() override {
        view.reset();
        grid.reset();
    }

    GridFixture f;
    std::unique_ptr<CMainTable> grid;
    std::unique_ptr<CMainTableView> view;
};

// The tab strip shows the controller's tabs: texts, table ids and the
// current one.
void ExpectTabsOf(const CMainTable& grid, const QTabBar& tabs) {
    ASSERT_EQ(tabs.count(), static_cast<int>(grid.Tabs().size()));
    for (int i = 0; i < tabs.count(); ++i) {
        EXPECT_EQ(tabs.tabText(i).toStdString(), grid.Tabs()[static_cast<std::size_t>(i)].text) << i;
        EXPECT_EQ(tabs.tabData(i).toInt(), grid.Tabs()[static_cast<std::size_t>(i)].tableId) << i;
    }
    EXPECT_EQ(tabs.currentIndex(), grid.SelectedTab());
}

// A window is made hidden and resized before it is shown, as the main
// window makes it: its grid is filled once, as it is shown, for the size it
// is shown in; a resize after that fills it again.
TEST_F(GridWindow, AWindowMadeHiddenIsFilledOnceForTheSizeItIsShownIn) {
    f.OpenSample("harbour64");
    f.main.reset();
    grid = std::make_unique<CMainTable>(f.site.test.loop, MainTableServicesOf(f.site.test.context()));
    int fills = 0;
    auto counted = grid->changed.connect([&](unsigned what) {
        const unsigned filled = CMainTable::kLayoutChanged | CMainTable::kTabsChanged;
        if ((what & filled) == filled) ++fills;
    });
    view = std::make_unique<CMainTableView>(*grid, theMultiLang(), nullptr);
    view->resize(300, 200);
    grid->OnUpdate(1);
    grid->OnDraw();
    view->resize(760, 560);
    EXPECT_EQ(fills, 0);
    EXPECT_EQ(grid->Grid().Cols(), 0);

    ShowActive(*view);
    EXPECT_EQ(fills, 1);
    auto* table_view = Find<QTableView>(*view, "grid");
    ASSERT_TRUE(table_view->isVisible());
    EXPECT_EQ(table_view->model()->headerData(0, Qt::Horizontal).toString().trimmed(), "Description");
    // The last column takes what the others leave of the shown width.
    const auto shown_width = [&] {
        int total = 0;
        for (int col = 0; col < grid->Grid().Cols(); ++col)
            total += TwipsToPixels(grid->Grid().ColWidth(col), table_view->logicalDpiX());
        return total;
    };
    EXPECT_EQ(grid->Surface().width_px, table_view->viewport()->width());
    EXPECT_NEAR(shown_width(), table_view->viewport()->width(), grid->Grid().Cols());
    ExpectTabsOf(*grid, *Find<QTabBar>(*view, "tabs"));

    view->resize(900, 560);
    EXPECT_EQ(fills, 2);
    EXPECT_NEAR(shown_width(), table_view->viewport()->width(), grid->Grid().Cols());
    // A refill of another table keeps the tabs as the controller has them.
    Show(4);
    ExpectTabsOf(*grid, *Find<QTabBar>(*view, "tabs"));
    EXPECT_EQ(Find<QTabBar>(*view, "tabs")->tabText(grid->SelectedTab()), "Communication");
}

// Without a site the grid has nothing to show: it is hidden once the window
// is shown, though it kept its place while the window waited.
TEST_F(GridWindow, AWindowWithoutATableHidesItsGridWhenShown) {
    grid = std::make_unique<CMainTable>(f.site.test.loop, MainTableServicesOf(f.site.test.context()));
    view = std::make_unique<CMainTableView>(*grid, theMultiLang(), nullptr);
    view->resize(760, 560);
    ShowActive(*view);
    EXPECT_FALSE(grid->IsGridVisible());
    EXPECT_FALSE(Find<QTableView>(*view, "grid")->isVisible());
}

TEST_F(GridWindow, TabsSwitchTablesAndKeysDriveTheEditors) {
    Open("harbour64");
    auto* tabs = Find<QTabBar>(*view, "tabs");
    ASSERT_EQ(tabs->count(), static_cast<int>(grid->Tabs().size()));
    EXPECT_EQ(tabs->tabText(0), "Account data");
    Show(4);
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), "Communication");
    auto* table_view = Find<QTableView>(*view, "grid");
    EXPECT_EQ(table_view->model()->headerData(0, Qt::Horizontal).toString().trimmed(), "Description");

    // A value typed, then the tab switched: the value is stored first.
    const int prefix = grid->GridRowOfColumn(f.Table(4), f.Column(4, "Account prefix"));
    ClickCell(*view, prefix, 1);
    QTest::keyClicks(Find<QLineEdit>(*view, "cellEdit"), "5678");
    tabs->setCurrentIndex(2);
    EXPECT_EQ(f.Table(4).GetValue(0, f.Column(4, "Account prefix")), "5678");
    EXPECT_EQ(table_view->model()->headerData(1, Qt::Horizontal).toString(), "Code");

    // Enter on a cell opens its editor; Esc in a list stores nothing.
    tabs->setCurrentIndex(tabs->count() > 4 ? 4 : 0);
    Show(4);
    const int mode = grid->GridRowOfColumn(f.Table(4), f.Column(4, "Report mode"));
    table_view->setCurrentIndex(view->Model().fromGrid(mode, 1));
    table_view->setFocus();
    QTest::keyClick(table_view, Qt::Key_Return);
    auto* list = Find<QComboBox>(*view, "cellList");
    ASSERT_TRUE(list->isVisible());
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(f.Table(4).GetValue(0, f.Column(4, "Report mode")), "Events");
    EXPECT_TRUE(table_view->hasFocus());

    // A click on a sortable heading sorts the rows.
    Show(2);
    table_view->horizontalHeader()->sectionClicked(0);
    table_view->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(view->Model().fromGrid(1, 0).data().toString(), "32");
    SaveScreenshot(*view, "harbour64-user-codes-sorted");
}

// The Edit menu reaches the grid's edit box through its controller: the
// window reports what the box offers (the menu's rules read it) and carries
// out the commands; with a list or no editor open the commands do nothing.
TEST_F(GridWindow, TheEditMenuWorksOnTheEditBoxOnly) {
    Open("harbour64");
    Show(4);
    EXPECT_FALSE(grid->GetEditBoxState().visible);
    QApplication::clipboard()->clear();

    const int prefix = grid->GridRowOfColumn(f.Table(4), f.Column(4, "Account prefix"));
    ClickCell(*view, prefix, 1);
    auto* edit = Find<QLineEdit>(*view, "cellEdit");
    edit->clear();
    QTest::keyClicks(edit, "5678");
    CMainTable::EditBoxState state = grid->GetEditBoxState();
    EXPECT_TRUE(state.visible);
    EXPECT_FALSE(state.hasSelection);
    EXPECT_TRUE(state.canUndo);
    EXPECT_FALSE(state.clipboardHasText);

    edit->selectAll();
    EXPECT_TRUE(grid->GetEditBoxState().hasSelection);
    grid->RunEditCommand(CMainTable::EditCommand::Cut);
    EXPECT_EQ(edit->text(), "");
    EXPECT_EQ(QApplication::clipboard()->text(), "5678");
    state = grid->GetEditBoxState();
    EXPECT_FALSE(state.hasSelection);
    EXPECT_TRUE(state.clipboardHasText);
    grid->RunEditCommand(CMainTable::EditCommand::Paste);
    EXPECT_EQ(edit->text(), "5678");
    grid->RunEditCommand(CMainTable::EditCommand::Undo);
    EXPECT_EQ(edit->text(), "");
    grid->RunEditCommand(CMainTable::EditCommand::Paste);
    edit->selectAll();
    grid->RunEditCommand(CMainTable::EditCommand::Copy);
    EXPECT_EQ(edit->text(), "5678");
    EXPECT_EQ(QApplication::clipboard()->text(), "5678");

    // A list open in place of the box: the box offers nothing and takes no
    // command.
    QApplication::clipboard()->setText("99");
    const int mode = grid->GridRowOfColumn(f.Table(4), f.Column(4, "Report mode"));
    ClickCell(*view, mode, 1);
    ASSERT_TRUE(Find<QComboBox>(*view, "cellList")->isVisible());
    EXPECT_FALSE(grid->GetEditBoxState().visible);
    EXPECT_FALSE(grid->GetEditBoxState().clipboardHasText);  // read only while the box is shown
    grid->RunEditCommand(CMainTable::EditCommand::Paste);
    EXPECT_EQ(edit->text(), "5678");
    EXPECT_EQ(f.Table(4).GetValue(0, f.Column(4, "Account prefix")), "5678");

    // The window gone, the controller keeps no picture of its box.
    view.reset();
    EXPECT_FALSE(grid->GetEditBoxState().visible);
}

TEST_F(GridWindow, TheLargestTablesOfTheSampleModels) {
    Open("classic30");
    CPanel& panel = f.site.test.context().panel();
    for (int slot = 0; slot < 12; ++slot) {
        const std::uint32_t at = 0x4E0 + 8 * static_cast<std::uint32_t>(slot);
        const std::uint8_t record[8] = {0,
                                        static_cast<std::uint8_t>(5 * slot),
                                        static_cast<std::uint8_t>(8 + slot % 10),
                                        static_cast<std::uint8_t>(1 + slot),
                                        6,
                                        24,
                                        static_cast<std::uint8_t>(1 + slot % 5),
                                        static_cast<std::uint8_t>(65 + slot % 8)};
        panel.Image().Write(at, record);
    }
    panel.Image().Write(0x4DF, {12});
    panel.LoadTablesFromImage();
    Show(7);
    EXPECT_EQ(grid->Grid().Rows(), 13);
    EXPECT_FALSE(view->Model().fromGrid(1, 3).data().toString().isEmpty());
    SaveScreenshot(*view, "classic30-event-log");
    Show(4);
    ClickCell(*view, grid->GridRowOfColumn(f.Table(4), f.Column(4, "Report format")), 1);
    SaveScreenshot(*view, "classic30-communication-list-open");
}

// A new site's siren slots are empty: no sub type shows, until a siren's
// bytes name one.
TEST_F(GridWindow, TheSirensOfANewSiteShowNoSubType) {
    Open("harbour64");
    Show(17);
    CTableDef& sirens = f.Table(17);
    const int sub_type = grid->GridColOf(sirens, f.Column(17, "Sub Type"));
    const int enrolled = grid->GridColOf(sirens, f.Column(17, "Enrolled"));
    ASSERT_EQ(view->Model().rowCount(), 4);
    for (int row = 1; row <= 4; ++row) {
        EXPECT_EQ(view->Model().fromGrid(row, sub_type).data().toString(), "") << row;
        EXPECT_EQ(view->Model().fromGrid(row, enrolled).data().toString(), "Unregistered") << row;
    }
    SaveScreenshot(*view, "harbour64-sirens-new-site");

    CPanel& panel = f.site.test.context().panel();
    panel.Image().Write(sirens.GetFieldAddress(1, f.Column(17, "Enrolled")), {1});
    panel.Image().Write(sirens.GetFieldAddress(1, f.Column(17, "Sub Type")), {2});
    panel.LoadTableFromImage(true, &sirens, true);
    Show(17);
    EXPECT_EQ(view->Model().fromGrid(2, sub_type).data().toString(), "Siren Indoor");
    EXPECT_EQ(view->Model().fromGrid(1, sub_type).data().toString(), "");
    SaveScreenshot(*view, "harbour64-sirens-one-enrolled");
}

TEST_F(GridWindow, TheLargestTableOfTheNewerModelAndADeviceTable) {
    Open("harbour64");
    Show(60);
    EXPECT_EQ(view->Model().rowCount(), 1000);
    SaveScreenshot(*view, "harbour64-event-history");
    f.site.test.context().app().panelProtocolVersion = 3;
    CDeviceData& devices = f.site.test.context().panel().GetDeviceData();
    devices.AddEnrolled(DeviceType::Keyfob, 0);
    devices.AddEnrolled(DeviceType::Keyfob, 2);
    devices.AddPreEnrolled(DeviceType::Keyfob, 3);
    CTableDef& options = f.Table(39);
    const int arming = f.Column(39, "Arming");
    options.SetCellColor(2, arming, PaletteColour(GridPalette::kChanged));
    options.GetHeading(arming)->kindFlags |= FK_STATUS_COLOUR;
    options.SetCellColor(3, arming, PaletteColour(GridPalette::kInProgress));
    Show(39);
    const QModelIndex done = view->Model().fromGrid(1, grid->GridColOf(options, arming));
    EXPECT_EQ(done.data(Qt::BackgroundRole).value<QColor>(), QColor(0, 0xE0, 0));
    SaveScreenshot(*view, "harbour64-keyfob-options");
    Show(1);
    ClickCell(*view, grid->GridRowOfColumn(f.Table(1), f.Column(1, "Auto arm time")), 1);
    SaveScreenshot(*view, "harbour64-system-time-editor");
}

}  // namespace
