// The main window's controller without a display: the clock texts it sends,
// its place on the screen, how it closes, its menu texts and the views it
// stands for.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

#include "editing/main_table.h"
#include "link/com_dlg.h"
#include "model/current_operator.h"
#include "model/multi_lang.h"
#include "model/service.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "panel/panel.h"
#include "platform/odbc/dialect.h"
#include "platform/settings_store.h"
#include "registry/link_types.h"
#include "shell/command_ids.h"
#include "shell/doc_manager.h"
#include "shell/main_frame.h"
#include "shell/rights_block.h"
#include "shell/user.h"
#include "site_fixture.h"
#include "sites/ado_resultset.h"
#include "sites/new_site_dlg.h"
#include "sites/sql_connection.h"
#include "support/routed_serial_port.h"
#include "support/shown_messages.h"
#include "support/temp_folder.h"
#include "test_database.h"
#include "unattended/account_data_dlg.h"
#include "unattended/task_applier.h"

namespace {

TEST(MainFrameClock, BytesFromTheTexts) {
    struct Case {
        const char* date;
        const char* time;
        std::array<std::uint8_t, 6> bytes;
    };
    // Day, month and year fall back to 9, 8 and 20 where the text gives none.
    const Case cases[] = {
        {"3-1-2024", "3:05 PM", {0, 5, 15, 1, 3, 24}},    // month-day-year, 12-hour clock
        {"5/3/2030", "14:30", {0, 30, 14, 5, 3, 30}},     // day/month/year, 24-hour clock
        {"5/3/2030", "12:30 AM", {0, 30, 0, 5, 3, 30}},   // midnight
        {"5/3/2030", "12:30 PM", {0, 30, 12, 5, 3, 30}},  // noon
        {"5/3/2030", " 7:45 ", {0, 45, 7, 5, 3, 30}},     // blanks around the time
        {"5.3.2030", "7", {0, 0, 0, 9, 8, 20}},           // neither form: the image's date, no time
        {"5/", "7:4", {0, 4, 7, 5, 8, 20}},               // a day alone
        {"12-", "23:59", {0, 59, 23, 9, 12, 20}},         // a month alone
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMainFrame::ClockBytesFromTexts(c.date, c.time, 9, 8, 20), c.bytes) << c.date << " " << c.time;
}

class MainFrameCore : public ::testing::Test {
protected:
    MainFrameCore() {
        site.BuildSample("classic30");
        site.LoadCatalogue();
        CTarvApp& app = site.test.context().app();
        app.m_siteHooks.views = nullptr;
        app.GetDocument()->SetModel(app.m_models.FindModel(21));
        app.GetDocument()->NewFromTemplate();
        frame = std::make_unique<CMainFrame>(site.test.loop, MainFrameServicesOf(site.test.context()));
        frame->OnInitialUpdate();
    }
    ~MainFrameCore() override { frame.reset(); }

    SiteFixture site;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(MainFrameCore, StandsForTheViewsAndTheGrid) {
    CTarvApp& app = site.test.context().app();
    EXPECT_EQ(app.m_siteHooks.views, frame.get());
    EXPECT_EQ(app.m_pMainTable, &frame->TableView());
    // The grid has no window yet: the frame says so.
    EXPECT_FALSE(frame->HasTableGrid());
    frame->TableView().SetWindowCreated(true);
    EXPECT_TRUE(frame->HasTableGrid());
    // The tree follows the document.
    EXPECT_FALSE(frame->TreeView().GetItems().empty());
    CTarvDoc& document = *app.GetDocument();
    document.OnNextTable();
    EXPECT_EQ(frame->TreeView().GetItems()[static_cast<std::size_t>(frame->TreeView().GetSelectedItem())].tableIndex,
              document.GetCurrentTableIndex());
    // The status bar names the table and the older panel's state is blank.
    EXPECT_EQ(frame->Status().statusText, document.GetTable(document.GetCurrentTableIndex())->GetName());
    app.ShowPanelState(4);
    EXPECT_EQ(frame->Status().panelState, std::string(10, ' '));
    app.SetStatusIcon(3);
    EXPECT_EQ(frame->Status().icon, 3);
}

// The Edit menu follows what the grid's edit box offers, as its window
// reports it, and only while the box is shown; its commands reach the box
// through the grid's controller.
TEST_F(MainFrameCore, TheEditMenuFollowsTheGridsEditBox) {
    CMainTable& grid = frame->TableView();
    std::vector<CMainTable::EditCommand> run;
    platform::Connection connection =
        grid.editCommand.connect([&](CMainTable::EditCommand command) { run.push_back(command); });
    const auto enabled = [&](int id) { return frame->GetCommandState(id).enabled; };

    EXPECT_FALSE(enabled(cmd::kCut));
    EXPECT_FALSE(enabled(cmd::kPaste));
    EXPECT_FALSE(enabled(cmd::kUndo));
    frame->OnCommand(cmd::kPaste);
    EXPECT_TRUE(run.empty());

    grid.SetEditBoxState({.visible = true, .hasSelection = true, .canUndo = false, .clipboardHasText = true});
    EXPECT_TRUE(enabled(cmd::kCut));
    EXPECT_TRUE(enabled(cmd::kPaste));
    EXPECT_FALSE(enabled(cmd::kUndo));
    for (int id : {cmd::kCut, cmd::kCopy, cmd::kPaste, cmd::kUndo}) frame->OnCommand(id);
    EXPECT_EQ(run, (std::vector<CMainTable::EditCommand>{CMainTable::EditCommand::Cut, CMainTable::EditCommand::Copy,
                                                         CMainTable::EditCommand::Paste}));

    // A box the window hid offers nothing, whatever it held.
    grid.SetEditBoxState({.visible = false, .hasSelection = true, .canUndo = true, .clipboardHasText = true});
    EXPECT_FALSE(enabled(cmd::kCut));
    EXPECT_FALSE(enabled(cmd::kPaste));
    EXPECT_FALSE(enabled(cmd::kUndo));
    run.clear();
    grid.RunEditCommand(CMainTable::EditCommand::Copy);
    EXPECT_TRUE(run.empty());
    connection.disconnect();
}

TEST_F(MainFrameCore, ClosesOnlyWhenIdle) {
    CTarvApp& app = site.test.context().app();
    CPanel& panel = site.test.context().panel();
    app.commandBusyMask = 0x0002;
    EXPECT_FALSE(frame->OnClose());
    app.commandBusyMask = 0;
    // Inside a session's wait the close waits for the session to end.
    {
        const CPanel::WaitScope wait = panel.EnterWait();
        EXPECT_FALSE(frame->OnClose());
        EXPECT_TRUE(panel.IsCloseWhenIdleRequested());
    }
    EXPECT_FALSE(panel.IsInWait());
    panel.CancelCloseWhenIdle();
    // Unsaved changes: Cancel keeps the window, No lets it close.
    app.GetDocument()->SetModifiedFlag(true);
    site.test.presenter.answers.push_back(platform::mb::IdCancel);
    EXPECT_FALSE(frame->OnClose());
    site.test.presenter.answers.push_back(platform::mb::IdNo);
    EXPECT_TRUE(frame->OnClose());
    EXPECT_TRUE(app.GetDocument()->m_closing);
}

TEST_F(MainFrameCore, KeepsItsPlaceOnTheScreen) {
    struct Case {
        const char* name;
        const char* left;
        const char* top;
        const char* width;
        const char* height;
        CMainFrame::Geometry expected;
    };
    const Case cases[] = {
        {"as stored", "10", "20", "800", "500", {10, 20, 800, 500}},
        {"left edge off the screen", "-50", "20", "800", "500", {0, 20, 800, 500}},
        {"beyond the screen", "1500", "900", "800", "500", {0, 0, 800, 500}},
        {"no width", "100", "20", "0", "500", {100, 20, 1180, 500}},
        {"too high", "100", "40", "800", "5000", {100, 40, 800, 760}},
        {"not numbers", "x", "y", "-", "", {0, 0, 1280, 800}},
    };
    CService& service = site.test.context().service();
    for (const Case& c : cases) {
        service.WriteSetting("Settings", "Left", c.left);
        service.WriteSetting("Settings", "Top", c.top);
        service.WriteSetting("Settings", "Width", c.width);
        service.WriteSetting("Settings", "Height", c.height);
        const CMainFrame::Geometry g = frame->ReadGeometry({1, 2, 3, 4}, 1280, 800);
        EXPECT_EQ(g.left, c.expected.left) << c.name;
        EXPECT_EQ(g.top, c.expected.top) << c.name;
        EXPECT_EQ(g.width, c.expected.width) << c.name;
        EXPECT_EQ(g.height, c.expected.height) << c.name;
    }
    // Missing values take the window's own.
    for (const char* entry : {"Left", "Top", "Width", "Height"}) service.WriteSetting("Settings", entry, "");
    ASSERT_TRUE(site.test.context().app().GetProfile()->remove("Settings", "Left"));
    EXPECT_EQ(frame->ReadGeometry({7, 2, 3, 4}, 1280, 800).left, 7);
    frame->StoreMove(-5, 30, 1280, 800);
    EXPECT_EQ(service.GetSetting("Settings", "Left", ""), "0");
    EXPECT_EQ(service.GetSetting("Settings", "Top", ""), "30");
}

TEST_F(MainFrameCore, MenuTextsAndTheClockCommand) {
    EXPECT_EQ(CMainFrame::GetMenuTextId(cmd::kLoginLogout), 32883);
    EXPECT_EQ(CMainFrame::GetMenuTextId(cmd::kAdvancedSettings), 32940);
    EXPECT_EQ(CMainFrame::GetMenuTextId(cmd::kDeviceConfiguration), -1);
    EXPECT_EQ(frame->MenuLoginText(), "Login");
    EXPECT_EQ(frame->ButtonLogoutText(), "Logout");

    // The logout's clock switch turns over.
    CService& service = site.test.context().service();
    frame->OnCommand(cmd::kUpdateTimeOnLogout);
    EXPECT_EQ(service.GetSetting("Communications", "UpdateTimeDateOnLogout", ""), "1");
    frame->OnCommand(cmd::kUpdateTimeOnLogout);
    EXPECT_EQ(service.GetSetting("Communications", "UpdateTimeDateOnLogout", ""), "0");

    // Two hours back from one in the morning is the day before.
    std::tm moment{};
    moment.tm_year = 2024 - 1900;
    moment.tm_mon = 2;
    moment.tm_mday = 1;
    moment.tm_hour = 1;
    moment.tm_isdst = -1;
    service.SetWallClock(std::mktime(&moment));
    std::string date, time;
    ASSERT_TRUE(frame->GetPcDateTimeTexts(date, time, false, -120));
    // The panel's clock is offered in the panel's formats (this model has no
    // format cells: 12-hour, month first), whatever clock the PC shows.
    EXPECT_EQ(date, "02-29-2024");
    EXPECT_EQ(time, "11:00 PM");
    const auto bytes = CMainFrame::ClockBytesFromTexts(date, time, 1, 1, 1);
    EXPECT_EQ(bytes[2], 23);
    EXPECT_EQ(bytes[3], 29);
    EXPECT_EQ(bytes[4], 2);
    EXPECT_EQ(bytes[5], 24);
    // Asked for the dialog without a window to show it: nothing is sent.
    EXPECT_FALSE(frame->GetPcDateTimeTexts(date, time, true, 0));
}

// The file dialog of the document manager's prompt, scripted: each answer
// in turn (nothing: cancelled), the proposals kept.
class ScriptedFileDialog : public FileDialogPrompt {
public:
    std::optional<std::string> Ask(const Request& request) override {
        proposals.push_back(request.proposedName);
        if (answers.empty()) return std::nullopt;
        std::optional<std::string> answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    std::vector<std::optional<std::string>> answers;
    std::vector<std::string> proposals;
};

class MainFrameSiteFiles : public MainFrameCore {
protected:
    MainFrameSiteFiles() {
        auto dialog = std::make_unique<ScriptedFileDialog>();
        files = dialog.get();
        manager = std::make_unique<CDocManagerEx>(std::move(dialog), site.test.context().multiLang(),
                                                  site.test.context().service(), site.test.context().app());
        site.test.context().app().m_siteHooks.docManager = manager.get();
        site.test.context().service().WriteSetting("Settings", "Sites Location", sites.path().string());
        Document().NewFromTemplate();
    }
    ~MainFrameSiteFiles() override { site.test.context().app().m_siteHooks.docManager = nullptr; }
    CTarvDoc& Document() { return *site.test.context().app().GetDocument(); }
    void Edit(const char* client) {
        Document().GetTableById(0)->SetValue(0, 1, client);
        Document().SetModifiedFlag(true);
        site.test.context().panel().MarkSiteChanged();
    }
    std::filesystem::path Untitled() const { return sites / "Untitled.tvx"; }

    TempFolder sites;
    ScriptedFileDialog* files = nullptr;
    std::unique_ptr<CDocManagerEx> manager;
};

// "Save changes?" answered Yes for an untitled site asks for its name: two
// untitled sites never share (and overwrite) "Untitled.tvx".
TEST_F(MainFrameSiteFiles, AnUntitledSiteSavedOnCloseIsGivenAName) {
    Edit("Alpha");
    files->answers = {(sites / "alpha").string()};
    site.test.presenter.answers = {platform::mb::IdYes};
    // (The menu's Close Site is greyed for an untitled site; the document's
    // own close asks as every replacement of the site does.)
    Document().OnCloseSite();
    EXPECT_TRUE(std::filesystem::exists(sites / "alpha.tvx"));
    // The template's account number is proposed as the name.
    EXPECT_EQ(files->proposals, std::vector<std::string>{theService().GetAccountNumber()});
    EXPECT_FALSE(std::filesystem::exists(Untitled()));
    EXPECT_EQ(Document().GetTitle(), CTarvDoc::kUntitled);  // closed: a new site

    // Cancelled in the file dialog: nothing written, the site stays open.
    Edit("Beta");
    site.test.presenter.answers = {platform::mb::IdYes};
    EXPECT_FALSE(frame->OnClose());
    EXPECT_FALSE(std::filesystem::exists(Untitled()));
    EXPECT_EQ(Document().GetTableById(0)->GetValue(0, 1), "Beta");
    EXPECT_TRUE(Document().IsModified());
}

// The window's title names the open site, as the document frame does, so
// an installer sees which customer's site a transfer is about to touch.
TEST_F(MainFrameSiteFiles, TheTitleNamesTheOpenSite) {
    EXPECT_EQ(frame->GetTitleText(), "Keyvane Setwright - Untitled");
    ASSERT_TRUE(frame->SaveSiteAs((sites / "shop1").string()));
    EXPECT_EQ(frame->GetTitleText(), "Keyvane Setwright - shop1.tvx");
    ASSERT_TRUE(frame->SaveSiteAs((sites / "shop2.tvx").string()));
    Document().NewFromTemplate();
    EXPECT_EQ(frame->GetTitleText(), "Keyvane Setwright - Untitled");
    ASSERT_TRUE(frame->OpenSite((sites / "shop1.tvx").string()));
    EXPECT_EQ(frame->GetTitleText(), "Keyvane Setwright - shop1.tvx");
}

// A site is modified only when a value changed: opening a site and showing
// each of its tables (the grid reads the one-record tables from the image
// as it shows them) asks nothing on closing; a changed value does.
TEST_F(MainFrameSiteFiles, LookingAtEveryTableLeavesTheSiteUnchanged) {
    CTarvDoc& document = Document();
    const auto show_every_table = [&] {
        for (int index = 0; index < document.GetTableCount(); ++index) {
            document.SelectTable(index);
            frame->UpdateAllViews(CTarvView::kHintTableChanged);
        }
    };
    frame->TableView().SetWindowCreated(true);
    // The untitled site of the start: the model's new site, whose blank
    // cells the image holds as zeros.
    ASSERT_TRUE(document.OnNewDocument());
    show_every_table();
    EXPECT_FALSE(document.IsModified());
    EXPECT_FALSE(site.test.context().panel().IsSiteChanged());

    ASSERT_TRUE(frame->SaveSiteAs((sites / "shop1.tvx").string()));
    document.NewFromTemplate();
    frame->OnOpenRecentFile(0);
    ASSERT_EQ(document.GetTitle(), "shop1.tvx");
    show_every_table();
    EXPECT_TRUE(frame->OnClose());
    EXPECT_TRUE(site.test.presenter.shown.empty());

    // A value the panel reports that differs from the site's is a change.
    document.m_closing = false;
    CPanel& panel = site.test.context().panel();
    CTableDef& timers = *document.GetTableById(1);
    const std::uint32_t entry_delay = timers.GetFieldAddress(0, 0);
    panel.Image().Write(entry_delay, {static_cast<std::uint8_t>(panel.Image().Byte(entry_delay) + 1)});
    panel.LoadTableFromImage(true, &timers, true);
    EXPECT_TRUE(panel.IsSiteChanged());
    site.test.presenter.answers = {platform::mb::IdCancel};
    EXPECT_FALSE(frame->OnClose());
    EXPECT_EQ(site.test.presenter.shown.size(), 1u);
}

// "No" is asked once: closing a changed site does not ask again.
TEST_F(MainFrameSiteFiles, ChangesGivenUpAreNotAskedAboutTwice) {
    ASSERT_TRUE(frame->SaveSiteAs((sites / "a.tvx").string()));
    Edit("Alpha");
    site.test.presenter.answers = {platform::mb::IdNo, platform::mb::IdCancel};
    frame->OnCommand(cmd::kCloseSite);
    EXPECT_EQ(site.test.presenter.shown.size(), 1u);
    EXPECT_EQ(Document().GetTitle(), CTarvDoc::kUntitled);
    EXPECT_FALSE(std::filesystem::exists(CTarvDoc::GetLockFileName((sites / "a.tvx").string())));
}

// A name with a dot is a name: the site is written as "J.Smith.tvx" and
// opens again from the recent files.
TEST_F(MainFrameSiteFiles, SaveAsAddsTheExtensionToADottedName) {
    ASSERT_TRUE(frame->SaveSiteAs((sites / "J.Smith").string()));
    EXPECT_TRUE(std::filesystem::exists(sites / "J.Smith.tvx"));
    ASSERT_TRUE(frame->SaveSiteAs((sites / "k.TVX").string()));  // the extension in another case is kept
    EXPECT_TRUE(std::filesystem::exists(sites / "k.TVX"));
    Document().NewFromTemplate();
    frame->OnOpenRecentFile(1);
    EXPECT_EQ(Document().GetPathName(), (sites / "J.Smith.tvx").string());
    EXPECT_TRUE(site.test.presenter.shown.empty());
}

// Every way of opening another site warns first of changes not yet in the
// panel; Cancel keeps the site.
TEST_F(MainFrameSiteFiles, OpeningAnotherSiteWarnsOfChangesNotDownloaded) {
    ASSERT_TRUE(frame->SaveSiteAs((sites / "a.tvx").string()));
    Document().NewFromTemplate();
    site.test.context().panel().SetChangedNotDownloaded(true);
    site.test.presenter.answers = {platform::mb::IdCancel};
    EXPECT_FALSE(frame->OpenSite((sites / "a.tvx").string()));
    EXPECT_EQ(CountShown(site.test.presenter, 32829), 1);
    EXPECT_EQ(Document().GetTitle(), CTarvDoc::kUntitled);
}

// The windows the commands asked for, in order.
class RecordingWindows : public FrameWindows {
public:
    std::optional<std::string> ChooseSiteToOpen(const std::string&) override { return Asked("open"); }
    std::optional<std::string> ChooseSiteToSave(const std::string&) override { return Asked("save as"); }
    bool RunNewSite(int, bool) override { return Asked("new site").has_value(); }
    SitesChoice RunSites(bool) override {
        Asked("sites");
        return {};
    }
    void RunDatabaseConsistencyCheck() override { Asked("consistency check"); }
    void RunSqlEnterpriseManager() override { Asked("reports"); }
    void RunOptions(const std::string&, std::string_view) override { Asked("options"); }
    bool RunTimeDialog(CSetSysTimeDlg&) override { return Asked("time").has_value(); }
    void ShowCatalog(const CCatalogDlg&) override { Asked("catalog"); }
    void RunMessageList() override { Asked("message list"); }
    void ShowAbout() override { Asked("about"); }
    void Print() override { Asked("print"); }
    void PrintPreview() override { Asked("preview"); }
    void PrintSetup() override { Asked("print setup"); }
    void SetWaitCursor(bool) override {}
    void EnableLoginButton(bool) override {}
    void ShowMemoryMap() override { Asked("memory map"); }
    void ShowFactoryParameters() override { Asked("factory parameters"); }

    std::vector<std::string> asked;

private:
    std::optional<std::string> Asked(const char* window) {
        asked.push_back(window);
        return std::nullopt;
    }
};

// The dispatch is the one way into a command's handler: a command its rule
// does not enable is refused there, whatever the menu showed, so each
// handler keeps its rights (Check Database Consistency does nothing
// without right 12).
TEST_F(MainFrameCore, ACommandWithoutItsRightDoesNothing) {
    TestDatabase database(TestServer::SQLite);
    ASSERT_TRUE(database.ready()) << database.error();
    ASSERT_TRUE(CSQLConnection::StoreConnectionString(database.connectionString()));
    CSQLConnection connection;
    ASSERT_EQ(connection.IsConnected(), 1);
    CTarvApp& app = site.test.context().app();
    app.m_pSQLConnection = &connection;
    RecordingWindows windows;
    frame->SetWindows(&windows);
    const auto grant_all_but = [&](int missing) {
        RightsBlock rights;
        for (int right = kRightManageUsers; right <= kRightOptions; ++right) rights.SetRight(right, right != missing);
        app.m_user->GetAccessLevel().SetRights(rights);
    };
    struct Case {
        int command;
        int right;
        const char* window;
    };
    const Case cases[] = {
        {cmd::kCheckDatabaseConsistency, kRightOptions, "consistency check"},
        {cmd::kOptions, kRightOptions, "options"},
        {cmd::kCommunicationSettings, kRightOptions, "options"},
        {cmd::kAdvancedSettings, kRightOptions, "options"},
        {cmd::kPrint, kRightPrint, "print"},
        {cmd::kPrintPreview, kRightPrint, "preview"},
        {cmd::kNewSite, kRightSitesAndLogin, "new site"},
        {cmd::kSaveAs, kRightSitesAndLogin, "save as"},
    };
    for (const Case& c : cases) {
        grant_all_but(-1);
        windows.asked.clear();
        frame->OnCommand(c.command);
        EXPECT_EQ(windows.asked, std::vector<std::string>{c.window}) << c.command << " with every right";
        grant_all_but(c.right);
        windows.asked.clear();
        frame->OnCommand(c.command);
        EXPECT_TRUE(windows.asked.empty()) << c.command << " without right " << c.right;
    }
    // The other terms of a rule count the same: nothing runs while busy, and
    // a command whose window does not exist yet stays refused.
    grant_all_but(-1);
    windows.asked.clear();
    app.commandBusyMask = CPanel::kBatchRecording;
    frame->OnCommand(cmd::kOptions);
    app.commandBusyMask = 0;
    EXPECT_TRUE(windows.asked.empty());
    EXPECT_FALSE(frame->IsCommandAllowed(cmd::kServerMode));
    frame->SetWindows(nullptr);
    app.m_pSQLConnection = nullptr;
}

// Advanced > SQL Enterprise Manager opens the report dialog while a
// database is open and nothing is busy, with no right of its own.
TEST_F(MainFrameCore, TheReportsCommandOpensTheReportDialogOverAnOpenDatabase) {
    CTarvApp& app = site.test.context().app();
    RecordingWindows windows;
    frame->SetWindows(&windows);
    frame->OnCommand(cmd::kSqlEnterpriseManager);
    EXPECT_TRUE(windows.asked.empty()) << "without a database";
    TestDatabase database(TestServer::SQLite);
    ASSERT_TRUE(database.ready()) << database.error();
    ASSERT_TRUE(CSQLConnection::StoreConnectionString(database.connectionString()));
    CSQLConnection connection;
    ASSERT_EQ(connection.IsConnected(), 1);
    app.m_pSQLConnection = &connection;
    RightsBlock rights;  // none
    app.m_user->GetAccessLevel().SetRights(rights);
    app.commandBusyMask = CPanel::kBatchRecording;
    frame->OnCommand(cmd::kSqlEnterpriseManager);
    EXPECT_TRUE(windows.asked.empty()) << "while busy";
    app.commandBusyMask = 0;
    frame->OnCommand(cmd::kSqlEnterpriseManager);
    EXPECT_EQ(windows.asked, std::vector<std::string>{"reports"});
    frame->SetWindows(nullptr);
    app.m_pSQLConnection = nullptr;
}

// Advanced > Server Mode: only in the Server mode of the channel, over an
// open database; the site is renewed and the window opened (it sets the
// mode word itself while it lives).
TEST_F(MainFrameCore, TheServerModeCommandOpensItsWindowInServerMode) {
    class ServerWindows : public RecordingWindows {
    public:
        void RunServerMode() override { ++opened; }
        int opened = 0;
    };
    CTarvApp& app = site.test.context().app();
    ServerWindows windows;
    frame->SetWindows(&windows);
    TestDatabase database(TestServer::SQLite);
    ASSERT_TRUE(database.ready()) << database.error();
    ASSERT_TRUE(CSQLConnection::StoreConnectionString(database.connectionString()));
    CSQLConnection connection;
    ASSERT_EQ(connection.IsConnected(), 1);
    app.m_pSQLConnection = &connection;
    RightsBlock rights;
    rights.SetRight(kRightServerMode, true);
    app.m_user->GetAccessLevel().SetRights(rights);
    frame->OnCommand(cmd::kServerMode);
    EXPECT_EQ(windows.opened, 0) << "in another mode";
    site.test.context().comDlg().SetWorkingMode(Server);
    ASSERT_TRUE(frame->IsCommandAllowed(cmd::kServerMode));
    frame->OnCommand(cmd::kServerMode);
    EXPECT_EQ(windows.opened, 1);
    EXPECT_EQ(site.test.context().service().GetSetting("Advance", "0011111100", ""), "1");
    frame->SetWindows(nullptr);
    app.m_pSQLConnection = nullptr;
}

// Advanced > Batch Manager: the open site may save, the New Site dialog
// picks the model on its offline tab (cancel ends the command), recording
// starts and the batch manager shows with a new batch; while recording the
// command only shows it again.
TEST_F(MainFrameCore, BatchManagerStartsRecordingOnANewOfflineSite) {
    class BatchWindows : public RecordingWindows {
    public:
        bool RunNewSite(int tab, bool tab_switch) override {
            newSite.emplace_back(tab, tab_switch);
            return chooses;
        }
        bool ShowBatchManager(bool start) override {
            shown.push_back(start);
            return true;
        }
        bool chooses = false;
        std::vector<std::pair<int, bool>> newSite;
        std::vector<bool> shown;
    };
    TestDatabase database(TestServer::SQLite);
    ASSERT_TRUE(database.ready()) << database.error();
    ASSERT_TRUE(CSQLConnection::StoreConnectionString(database.connectionString()));
    CSQLConnection connection;
    ASSERT_EQ(connection.IsConnected(), 1);
    CTarvApp& app = site.test.context().app();
    app.m_pSQLConnection = &connection;
    RightsBlock rights;
    for (int right = kRightManageUsers; right <= kRightOptions; ++right) rights.SetRight(right, true);
    app.m_user->GetAccessLevel().SetRights(rights);
    BatchWindows windows;
    frame->SetWindows(&windows);

    frame->OnCommand(cmd::kBatchManager);
    EXPECT_EQ(windows.newSite, (std::vector<std::pair<int, bool>>{{CNewSiteDlg::kOffline, false}}));
    EXPECT_TRUE(windows.shown.empty());
    EXPECT_EQ(app.commandBusyMask, 0u);

    windows.chooses = true;
    frame->OnCommand(cmd::kBatchManager);
    EXPECT_EQ(windows.shown, std::vector<bool>{true});
    EXPECT_EQ(app.commandBusyMask, CPanel::kBatchRecording);
    EXPECT_EQ(theService().GetSetting("Advance", "0011111100", "0"), "1");

    frame->OnCommand(cmd::kBatchManager);
    EXPECT_EQ(windows.shown, (std::vector<bool>{true, false}));
    EXPECT_EQ(windows.newSite.size(), 2u);
    app.commandBusyMask = 0;
    frame->SetWindows(nullptr);
    app.m_pSQLConnection = nullptr;
}

// The Debug menu's memory map and factory parameters open their windows;
// the factory parameters wait while a command holds the panel. They serve
// only the login of class 1 (a later login of another operator keeps the
// menu but not its use).
TEST_F(MainFrameCore, TheDebugCommandsOpenTheFactoryWindows) {
    RecordingWindows windows;
    frame->SetWindows(&windows);
    CUserAccessLevel& level = site.test.context().app().m_user->GetAccessLevel();
    frame->OnCommand(cmd::kMemoryMap);
    frame->OnCommand(cmd::kFactoryParameters);
    EXPECT_TRUE(windows.asked.empty());
    EXPECT_FALSE(frame->CanUseFactoryTools());
    level.SetLoginKind(CUser::kFactoryToolsLoginKind);
    EXPECT_TRUE(frame->CanUseFactoryTools());
    frame->OnCommand(cmd::kMemoryMap);
    frame->OnCommand(cmd::kFactoryParameters);
    EXPECT_EQ(windows.asked, (std::vector<std::string>{"memory map", "factory parameters"}));
    windows.asked.clear();
    CTarvApp& app = site.test.context().app();
    app.commandBusyMask = CPanel::kBatchRecording;
    frame->OnCommand(cmd::kFactoryParameters);
    app.commandBusyMask = 0;
    EXPECT_TRUE(windows.asked.empty());
    level.SetLoginKind(0);
    frame->SetWindows(nullptr);
}

// The unattended commands over a SQLite database with the batch tables, on
// a site of the sample model whose account is "1234".
class MainFrameUnattended : public MainFrameCore {
protected:
    void SetUp() override {
        ASSERT_TRUE(database.ready()) << database.error();
        std::string error;
        ASSERT_TRUE(database.createTables(&error)) << error;
        ASSERT_TRUE(CSQLConnection::StoreConnectionString(database.connectionString()));
        connection = std::make_unique<CSQLConnection>();
        ASSERT_EQ(connection->IsConnected(), 1);
        CTarvApp& app = site.test.context().app();
        app.m_pSQLConnection = connection.get();
        RightsBlock rights;
        for (int right = kRightManageUsers; right <= kRightOptions; ++right) rights.SetRight(right, true);
        app.m_user->GetAccessLevel().SetRights(rights);
        CTarvDoc& document = *app.GetDocument();
        CTableDef* account = document.GetTableById(0);
        account->SetValue(0, document.GetModel()->GetPanelAccountField(account), "1234");
        ASSERT_EQ(site.test.context().service().GetAccountNumber(), "1234");
    }
    void TearDown() override {
        CTarvApp& app = site.test.context().app();
        app.commandBusyMask = 0;
        app.m_pSQLConnection = nullptr;
        site.test.context().panel().SetSessionFlags(0);
        frame->SetWindows(nullptr);
    }
    std::string q(const char* name) const { return connection->Quote(name); }
    // A waiting task of a type for an account, with one change line.
    long AddTask(int type, const std::string& account, const CRecord& line) {
        EXPECT_EQ(connection->Execute("INSERT INTO " + q("BatchTask") + " (" + q("Description") + ", " +
                                          q("CreateBy") + ", " + q("Type") + ", " + q("Status") +
                                          ") VALUES (?, ?, ?, ?)",
                                      {"Night run", "operator", type, -1}),
                  1);
        CADOResultset rs;
        EXPECT_EQ(connection->OpenResultset(odbc::lastIdentityQuery(connection->GetDialect()), {}, &rs),
                  1);
        const long task = static_cast<long>(rs.GetField(0).GetValue().GetInt());
        rs.Close();
        EXPECT_EQ(connection->Execute("INSERT INTO " + q("BatchAccount") + " (" + q("Account#") + ", " + q("Task#") +
                                          ", " + q("Status") + ", " + q("Performer") + ") VALUES (?, ?, -1, 'NO')",
                                      {account, task}),
                  1);
        EXPECT_EQ(connection->Execute("INSERT INTO " + q("BatchTaskInformation") + " (" + q("Task#") + ", " +
                                          q("TableName") + ", " + q("Field") + ", " + q("Record") + ", " + q("Data") +
                                          ") VALUES (?, ?, ?, ?, ?)",
                                      {task, line.TableName, line.Field, line.Record, line.Data}),
                  1);
        return task;
    }
    long Column(const char* table, const char* column, long task) {
        CADOResultset rs;
        EXPECT_EQ(connection->OpenResultset("SELECT " + q(column) + " FROM " + q(table) + " WHERE " + q("Task#") +
                                                " = ?",
                                            {task}, &rs),
                  1);
        return rs.IsEOF() ? -999 : static_cast<long>(rs.GetField(0).GetValue().GetInt());
    }

    // How many messages shown held a text.
    int Shown(const std::string& text) const {
        int count = 0;
        for (const auto& request : site.test.presenter.shown) count += request.text.find(text) != std::string::npos;
        return count;
    }

    TestDatabase database{TestServer::SQLite};
    std::unique_ptr<CSQLConnection> connection;
};

// The account-data dialog's window: it lists what the controller lists and
// presses the button a test chose.
class AccountDataWindows : public RecordingWindows {
public:
    enum class Press { DownLoadAll, Cancel };
    bool RunAccountData(CAccountDataForDlDlg& dialog) override {
        asked.push_back("account data");
        dialog.Initialize();
        account = dialog.Account();
        listed = dialog.Tasks().size();
        if (press == Press::DownLoadAll)
            dialog.DownLoadAll();
        else
            dialog.Cancel();
        return true;
    }
    Press press = Press::Cancel;
    std::string account;
    std::size_t listed = 0;
};

class FakeAccountPass : public TaskApplier {
public:
    explicit FakeAccountPass(std::vector<std::string>& calls, int result) : m_calls(calls), m_result(result) {}
    int ApplyAccountTasks(const std::string& account, int a, int b) override {
        m_calls.push_back(account + " " + std::to_string(a) + " " + std::to_string(b));
        return 1;
    }
    int ApplyFirstTimeTask() override { return 0; }
    int GetOverallResult() const override { return m_result; }

private:
    std::vector<std::string>& m_calls;
    int m_result;
};

// Advanced > Account Data For Download: enabled only while logged in and
// idle, with a database, nothing busy and the pending mark the login note
// set; Cancel keeps the mark, DownLoad All runs the account pass for the
// open site's account (Pending and Immediate) and clears it.
TEST_F(MainFrameUnattended, AccountDataForDownloadOpensUnderItsRule) {
    AddTask(2, "1234", {"Zones", "Zone Name", "1", "Door"});
    AccountDataWindows windows;
    frame->SetWindows(&windows);
    std::vector<std::string> passes;
    frame->SetAccountPassEngineFactory([&] { return std::make_unique<FakeAccountPass>(passes, 1); });
    CPanel& panel = site.test.context().panel();

    frame->OnCommand(cmd::kAccountDataForDownload);
    EXPECT_TRUE(windows.asked.empty()) << "not logged in";

    panel.SetSessionFlags(CPanel::kLoggedIn);
    EXPECT_FALSE(frame->IsCommandAllowed(cmd::kAccountDataForDownload)) << "no mark yet";
    site.test.presenter.shown.clear();
    frame->NotePendingDownloadData();
    EXPECT_TRUE(frame->PendingDownloadData());
    EXPECT_EQ(Shown("There is data to Download"), 1);
    EXPECT_TRUE(frame->IsCommandAllowed(cmd::kAccountDataForDownload));

    panel.SetSessionFlags(CPanel::kLoggedIn | CPanel::kWaitingReply);
    frame->OnCommand(cmd::kAccountDataForDownload);
    panel.SetSessionFlags(CPanel::kLoggedIn);
    site.test.context().app().commandBusyMask = CPanel::kKeypadOpen;
    frame->OnCommand(cmd::kAccountDataForDownload);
    site.test.context().app().commandBusyMask = 0;
    EXPECT_TRUE(windows.asked.empty()) << "a reply awaited, or busy";

    frame->OnCommand(cmd::kAccountDataForDownload);
    EXPECT_EQ(windows.asked, std::vector<std::string>{"account data"});
    EXPECT_EQ(windows.account, "1234");
    EXPECT_EQ(windows.listed, 1u);
    EXPECT_TRUE(passes.empty());
    EXPECT_TRUE(frame->PendingDownloadData()) << "Cancel keeps the mark";

    windows.press = AccountDataWindows::Press::DownLoadAll;
    site.test.presenter.shown.clear();
    frame->OnCommand(cmd::kAccountDataForDownload);
    EXPECT_EQ(passes, std::vector<std::string>{"1234 2 1"});
    EXPECT_EQ(Shown("DownLoaded Successfully"), 1);
    EXPECT_FALSE(frame->PendingDownloadData());
    EXPECT_FALSE(frame->IsCommandAllowed(cmd::kAccountDataForDownload));
}

// Without a factory of its own the command runs the program's engine over
// the batch tables: the account's Pending task is claimed, its record
// refused (no such table), its row and the task end with errors, and the
// operator is told the data is incomplete.
TEST_F(MainFrameUnattended, DownLoadAllRunsTheEngineOverTheBatchTables) {
    const long task = AddTask(2, "1234", {"No Such Table", "Zone Name", "1", "Door"});
    AccountDataWindows windows;
    windows.press = AccountDataWindows::Press::DownLoadAll;
    frame->SetWindows(&windows);
    site.test.context().panel().SetSessionFlags(CPanel::kLoggedIn);
    frame->NotePendingDownloadData();
    site.test.presenter.shown.clear();
    frame->OnCommand(cmd::kAccountDataForDownload);
    ASSERT_EQ(windows.asked, std::vector<std::string>{"account data"});
    EXPECT_EQ(Column("BatchAccount", "Status", task), 2);
    EXPECT_EQ(Column("BatchTask", "Status", task), 2);
    EXPECT_EQ(Shown("Incomplete data"), 1);
    EXPECT_FALSE(frame->PendingDownloadData());
}

// Advanced > Automatic Download Mode: its rule (right 2, not logged in, a
// database, the communications window, a mode that dials out, nothing
// busy); the open site's changes are asked about first (Cancel ends the
// command), the run happens with the automatic download bit set on a site
// renewed from its template, and the bit is cleared afterwards.
TEST_F(MainFrameUnattended, AutomaticDownloadRunsWithItsModeBitOnATemplateSite) {
    class AdmWindows : public RecordingWindows {
    public:
        void RunAutomaticDownload() override {
            asked.push_back("automatic download");
            CTarvApp& app = theApp();
            maskDuringRun = app.commandBusyMask;
            modifiedDuringRun = app.GetDocument()->IsModified();
            titleDuringRun = app.GetDocument()->GetTitle();
        }
        std::uint32_t maskDuringRun = 0;
        bool modifiedDuringRun = true;
        std::string titleDuringRun;
    };
    AdmWindows windows;
    frame->SetWindows(&windows);
    CTarvApp& app = site.test.context().app();
    CComDlg& com = site.test.context().comDlg();
    com.SetWorkingMode(PSTN_Direct);
    EXPECT_FALSE(frame->IsCommandAllowed(cmd::kAutomaticDownload)) << "no communications window";
    com.Create();
    ASSERT_TRUE(frame->IsCommandAllowed(cmd::kAutomaticDownload));

    struct Refusal {
        const char* why;
        std::function<void()> set, reset;
    };
    CPanel& panel = site.test.context().panel();
    const Refusal refusals[] = {
        {"logged in", [&] { panel.SetSessionFlags(CPanel::kLoggedIn); }, [&] { panel.SetSessionFlags(0); }},
        {"busy", [&] { app.commandBusyMask = CPanel::kBatchRecording; }, [&] { app.commandBusyMask = 0; }},
        {"server mode", [&] { com.SetWorkingMode(Server); }, [&] { com.SetWorkingMode(PSTN_Direct); }},
        {"without right 2",
         [&] {
             RightsBlock rights;
             for (int right = kRightManageUsers; right <= kRightOptions; ++right)
                 rights.SetRight(right, right != kRightAutoDownload);
             app.m_user->GetAccessLevel().SetRights(rights);
         },
         [&] {
             RightsBlock rights;
             for (int right = kRightManageUsers; right <= kRightOptions; ++right) rights.SetRight(right, true);
             app.m_user->GetAccessLevel().SetRights(rights);
         }},
        {"no database", [&] { app.m_pSQLConnection = nullptr; }, [&] { app.m_pSQLConnection = connection.get(); }},
    };
    for (const Refusal& r : refusals) {
        r.set();
        frame->OnCommand(cmd::kAutomaticDownload);
        r.reset();
        EXPECT_TRUE(windows.asked.empty()) << r.why;
    }

    // A changed site: Cancel at the save question ends the command.
    CTarvDoc& document = *app.GetDocument();
    document.SetTitle("shop.tvx");
    document.SetModifiedFlag(true);
    site.test.presenter.answers = {platform::mb::IdCancel};
    frame->OnCommand(cmd::kAutomaticDownload);
    EXPECT_TRUE(windows.asked.empty()) << "cancelled at the save question";
    EXPECT_TRUE(document.IsModified());

    site.test.presenter.answers = {platform::mb::IdNo};
    theService().WriteSetting("Advance", "0011111100", "0");
    frame->OnCommand(cmd::kAutomaticDownload);
    ASSERT_EQ(windows.asked, std::vector<std::string>{"automatic download"});
    EXPECT_EQ(windows.maskDuringRun, CPanel::kSqlAutomaticDownload);
    EXPECT_FALSE(windows.modifiedDuringRun);
    EXPECT_EQ(windows.titleDuringRun, CTarvDoc::kUntitled) << "the run starts on the template";
    EXPECT_EQ(theService().GetSetting("Advance", "0011111100", "0"), "1");
    EXPECT_EQ(app.commandBusyMask, 0u);
    EXPECT_EQ(document.GetTitle(), CTarvDoc::kUntitled);
    com.Destroy();
}

// Communications > Port Auto Detection runs the search over the serial
// ports; where none answers, the operator is told.
TEST_F(MainFrameCore, PortAutoDetectionSearchesTheSerialPorts) {
    CComDlg& com = site.test.context().comDlg();
    RoutedSerialPort ports;  // no line behind any device: none opens
    TempFolder devices;
    com.SetSerialPort(&ports);
    com.SetDeviceRoot(devices.path());
    com.Create();
    frame->OnCommand(cmd::kPortAutoDetection);
    EXPECT_EQ(ports.opened, (std::vector<std::string>{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"}));
    EXPECT_EQ(CountShown(site.test.presenter, 33044), 1);
    com.Destroy();
    com.SetSerialPort(nullptr);
}

}  // namespace

// An older model file with fewer tables than the fixed order of the older
// panels: every table once in the tree, and the table commands stay inside.
TEST(MainFrameOlderModel, FewerTablesThanTheFixedOrder) {
    SiteFixture site;
    site.WriteModel("tiny", TinyModel(), 5);
    CTarvDoc& document = site.Open("tiny");
    const int count = document.GetTableCount();
    ASSERT_LT(count, 17);
    site.test.context().app().m_siteHooks.views = nullptr;
    CMainFrame frame(site.test.loop, MainFrameServicesOf(site.test.context()));
    frame.OnInitialUpdate();
    std::vector<int> listed;
    for (const auto& item : frame.TreeView().GetItems()) listed.push_back(item.tableIndex);
    for (int index : document.m_tableOrder) EXPECT_LT(index, count);
    for (int step = 0; step < 2 * count; ++step) {
        frame.OnCommand(cmd::kNextTable);
        EXPECT_LT(document.GetCurrentTableIndex(), count);
    }
    for (int step = 0; step < 2 * count; ++step) {
        frame.OnCommand(cmd::kPreviousTable);
        EXPECT_GE(document.GetCurrentTableIndex(), 0);
    }
    std::sort(listed.begin(), listed.end());
    EXPECT_TRUE(std::adjacent_find(listed.begin(), listed.end()) == listed.end());
}
