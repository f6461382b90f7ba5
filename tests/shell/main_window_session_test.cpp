// The main window as an operator uses it, offscreen: open a template site
// through the Sites menu, walk the tree of tables, log in to the simulated
// panel over TCP/IP through the Communications menu, upload, download, read
// the event log, set the panel's clock, log out, choose options and print
// the site report to PDF. Keeps PNGs of the windows when TARV_SCREENSHOT_DIR
// is set.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include <cstdlib>

#include "editing/main_table.h"
#include "link/com_dlg.h"
#include "model/communication_settings.h"
#include "model/grid_model.h"
#include "model/multi_lang.h"
#include "model/service.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "panel/panel.h"
#include "panelsim/simulated_panel.h"
#include "panelsim/tcp_panel_server.h"
#include "platform/files.h"
#include "platform/settings_store.h"
#include "platform/text.h"
#include "registry/link_types.h"
#include "shell/command_ids.h"
#include "shell/main_frame.h"
#include "shell/tarv_view.h"
#include "shell/ui/about_dlg.h"
#include "shell/ui/main_frame_view.h"
#include "shell/ui/main_tool_bar.h"
#include "shell/ui/preview_dlg.h"
#include "shell/ui/site_report_printing.h"
#include "shell/ui/tarv_startup.h"
#include "shell/ui/tarv_view_view.h"
#include "support/dialog_driver.h"
#include "support/qt_application.h"
#include "support/screenshot.h"
#include "support/temp_folder.h"
#include "template_site.h"

namespace {

QString PdfText(const QString& path) {
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    EXPECT_TRUE(reader.waitForFinished(30000));
    return QString::fromUtf8(reader.readAllStandardOutput());
}

class MainWindowSession : public ::testing::Test {
protected:
    void SetUp() override {
        testApplication();
        std::string error;
        for (const char* stem : {"classic30", "harbour64"})
            ASSERT_TRUE(
                BuildModelIntoHome(std::string(TARV_MODELS_DIR) + "/" + stem + ".model", folder.path(), 0, error))
                << error;
        ContextOptions options;
        options.configRoot = folder / "config";
        options.dataRoot = folder / "data";
        options.workingDirectory = folder.path();
        DialogDriver login({TypeLogin("gablern", "tindrelo")});
        program = StartTarv(options);
        ASSERT_NE(program, nullptr);
        view().resize(1100, 720);
        view().show();
    }

    CMainFrameView& view() { return *program->mainFrame; }
    CPanel& session() { return program->context->panel(); }
    // Runs a menu command as the operator would: the menu opens (its
    // states are asked), then the item is chosen.
    void Choose(int command_id) {
        QAction* action = view().MenuAction(command_id);
        ASSERT_NE(action, nullptr) << command_id;
        view().UpdateCommands();
        ASSERT_TRUE(action->isEnabled()) << command_id;
        action->trigger();
    }
    bool WaitWhileFlags(std::uint32_t bits) {
        return program->loop.runUntil([&] { return (session().GetSessionFlags() & bits) == 0; }, 60000);
    }
    // Every dialog that comes up: a site to open is chosen, boxes are
    // answered OK and their texts kept, the time dialog is sent.
    DialogDriver::Step Answer() {
        return [this](QDialog* dialog) {
            if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
                files->selectFile(QString::fromStdString(siteToOpen));
                dialog->accept();
            } else if (QString(dialog->metaObject()->className()) == "COptionsDlgView") {
                ChooseOptions(*dialog);
            } else if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                shown.push_back(box->text().toStdString());
                box->accept();
            } else {
                dialog->accept();
            }
        };
    }
    // As Answer, but a box with OK is answered with it (a question goes on).
    DialogDriver::Step AnswerOk() {
        return [this](QDialog* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            QAbstractButton* ok = box ? box->button(QMessageBox::Ok) : nullptr;
            if (!ok) return Answer()(dialog);
            shown.push_back(box->text().toStdString());
            ok->click();
        };
    }
    // On the options sheet: the first table of the Reports page is chosen
    // for the report, and the Data page's "Auto Send" is turned on.
    void ChooseOptions(QDialog& sheet) {
        SaveScreenshot(sheet, "options-sheet");
        auto* pages = sheet.findChild<QTabWidget*>("pages");
        ASSERT_NE(pages, nullptr);
        for (int i = 0; i < pages->count(); ++i)
            if (pages->tabText(i) == "Reports") pages->setCurrentIndex(i);
        auto* first_report = sheet.findChild<QCheckBox*>("report0");
        ASSERT_NE(first_report, nullptr);
        ASSERT_FALSE(first_report->isChecked());
        first_report->click();
        reportedTable = first_report->text().toStdString();
        QApplication::processEvents();  // the page's layout settles
        SaveScreenshot(sheet, "options-sheet-reports");
        for (int i = 0; i < pages->count(); ++i)
            if (pages->tabText(i) == "Data") pages->setCurrentIndex(i);
        auto* auto_send = sheet.findChild<QCheckBox*>("autoSend");
        ASSERT_NE(auto_send, nullptr);
        auto_send->click();
        sheet.findChild<QPushButton*>("okButton")->click();
    }
    void SelectTableInTree(int table_index) {
        ASSERT_GE(table_index, 0);
        const int item = program->frame->TreeView().FindItemOfTable(table_index);
        ASSERT_GE(item, 0);
        view().TreeView()->Tree()->setCurrentItem(view().TreeView()->ItemAt(item));
        ASSERT_EQ(program->context->app().GetDocument()->GetCurrentTableIndex(), table_index);
    }
    // The simulated panel on loopback, and the link and download code as
    // the options store them.
    void ConnectTo(panelsim::SimulatedPanel& panel, std::unique_ptr<panelsim::TcpPanelServer>& server) {
        CTarvApp& app = program->context->app();
        CService& service = program->context->service();
        server = std::make_unique<panelsim::TcpPanelServer>(program->loop, panel);
        std::string error;
        ASSERT_TRUE(server->listen("127.0.0.1", 0, &error)) << error;
        service.WriteSetting(comm_settings::WorkingModeSection(app.m_nInstance), "Mode", "10");
        service.WriteSetting(comm_settings::ModeSection(TcpIp, app.m_nInstance), "Remote IP", "127.0.0.1");
        service.WriteSetting(comm_settings::ModeSection(TcpIp, app.m_nInstance), "Remote Port",
                             std::to_string(server->port()));
        ASSERT_TRUE(service.WriteProtectedSetting("Settings", "DownloadCode", "5555"));
    }
    // The texts of a grid column, row by row.
    std::vector<std::string> GridColumn(int col) {
        const GridModel& grid = program->frame->TableView().Grid();
        std::vector<std::string> texts;
        for (int row = 1; row < grid.Rows(); ++row) texts.push_back(grid.TextMatrix(row, col));
        return texts;
    }
    // Waits until no command of the panel is running.
    bool WaitIdle() {
        CTarvApp& app = program->context->app();
        return program->loop.runUntil([&] { return app.commandBusyMask == 0; }, 10000);
    }
    // Sites > Open: the newer sample's template site.
    void OpenNewerSample() {
        siteToOpen = (folder / "template" / "Harbour64.tvx").string();
        Choose(cmd::kOpenSite);
    }
    // Answers the keypad window: notes whether its first reading enabled
    // arming, then closes it with OK once it may.
    void AnswerKeypad(QDialog& dialog, bool& arms) {
        auto* away = dialog.findChild<QPushButton*>("awayButton");
        arms = away && program->loop.runUntil([&] { return away->isEnabled(); }, 10000);
        auto* ok = dialog.findChild<QPushButton*>("okButton");
        program->loop.runUntil([&] { return ok && ok->isEnabled(); }, 10000);
        if (ok) ok->click();
        if (dialog.isVisible()) dialog.reject();
    }
    bool WasShown(const std::string& text) const {
        for (const std::string& s : shown)
            if (s.find(text) != std::string::npos) return true;
        return false;
    }

    TempFolder folder;
    std::unique_ptr<TarvProgram> program;
    std::string siteToOpen;
    std::string reportedTable;
    std::vector<std::string> shown;
};

TEST_F(MainWindowSession, OpensASiteLogsInTransfersAndLogsOut) {
    CTarvApp& app = program->context->app();
    CService& service = program->context->service();
    // The panel on loopback, and the link and code as the options store them.
    panelsim::SimulatedPanel panel(program->loop, *panelsim::PanelConfig::preset("classic30"));
    for (int i = 0; i < 4; ++i) panel.logEvent(static_cast<std::uint8_t>(i + 1), 'B');
    panelsim::TcpPanelServer server(program->loop, panel);
    std::string error;
    ASSERT_TRUE(server.listen("127.0.0.1", 0, &error)) << error;
    service.WriteSetting(comm_settings::WorkingModeSection(app.m_nInstance), "Mode", "10");
    service.WriteSetting(comm_settings::ModeSection(TcpIp, app.m_nInstance), "Remote IP", "127.0.0.1");
    service.WriteSetting(comm_settings::ModeSection(TcpIp, app.m_nInstance), "Remote Port",
                         std::to_string(server.port()));
    ASSERT_TRUE(service.WriteProtectedSetting("Settings", "DownloadCode", "5555"));

    std::deque<DialogDriver::Step> steps;
    for (int i = 0; i < 12; ++i) steps.push_back(Answer());
    DialogDriver driver(std::move(steps));

    // Sites > Open: the older model's template site.
    CTarvDoc& document = *app.GetDocument();
    siteToOpen = (folder / "template" / document.GetModel()->templateFileName).string();
    Choose(cmd::kOpenSite);
    EXPECT_EQ(document.GetPathName(), siteToOpen);
    EXPECT_EQ(view().ToolBar()->Button(cmd::kLoginLogout)->text().trimmed(), "Login");

    // Every item of the tree, one after the other: a table becomes current
    // with its name in the status bar; a group without memory leaves the
    // current table as it was.
    const std::vector<CTarvView::Item>& items = program->frame->TreeView().GetItems();
    ASSERT_GT(items.size(), 5u);
    int groups = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const int before = document.GetCurrentTableIndex();
        view().TreeView()->Tree()->setCurrentItem(view().TreeView()->ItemAt(static_cast<int>(i)));
        const bool group = document.GetTable(items[i].tableIndex)->GetFlags() == 0;
        groups += group ? 1 : 0;
        EXPECT_EQ(document.GetCurrentTableIndex(), group ? before : items[i].tableIndex) << items[i].text;
        EXPECT_EQ(view().StatusPane(6)->text().toStdString(),
                  document.GetTable(document.GetCurrentTableIndex())->GetName());
    }
    EXPECT_GT(groups, 0);
    EXPECT_FALSE(document.IsModified());

    // Communications > Login.
    Choose(cmd::kLoginLogout);
    ASSERT_EQ(session().GetSessionFlags(), CPanel::kLoggedIn);
    EXPECT_EQ(program->context->comDlg().connectionState, kTcpIpConnected);
    view().UpdateCommands();
    EXPECT_EQ(view().MenuAction(cmd::kLoginLogout)->text(), "Logout");
    EXPECT_EQ(view().ToolBar()->Button(cmd::kLoginLogout)->text(), "Logout");
    // Sites are not switched in a session.
    EXPECT_FALSE(view().MenuAction(cmd::kOpenSite)->isEnabled());

    // The login showed the zones; the operator goes back to the timers.
    SelectTableInTree(document.GetTableIndexById(1));

    // Communications > Upload: the panel's memory comes into the site.
    panel.memory().poke(0x300, std::vector<std::uint8_t>{0x12, 0x34});
    const bool screenshots = std::getenv("TARV_SCREENSHOT_DIR") != nullptr;
    // The communications window lists frames only while it is shown.
    if (screenshots) program->comDlgView->show();
    Choose(cmd::kUpload);
    if (screenshots) {
        // The link's two windows half-way through the upload.
        program->loop.runFor(60);
        SaveScreenshot(*program->comDlgView, "communications-during-upload");
        SaveScreenshot(*program->progressDlgView, "progress-during-upload");
    }
    ASSERT_TRUE(WaitWhileFlags(CPanel::kWholeUpload | CPanel::kListUpload));
    EXPECT_TRUE(WasShown("Upload finished successfully."));
    EXPECT_EQ(session().ImageByte(0x300), 0x12);
    EXPECT_TRUE(session().IsUploaded());

    // Communications > Download: a changed image goes back.
    session().Image().Write(0x301, {0x56});
    Choose(cmd::kDownload);
    ASSERT_TRUE(WaitWhileFlags(CPanel::kBlockDownload | CPanel::kListDownload));
    EXPECT_TRUE(WasShown("Download finished successfully."));
    EXPECT_EQ(panel.memory().read(0x301, 1)[0], 0x56);

    // The event log: its table chosen in the tree, then Upload Table.
    const int log_index = document.GetTableIndexById(7);
    SelectTableInTree(log_index);
    Choose(cmd::kUploadTable);
    ASSERT_TRUE(WaitWhileFlags(CPanel::kListUpload));
    std::vector<std::string> events;
    EXPECT_GE(session().DecodeEventLog(events), 4);
    EXPECT_GT(program->frame->TableView().Grid().Rows(), 1);
    SaveScreenshot(view(), "main-window-event-log");

    // Communications > Change System Time and Date: sent as the dialog shows it.
    Choose(cmd::kChangeSystemTime);
    program->loop.runFor(300);
    EXPECT_EQ(panel.memory().read(249, 5),
              session().Image().Read(249, 5));

    // Communications > Logout ends the TCP/IP session.
    Choose(cmd::kLoginLogout);
    EXPECT_EQ(session().GetSessionFlags(), 0u);
    EXPECT_EQ(program->context->comDlg().connectionState, kClosed);
    program->loop.runUntil([&] { return !server.connected(); }, 2000);
    EXPECT_FALSE(server.connected());
    view().UpdateCommands();
    EXPECT_EQ(view().MenuAction(cmd::kLoginLogout)->text(), "Login");

    // View > Options: what was chosen is in the operator's profile.
    Choose(cmd::kOptions);
    ASSERT_FALSE(reportedTable.empty());
    const auto profile = platform::readFile(app.GetProfile()->path());
    ASSERT_TRUE(profile.has_value());
    EXPECT_NE(profile->find("Auto Send=1"), std::string::npos) << *profile;
    EXPECT_EQ(service.GetSetting("Settings", "Auto Send", ""), "1");
    EXPECT_NE(profile->find("[Report]"), std::string::npos) << *profile;

    // Sites > Print, to a PDF file: the chosen table and the uploaded site.
    const std::string pdf = (folder / "site-report.pdf").string();
    QPrinter& printer = view().Printing().GetPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    const bool modified = document.IsModified();
    Choose(cmd::kPrint);
    EXPECT_EQ(document.IsModified(), modified);
    const QString text = PdfText(QString::fromStdString(pdf));
    EXPECT_TRUE(text.contains(QString::fromStdString("Table: " + reportedTable))) << text.toStdString();
    EXPECT_TRUE(text.contains("Page 1")) << text.toStdString();
}

// After the login the zones table shows (the profile's "UploadOnLogin", on
// by default), read without a box that nobody asked for, and the whole
// upload is offered at once: a site that knows no enrolled zone yet is
// exactly the one that needs it.
TEST_F(MainWindowSession, AfterLoginTheZonesShowAndUploadIsOffered) {
    panelsim::SimulatedPanel panel(program->loop, *panelsim::PanelConfig::preset("classic30"));
    std::unique_ptr<panelsim::TcpPanelServer> server;
    ConnectTo(panel, server);
    std::deque<DialogDriver::Step> steps;
    for (int i = 0; i < 6; ++i) steps.push_back(Answer());
    DialogDriver driver(std::move(steps));
    CTarvDoc& document = *program->context->app().GetDocument();
    SelectTableInTree(document.GetTableIndexById(1));

    Choose(cmd::kLoginLogout);
    ASSERT_EQ(session().GetSessionFlags(), CPanel::kLoggedIn);
    EXPECT_EQ(document.GetTable(document.GetCurrentTableIndex())->GetId(), 13);
    EXPECT_EQ(view().StatusPane(6)->text().toStdString(), document.GetTableById(13)->GetName());
    EXPECT_TRUE(shown.empty()) << shown.front();
    view().UpdateCommands();
    EXPECT_TRUE(view().MenuAction(cmd::kUpload)->isEnabled());
    EXPECT_TRUE(view().ToolBar()->Button(cmd::kUpload)->isEnabled());
    EXPECT_TRUE(view().MenuAction(cmd::kKeypilot)->isEnabled());  // the older sample has a keypad too
    Choose(cmd::kUpload);
    ASSERT_TRUE(WaitWhileFlags(CPanel::kWholeUpload | CPanel::kListUpload));
    EXPECT_TRUE(WasShown("Upload finished successfully."));
    Choose(cmd::kLoginLogout);
}

// The newer sample's tools as an installer reaches them, logged in to its
// panel: a siren's Settings cell shows the siren's record, a device's
// Schedule cell its weekly timetable, and Advanced > Keypilot opens the
// keypad ready to arm.
TEST_F(MainWindowSession, TheNewerSampleReachesTheZoneRecordTheTimetableAndTheKeypad) {
    panelsim::SimulatedPanel panel(program->loop, *panelsim::PanelConfig::preset("harbour64"));
    std::unique_ptr<panelsim::TcpPanelServer> server;
    ConnectTo(panel, server);
    std::vector<std::string> windows;
    std::string first_slot;
    bool keypadArms = false;
    std::deque<DialogDriver::Step> steps;
    steps.push_back(Answer());  // the site to open
    for (int i = 0; i < 6; ++i)
        steps.push_back([&](QDialog* dialog) {
            const std::string name = dialog->metaObject()->className();
            if (name == "CKeypilotDlgView") {
                // The first reading of a ready panel enables arming.
                AnswerKeypad(*dialog, keypadArms);
                return;
            }
            if (name == "ZoneRecordView" || name == "CSchedulerView") {
                windows.push_back(name);
                if (auto* grid = dialog->findChild<QTableWidget*>("scheduleGrid"); grid && grid->item(0, 0))
                    first_slot = grid->item(0, 0)->text().toStdString();
                dialog->accept();
                return;
            }
            Answer()(dialog);
        });
    DialogDriver driver(std::move(steps));
    CTarvDoc& document = *program->context->app().GetDocument();
    OpenNewerSample();
    ASSERT_EQ(document.GetModel()->name, "Tarvos Harbour PS64");

    Choose(cmd::kLoginLogout);
    ASSERT_EQ(session().GetSessionFlags(), CPanel::kLoggedIn);
    view().UpdateCommands();
    EXPECT_TRUE(view().MenuAction(cmd::kKeypilot)->isEnabled());

    CMainTable& grid = program->frame->TableView();
    auto grid_col = [&](int table_id, const char* title) {
        const CTableDef& table = *document.GetTableById(table_id);
        for (int col = 0; col < grid.Grid().Cols(); ++col)
            if (grid.Grid().TextMatrix(0, col).find(title) == 0) return col;
        ADD_FAILURE() << table.GetName() << " shows no " << title;
        return 0;
    };
    // The panel's siren 1 is enrolled.
    SelectTableInTree(document.GetTableIndexById(17));
    grid.OnGridClick(1, grid_col(17, "Settings"));
    SelectTableInTree(document.GetTableIndexById(11));
    grid.OnGridClick(1, grid_col(11, "Schedule"));
    EXPECT_EQ(windows, (std::vector<std::string>{"ZoneRecordView", "CSchedulerView"}));
    // The site's own timetable: a new site has no time set.
    EXPECT_EQ(first_slot, "--:--");
    // The siren's light goes out once the record has closed.
    ASSERT_TRUE(WaitIdle());
    // The panel's clock, in the status table's Time cell, is the keypad's
    // display line that enables arming after its first reading.
    Choose(cmd::kKeypilot);
    EXPECT_TRUE(keypadArms);
    ASSERT_TRUE(WaitIdle());
    // The keypad's reading emptied the list of enrolled devices: the list
    // comes back, and the siren's record opens again.
    EXPECT_TRUE(session().IsDeviceEnrolled(2, 0));
    SelectTableInTree(document.GetTableIndexById(17));
    grid.OnGridClick(1, grid_col(17, "Settings"));
    EXPECT_EQ(windows, (std::vector<std::string>{"ZoneRecordView", "CSchedulerView", "ZoneRecordView"}));
    ASSERT_TRUE(WaitIdle());
    Choose(cmd::kLoginLogout);
}

// The keypad tags its frames with the frame tag of the communication
// settings: once that table came from the newer sample, the keypad still
// gets its first reading (the simulated panel kept 0 there while it answered
// only its own tag, so the keypad waited until the session ended).
TEST_F(MainWindowSession, TheNewerSamplesKeypadAnswersAfterItsCommunicationSettingsAreUploaded) {
    panelsim::SimulatedPanel panel(program->loop, *panelsim::PanelConfig::preset("harbour64"));
    std::unique_ptr<panelsim::TcpPanelServer> server;
    ConnectTo(panel, server);
    bool keypadArms = false;
    std::deque<DialogDriver::Step> steps;
    for (int i = 0; i < 6; ++i)
        steps.push_back([&](QDialog* dialog) {
            if (std::string(dialog->metaObject()->className()) == "CKeypilotDlgView") {
                AnswerKeypad(*dialog, keypadArms);
                return;
            }
            Answer()(dialog);
        });
    DialogDriver driver(std::move(steps));
    CTarvDoc& document = *program->context->app().GetDocument();
    OpenNewerSample();
    Choose(cmd::kLoginLogout);
    ASSERT_EQ(session().GetSessionFlags(), CPanel::kLoggedIn);
    SelectTableInTree(document.GetTableIndexById(4));
    Choose(cmd::kUploadTable);
    ASSERT_TRUE(WaitWhileFlags(CPanel::kListUpload | CPanel::kWaitingReply));
    EXPECT_EQ(session().GetSessionFlags(), CPanel::kLoggedIn);
    Choose(cmd::kKeypilot);
    EXPECT_TRUE(keypadArms);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(session().GetSessionFlags(), CPanel::kLoggedIn);
    Choose(cmd::kLoginLogout);
}

// The newer sample's devices as Upload Table shows them, and its sirens' Add/
// Delete cell: in a session it opens the device action dialog, for an
// empty slot as for the enrolled siren.
TEST_F(MainWindowSession, TheNewerSampleShowsItsDevicesAndOpensTheDeviceActions) {
    panelsim::SimulatedPanel panel(program->loop, *panelsim::PanelConfig::preset("harbour64"));
    std::unique_ptr<panelsim::TcpPanelServer> server;
    ConnectTo(panel, server);
    std::vector<std::string> captions;
    std::deque<DialogDriver::Step> steps;
    steps.push_back(Answer());  // the site to open
    for (int i = 0; i < 6; ++i)
        steps.push_back([&](QDialog* dialog) {
            if (QString(dialog->metaObject()->className()) == "ActionOnNewDeviceDlgView") {
                captions.push_back(dialog->windowTitle().toStdString());
                SaveScreenshot(*dialog, "device-action-from-sirens");
                dialog->reject();
                return;
            }
            // Each table's upload ends without the signal strengths.
            if (auto* box = qobject_cast<QMessageBox*>(dialog); box && box->button(QMessageBox::Cancel)) {
                shown.push_back(box->text().toStdString());
                box->button(QMessageBox::Cancel)->click();
                return;
            }
            Answer()(dialog);
        });
    DialogDriver driver(std::move(steps));
    CTarvDoc& document = *program->context->app().GetDocument();
    OpenNewerSample();
    Choose(cmd::kLoginLogout);
    ASSERT_EQ(session().GetSessionFlags(), CPanel::kLoggedIn);
    for (int table_id : {17, 19}) {
        SelectTableInTree(document.GetTableIndexById(table_id));
        Choose(cmd::kUploadTable);
        ASSERT_TRUE(WaitWhileFlags(CPanel::kListUpload));
        ASSERT_TRUE(WaitIdle());
    }
    EXPECT_TRUE(WasShown("Upload finished successfully"));

    CMainTable& grid = program->frame->TableView();
    auto grid_col = [&](const char* title) {
        for (int col = 0; col < grid.Grid().Cols(); ++col)
            if (grid.Grid().TextMatrix(0, col).find(title) == 0) return col;
        ADD_FAILURE() << "no " << title;
        return 0;
    };
    // Siren 1 (indoor) and keypad 1 (LCD) are enrolled, as the panel's
    // enrollment side says; the slots after them are empty.
    SelectTableInTree(document.GetTableIndexById(17));
    EXPECT_EQ(GridColumn(grid_col("Enrolled")),
              (std::vector<std::string>{"Enrolled", "Unregistered", "Unregistered", "Unregistered"}));
    EXPECT_EQ(GridColumn(grid_col("Sub Type")), (std::vector<std::string>{"Siren Indoor", "", "", ""}));
    SaveScreenshot(view(), "newer-sample-sirens-after-upload");
    SelectTableInTree(document.GetTableIndexById(19));
    EXPECT_EQ(GridColumn(grid_col("Enrolled"))[0], "Enrolled");
    EXPECT_EQ(GridColumn(grid_col("Sub Type"))[0], "LCD Keypad");

    SelectTableInTree(document.GetTableIndexById(17));
    ASSERT_TRUE(WaitIdle());
    grid.OnGridClick(2, grid_col("Add/Delete"));
    ASSERT_TRUE(WaitIdle());
    grid.OnGridClick(1, grid_col("Add/Delete"));
    EXPECT_EQ(captions, (std::vector<std::string>{"Device # 02", "Device # 01"}));
    ASSERT_TRUE(WaitIdle());
    Choose(cmd::kLoginLogout);
}

// A panel whose site holds no download code and with none in the options
// (the newer sample's account table has no code column): Login says where
// the code goes instead of doing nothing.
TEST_F(MainWindowSession, LoginWithoutADownloadCodeSaysWhereToEnterIt) {
    panelsim::SimulatedPanel panel(program->loop, *panelsim::PanelConfig::preset("harbour64"));
    std::unique_ptr<panelsim::TcpPanelServer> server;
    ConnectTo(panel, server);
    ASSERT_TRUE(program->context->service().WriteProtectedSetting("Settings", "DownloadCode", ""));
    std::deque<DialogDriver::Step> steps;
    for (int i = 0; i < 3; ++i)
        steps.push_back([this](QDialog* dialog) {
            if (qobject_cast<QMessageBox*>(dialog)) SaveScreenshot(*dialog, "login-without-download-code");
            Answer()(dialog);
        });
    DialogDriver driver(std::move(steps));
    CTarvDoc& document = *program->context->app().GetDocument();
    OpenNewerSample();
    ASSERT_EQ(document.GetModel()->name, "Tarvos Harbour PS64");

    Choose(cmd::kLoginLogout);
    EXPECT_EQ(session().GetSessionFlags(), 0u);
    EXPECT_EQ(program->context->comDlg().connectionState, kClosed);
    EXPECT_TRUE(WasShown("There is no download code to log in with")) << (shown.empty() ? "" : shown.front());
    EXPECT_TRUE(WasShown("\"Download Code\""));
}

// The event log has one order, newest on top, after the whole upload and
// after Upload Table of the log alike.
TEST_F(MainWindowSession, TheEventLogKeepsOneOrder) {
    panelsim::SimulatedPanel panel(program->loop, *panelsim::PanelConfig::preset("classic30"));
    for (int source = 1; source <= 20; ++source) panel.logEvent(static_cast<std::uint8_t>(source), 'B');
    std::unique_ptr<panelsim::TcpPanelServer> server;
    ConnectTo(panel, server);
    std::deque<DialogDriver::Step> steps;
    for (int i = 0; i < 6; ++i) steps.push_back(Answer());
    DialogDriver driver(std::move(steps));
    CTarvDoc& document = *program->context->app().GetDocument();

    Choose(cmd::kLoginLogout);
    ASSERT_EQ(session().GetSessionFlags(), CPanel::kLoggedIn);
    Choose(cmd::kUpload);
    ASSERT_TRUE(WaitWhileFlags(CPanel::kWholeUpload | CPanel::kListUpload));
    SelectTableInTree(document.GetTableIndexById(7));
    const int source_column = 1;  // after the record number
    std::vector<std::string> newest_first;
    for (int source = 20; source >= 1; --source) newest_first.push_back(platform::format("%03d", source));
    EXPECT_EQ(GridColumn(source_column), newest_first);

    Choose(cmd::kUploadTable);
    ASSERT_TRUE(WaitWhileFlags(CPanel::kListUpload));
    program->loop.runFor(50);  // the refreshes the reading posted
    EXPECT_EQ(GridColumn(source_column), newest_first);
    SaveScreenshot(view(), "main-window-event-log-order");
    Choose(cmd::kLoginLogout);
}

// A completed download leaves nothing "changed without being fully
// downloaded": opening another site afterwards does not warn.
TEST_F(MainWindowSession, ACompletedDownloadLeavesNoChangeBehind) {
    panelsim::SimulatedPanel panel(program->loop, *panelsim::PanelConfig::preset("classic30"));
    std::unique_ptr<panelsim::TcpPanelServer> server;
    ConnectTo(panel, server);
    std::deque<DialogDriver::Step> steps;
    for (int i = 0; i < 8; ++i) steps.push_back(AnswerOk());
    DialogDriver driver(std::move(steps));
    CTarvDoc& document = *program->context->app().GetDocument();
    siteToOpen = (folder / "template" / document.GetModel()->templateFileName).string();

    // A value changed offline is not in the panel yet.
    CTableDef& timers = *document.GetTableById(1);
    timers.SetValue(0, 0, "045");
    session().SetCellValue(&timers, 0, 0, false);
    ASSERT_TRUE(session().IsChangedNotDownloaded());

    Choose(cmd::kLoginLogout);
    ASSERT_EQ(session().GetSessionFlags(), CPanel::kLoggedIn);
    Choose(cmd::kDownload);
    ASSERT_TRUE(WaitWhileFlags(CPanel::kBlockDownload | CPanel::kListDownload));
    ASSERT_TRUE(WasShown("Download finished successfully."));
    EXPECT_EQ(panel.memory().read(timers.GetFieldAddress(0, 0), 1)[0], 45);
    EXPECT_FALSE(session().IsChangedNotDownloaded());
    Choose(cmd::kLoginLogout);

    shown.clear();
    Choose(cmd::kOpenSite);
    EXPECT_FALSE(WasShown("changed without being fully downloaded"));
    EXPECT_EQ(document.GetPathName(), siteToOpen);
}

// The title names the open site: the main window as an installer sees it
// with a customer's site open.
TEST_F(MainWindowSession, TheTitleNamesTheOpenSite) {
    CTarvDoc& document = *program->context->app().GetDocument();
    EXPECT_EQ(view().windowTitle(), "Keyvane Setwright - Untitled");
    const std::string shop = (folder / "shop1.tvx").string();
    document.GetTableById(0)->SetValue(0, 1, "Corner Shop");
    ASSERT_TRUE(program->frame->SaveSiteAs(shop));
    document.NewFromTemplate();
    DialogDriver driver({Answer()});
    siteToOpen = shop;
    Choose(cmd::kOpenSite);
    ASSERT_EQ(document.GetPathName(), shop);
    EXPECT_EQ(view().windowTitle(), "Keyvane Setwright - shop1.tvx");
    SelectTableInTree(document.GetTableIndexById(13));
    QApplication::processEvents();
    SaveScreenshot(view(), "main-window-site-open");
}

TEST_F(MainWindowSession, ShowsTheSiteInItsPanesAndBars) {
    CTarvDoc& document = *program->context->app().GetDocument();
    // The tree on the left, the grid on the right, both with the site.
    EXPECT_EQ(view().Splitter()->count(), 2);
    EXPECT_EQ(view().Splitter()->widget(0), static_cast<QWidget*>(view().TreeView()));
    EXPECT_GT(view().TreeView()->Tree()->topLevelItemCount(), 0);
    EXPECT_TRUE(program->frame->HasTableGrid());
    EXPECT_EQ(program->context->app().m_pMainTable, &program->frame->TableView());
    // Eight panes; the table's name and the session icon are shown.
    ASSERT_NE(view().StatusPane(7), nullptr);
    EXPECT_EQ(view().StatusPane(6)->text().toStdString(),
              document.GetTable(document.GetCurrentTableIndex())->GetName());
    // The toolbar's buttons in their order, and the next table follows.
    EXPECT_EQ(view().ToolBar()->Buttons().size(), 16u);
    const int before = document.GetCurrentTableIndex();
    view().ToolBar()->Button(cmd::kNextTable)->trigger();
    EXPECT_NE(document.GetCurrentTableIndex(), before);
    EXPECT_EQ(view().StatusPane(6)->text().toStdString(),
              document.GetTable(document.GetCurrentTableIndex())->GetName());
    SaveScreenshot(view(), "main-window");

    // Print Preview shows the report and changes nothing in the site.
    program->context->panel().ClearSiteChanged();
    const int current = document.GetCurrentTableIndex();
    const std::vector<std::uint8_t> image = program->context->panel().Image().Read(0, 0x1000);
    Choose(cmd::kPrintPreview);
    bool preview_shown = false;
    for (QWidget* window : QApplication::topLevelWidgets())
        preview_shown |= window->isVisible() && QString(window->metaObject()->className()) == "CPreviewDlg";
    EXPECT_TRUE(preview_shown);
    // With the options as they come no table is chosen: the window says so
    // and where to choose them, not a blank page.
    CPreviewDlg* preview = view().Printing().GetPreviewDlg();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetPageCount(), 0);
    EXPECT_TRUE(preview->IsShowingEmptyHint());
    auto* hint = preview->findChild<QLabel*>("emptyReportHint");
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->text().contains("No tables are chosen for the report")) << hint->text().toStdString();
    EXPECT_TRUE(hint->text().contains("Reports page of View > Options")) << hint->text().toStdString();
    QApplication::processEvents();
    SaveScreenshot(*preview, "print-preview-no-tables");
    preview->close();
    EXPECT_FALSE(document.IsModified());
    EXPECT_FALSE(program->context->panel().IsSiteChanged());
    EXPECT_EQ(document.GetCurrentTableIndex(), current);
    EXPECT_EQ(program->context->panel().Image().Read(0, 0x1000),
              image);
}

// The About box over an open site: the running model and the custom text of
// the settings; its logo opens the settings' link and the box stays open.
// Help > About shows it.
TEST_F(MainWindowSession, TheAboutBoxNamesTheRunningModelAndItsLogoOpensTheLink) {
    std::string shown_by_menu;
    {
        DialogDriver driver({[&](QDialog* dialog) {
            shown_by_menu = dialog->metaObject()->className();
            dialog->reject();
        }});
        Choose(cmd::kAbout);
    }
    EXPECT_EQ(shown_by_menu, "CAboutDlg");

    CService& service = program->context->service();
    service.WriteSetting("Settings", "AboutCustomText", "Installed by North Alarms");
    service.WriteSetting("Settings", "Link", "https://north-alarms.example/support");
    std::vector<std::string> opened;
    CAboutDlg box(program->context->multiLang(), service, program->context->app().GetDocument()->GetModel(), &view(),
                  [&](const std::string& address) { opened.push_back(address); });
    box.show();
    const auto text_of = [&](const char* name) {
        auto* label = box.findChild<QLabel*>(name);
        return label ? label->text().toStdString() : std::string("<missing>");
    };
    EXPECT_NE(text_of("runningText").find("0."), std::string::npos) << text_of("runningText");
    EXPECT_EQ(text_of("customText"), "Installed by North Alarms");
    auto* logo = box.findChild<QLabel*>("logoLink");
    ASSERT_NE(logo, nullptr);
    box.OnLinkClicked();
    EXPECT_EQ(opened, std::vector<std::string>{"https://north-alarms.example/support"});
    EXPECT_TRUE(box.isVisible());
    SaveScreenshot(box, "about-box");
}

}  // namespace
