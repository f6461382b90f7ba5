#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QWindow>
#include <QPushButton>
#include <QSizeGrip>
#include <QStatusBar>
#include <QToolButton>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "editing/ui/factory_parameters_view.h"
#include "editing/ui/mem_map_view.h"
#include "link/com_dlg.h"
#include "link/dbg_comm_monitor.h"
#include "model/document_lookups.h"
#include "model/field_kind.h"
#include "model/service.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "panel/panel.h"
#include "platform/files.h"
#include "platform/odbc/dialect.h"
#include "registry/app_context.h"
#include "shell/command_ids.h"
#include "shell/main_frame.h"
#include "shell/context_builder.h"
#include "shell/ui/operator_dialogs.h"
#include "shell/ui/main_frame_view.h"
#include "shell/ui/tarv_startup.h"
#include "shell/user.h"
#include "sites/ado_resultset.h"
#include "sites/sql_connection.h"
#include "support/dialog_driver.h"
#include "support/qt_application.h"
#include "support/screenshot.h"
#include "support/temp_folder.h"
#include "template_site.h"

namespace {
// A home folder holding one sample model, as the installed program has.
void BuildHome(const TempFolder& folder) {
    std::string error;
    ASSERT_TRUE(BuildModelIntoHome(std::string(TARV_MODELS_DIR) + "/classic30.model", folder.path(), 0, error))
        << error;
}
// A program whose configuration and home folder lie in the folder.
ContextOptions OptionsIn(const TempFolder& folder) {
    ContextOptions options;
    options.configRoot = folder / "config";
    options.dataRoot = folder / "data";
    options.workingDirectory = folder.path();
    return options;
}
// A start nobody sees (no login; no box runs a loop within it), from a
// home folder built in the folder.
std::unique_ptr<TarvProgram> StartUnseen(const TempFolder& folder) {
    BuildHome(folder);
    return StartTarv(OptionsIn(folder), {.askLogin = false, .headless = true});
}
// Answers the operator maintenance dialog once, adding an operator.
class AddOperatorPrompts : public COperatorPrompts {
public:
    AddOperatorPrompts(std::string name, std::string password, int level)
        : m_name(std::move(name)), m_password(std::move(password)), m_level(level) {}
    bool AskLogin(LoginEntry&) override { return false; }
    bool AskModifyUser(ModifyUserMode, ModifyUserEntry& entry) override {
        entry.userName = m_name;
        entry.password = SecretText(m_password);
        entry.newPassword = SecretText(m_password);
        entry.accessLevel = m_level;
        return true;
    }

private:
    std::string m_name, m_password;
    int m_level;
};
// The start ends after the main window's first paint, with the hidden
// windows made.
[[nodiscard]] bool RunUntilTheStartIsDone(TarvProgram& program) {
    return program.loop.runUntil([&program] { return program.comDlgView != nullptr; }, 5000);
}
}  // namespace

TEST(MainWindow, OpensWithTheApplicationAndSiteTitle) {
    testApplication();
    TempFolder folder;
    BuildHome(folder);
    ContextOptions options = OptionsIn(folder);
    DialogDriver notes({});  // closes the note that no link is set yet
    auto program = StartTarv(options, {.askLogin = false});
    program->mainFrame->show();
    EXPECT_TRUE(program->mainFrame->isVisible());
    EXPECT_EQ(program->mainFrame->windowTitle(), "Keyvane Setwright - Untitled");
    EXPECT_EQ(program->mainFrame->layoutDirection(), Qt::LeftToRight);
}

TEST(MainWindow, HebrewTranslatesTheTitleAndTurnsTheWindow) {
    testApplication();
    TempFolder folder;
    BuildHome(folder);
    folder.write("UI_Hebrew.txt", "57344\t\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D\n");
    ContextOptions options = OptionsIn(folder);
    {
        DialogDriver notes({});  // closes the note that no link is set yet
        auto first = StartTarv(options, {.askLogin = false});
        theService().WriteSetting("Settings", "Language", "Hebrew");
    }
    DialogDriver notes({});  // closes the note that no link is set yet
    auto program = StartTarv(options, {.askLogin = false});
    EXPECT_EQ(program->mainFrame->windowTitle(), QString::fromUtf8("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D - Untitled"));
    EXPECT_EQ(program->mainFrame->layoutDirection(), Qt::RightToLeft);
}

TEST(MainWindow, FirstStartWritesTheLevelsAndTheFirstAccountLogsIn) {
    testApplication();
    TempFolder folder;
    BuildHome(folder);
    ContextOptions options = OptionsIn(folder);
    // The operators lie in the user's data folder, never in the home folder.
    const std::filesystem::path data = folder / "data/Corvell Ltd./Keyvane Setwright";
    {
        DialogDriver driver({TypeLogin("gablern", "tindrelo")});
        auto program = StartTarv(options);
        ASSERT_NE(program, nullptr);
        EXPECT_EQ(theApp().m_user->GetUserName(), "gablern");
        EXPECT_TRUE(std::filesystem::exists(data / "alt.qdb"));
        EXPECT_FALSE(std::filesystem::exists(folder / "alt.qdb"));
    }
    {
        // A wrong password, then giving up, ends the start.
        DialogDriver driver({TypeLogin("gablern", "wrong")});
        EXPECT_EQ(StartTarv(options), nullptr);
    }
    {
        // A levels file that goes missing once operators exist is reported,
        // not quietly written again.
        std::filesystem::remove(data / "alt.qdb");
        platform::writeFileAtomic(data / "tvdatex.qdb", std::string(48, '\x01'));
        DialogDriver driver({});  // the message is closed
        EXPECT_EQ(StartTarv(options), nullptr);
        EXPECT_FALSE(std::filesystem::exists(data / "alt.qdb"));
    }
}

TEST(MainWindow, StartsWithAnUntitledSiteAndEndsWithoutModelFiles) {
    testApplication();
    TempFolder folder;
    ContextOptions options = OptionsIn(folder);
    {
        DialogDriver driver({});  // closes message 33074
        EXPECT_EQ(StartTarv(options, {.askLogin = false}), nullptr);
        EXPECT_EQ(driver.DialogsSeen(), 1);
    }
    BuildHome(folder);
    DialogDriver notes({});  // closes the note that no link is set yet
    auto program = StartTarv(options, {.askLogin = false});
    ASSERT_NE(program, nullptr);
    CTarvDoc* document = theApp().GetDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_NE(document->GetModel(), nullptr);
    EXPECT_GT(document->GetTableCount(), 0);
}

TEST(MainWindow, TheSessionTickRunsOnceTheProgramHasStarted) {
    testApplication();
    TempFolder folder;
    BuildHome(folder);
    ContextOptions options = OptionsIn(folder);
    DialogDriver notes({});  // closes the note that no link is set yet
    auto program = StartTarv(options, {.askLogin = false});
    ASSERT_NE(program, nullptr);
    ASSERT_NE(theApp().theComDlg, nullptr);
    EXPECT_TRUE(theApp().theComDlg->HasWindow());
    // Every tick without a frame sent counts towards the session's time-outs.
    const int before = theApp().theComDlg->tickCount;
    program->loop.runFor(2100);
    EXPECT_GE(theApp().theComDlg->tickCount, before + 2);
}

TEST(MainWindow, EveryLoginReloadsTheSiteTablesFromTheMemoryImage) {
    testApplication();
    TempFolder folder;
    BuildHome(folder);
    ContextOptions options = OptionsIn(folder);
    std::unique_ptr<TarvProgram> program;
    {
        DialogDriver driver({TypeLogin("gablern", "tindrelo")});
        program = StartTarv(options);
    }
    ASSERT_NE(program, nullptr);
    // A cell of the open site that the memory image holds.
    CTarvDoc* document = theApp().GetDocument();
    CTableDef* table = nullptr;
    int column = -1;
    for (int t = 0; t < document->GetTableCount() && column < 0; ++t) {
        table = document->GetTable(t);
        if (table->GetKind() == 47 || table->GetRowCount() == 0) continue;
        for (int c = 0; c < table->GetHeadingCount() && column < 0; ++c)
            if (table->GetFieldAddress(0, c) != 0) column = c;
    }
    ASSERT_GE(column, 0);
    // "Login as a Different User", twice: each reads the cell from the image.
    DialogDriver driver({TypeLogin("gablern", "tindrelo"), TypeLogin("gablern", "tindrelo")});
    ASSERT_EQ(theApp().m_user->Login(), 1);
    const std::string from_image = table->GetValue(0, column);
    ASSERT_TRUE(table->SetValue(0, column, from_image + "-edited"));
    EXPECT_EQ(theApp().m_user->Login(), 1);
    EXPECT_EQ(table->GetValue(0, column), from_image);
}

// The start-up makes the batch manager hidden (after the first paint) and
// installs it as the recorder; its Exit ends recording and gives a fresh untitled site.
TEST(MainWindow, TheBatchManagerIsMadeHiddenAndItsExitEndsRecording) {
    testApplication();
    TempFolder folder;
    BuildHome(folder);
    ContextOptions options = OptionsIn(folder);
    DialogDriver notes({});  // closes the note that no link is set yet
    auto program = StartTarv(options, {.askLogin = false});
    ASSERT_NE(program, nullptr);
    CTarvApp& app = theApp();
    ASSERT_NE(app.m_siteHooks.batchRecorder, nullptr);
    ASSERT_TRUE(RunUntilTheStartIsDone(*program));
    QWidget* window = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == "CBatchManagerDlgView") window = widget;
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isVisible());

    app.commandBusyMask |= CPanel::kBatchRecording;
    ASSERT_TRUE(program->mainFrame->ShowBatchManager(true));
    EXPECT_TRUE(window->isVisible());
    CTarvDoc* document = app.GetDocument();
    document->SetModifiedFlag(true);
    auto* exit = window->findChild<QPushButton*>("exitButton");
    ASSERT_NE(exit, nullptr);
    exit->click();  // no lines: nothing to ask
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(app.commandBusyMask & CPanel::kBatchRecording, 0u);
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(document->GetTitle(), CTarvDoc::kUntitled);
}

// The hidden windows (communications, progress, gateway status, batch
// manager) wait for the main window's first paint, so that the window shows
// sooner; once it has painted they are all there and still hidden. A start
// that cannot make them ends with "Failed to create communnications
// dialog." and status 1, as it did when they were made within it.
TEST(MainWindow, TheHiddenWindowsAreMadeRightAfterTheFirstPaint) {
    testApplication();
    TempFolder folder;
    auto program = StartUnseen(folder);
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(program->mainFrame->isVisible());
    EXPECT_EQ(program->comDlgView, nullptr);
    ASSERT_NE(theApp().m_siteHooks.batchRecorder, nullptr);  // it records from the start
    const auto batch_manager = [] {
        QWidget* found = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == "CBatchManagerDlgView") found = widget;
        return found;
    };
    EXPECT_EQ(batch_manager(), nullptr);

    ASSERT_TRUE(RunUntilTheStartIsDone(*program));
    ASSERT_NE(program->progressDlgView, nullptr);
    ASSERT_NE(program->gatewayStatusView, nullptr);
    ASSERT_NE(batch_manager(), nullptr);
    for (QWidget* window : std::initializer_list<QWidget*>{program->comDlgView.get(), program->progressDlgView.get(),
                                                            program->gatewayStatusView.get(), batch_manager()})
        EXPECT_FALSE(window->isVisible()) << window->objectName().toStdString();
    EXPECT_EQ(program->result.outcome, StartupResult::Outcome::Running);
    SaveScreenshot(*program->mainFrame, "main_window_after_the_start");
}

// The status bar's size grip is shown with the window, before its first
// paint. A later layout of the bar (a pane's text grows) leaves it as it
// is: showing it again after the first paint would make the window
// system's pointer query wait for the window's first picture. The bar still hides it for a maximized
// window and shows it again when the window is restored.
TEST(MainWindow, TheSizeGripIsShownBeforeTheFirstPaintAndNotAgain) {
    testApplication();
    TempFolder folder;
    // Shows of the grip once the main window has painted.
    struct ShowCounter : QObject {
        bool painted = false;
        int shows = 0;
        bool eventFilter(QObject* object, QEvent* event) override {
            if (event->type() == QEvent::Paint && object->isWidgetType() &&
                qobject_cast<CMainFrameView*>(static_cast<QWidget*>(object)->window()))
                painted = true;
            if (painted && event->type() == QEvent::Show && qobject_cast<QSizeGrip*>(object)) ++shows;
            return false;
        }
    } counter;
    qApp->installEventFilter(&counter);
    auto program = StartUnseen(folder);
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(RunUntilTheStartIsDone(*program));
    auto* grip = program->mainFrame->statusBar()->findChild<QSizeGrip*>();
    ASSERT_NE(grip, nullptr);
    EXPECT_TRUE(grip->isVisible());
    auto* message = program->mainFrame->statusBar()->findChild<QLabel*>("messagePane");
    ASSERT_NE(message, nullptr);
    message->setText(QString(80, QLatin1Char('x')));
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(grip->isVisible());
    EXPECT_TRUE(counter.painted);
    EXPECT_EQ(counter.shows, 0);
    program->mainFrame->showMaximized();
    QApplication::processEvents();
    EXPECT_FALSE(grip->isVisible());
    program->mainFrame->showNormal();
    QApplication::processEvents();
    EXPECT_TRUE(grip->isVisible());
    qApp->removeEventFilter(&counter);
}

// The window is laid out as it is first shown, and the first paint finds
// it so: nothing it holds (the status bar, the grid, the tree)
// changes its height after the show and lays the window out again.
TEST(MainWindow, TheFirstShowLaysTheWindowOutInItsFinalSizes) {
    testApplication();
    TempFolder folder;
    auto program = StartUnseen(folder);
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->mainFrame->isVisible());
    std::vector<std::pair<QWidget*, QRect>> shown;
    for (const char* name : {"tableView", "treeView"}) {
        auto* widget = program->mainFrame->findChild<QWidget*>(name);
        ASSERT_NE(widget, nullptr) << name;
        shown.emplace_back(widget, widget->geometry());
    }
    shown.emplace_back(program->mainFrame->statusBar(), program->mainFrame->statusBar()->geometry());

    ASSERT_TRUE(RunUntilTheStartIsDone(*program));
    for (const auto& [widget, geometry] : shown)
        EXPECT_EQ(widget->geometry(), geometry) << widget->objectName().toStdString();
}

TEST(MainWindow, AStartWhoseHiddenWindowsCannotBeMadeEndsWithItsMessage) {
    testApplication();
    // Seen or not; after the first paint, or within the start where the
    // first start of a version searches the ports and needs the windows.
    struct Case {
        bool headless;
        bool searchPorts;
    };
    for (const Case& c : {Case{true, false}, Case{false, false}, Case{true, true}, Case{false, true}}) {
        const bool headless = c.headless;
        SCOPED_TRACE(std::string(headless ? "nobody sees the windows" : "the windows are seen") +
                     (c.searchPorts ? ", the ports searched" : ""));
        TempFolder folder;  // each start is the first of its version
        BuildHome(folder);
        DialogDriver boxes({});  // closes the notes and the message
        auto program = RunTarvStartup(
            OptionsIn(folder),
            {.askLogin = false, .headless = headless, .searchPorts = c.searchPorts, .hiddenWindowsFail = true});
        // The search fails before it touches a port, and the start ends there.
        if (c.searchPorts) {
            EXPECT_EQ(program->result.outcome, StartupResult::Outcome::Ended);
        }
        if (program->result.outcome == StartupResult::Outcome::Running) {
            // Should the end never come, the loop ends with another status.
            QTimer guard;
            guard.setSingleShot(true);
            QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
            guard.start(10000);
            EXPECT_EQ(QApplication::exec(), 1);
        }
        EXPECT_EQ(program->result.outcome, StartupResult::Outcome::Ended);
        EXPECT_EQ(program->result.exitStatus, 1);
        EXPECT_EQ(program->result.message,
                  OneLineMessage(CService::MessageText(StartupSequence::kWindowsNotCreatedTextId)));
        EXPECT_EQ(program->comDlgView, nullptr);
        if (!headless) {
            EXPECT_GE(boxes.DialogsSeen(), 1);
        }
    }
}

// The toolbar's buttons keep their size from the first paint on, and show
// their pictures once the shown window has run its events; a screenshot of
// the window is kept.
TEST(MainWindow, TheToolbarButtonsShowTheirPicturesOnceTheWindowIsShown) {
    testApplication();
    TempFolder folder;
    BuildHome(folder);
    ContextOptions options = OptionsIn(folder);
    DialogDriver notes({});  // closes the note that no link is set yet
    auto program = StartTarv(options, {.askLogin = false});
    ASSERT_NE(program, nullptr);
    std::vector<QToolButton*> buttons;
    for (QToolButton* button : program->mainFrame->findChildren<QToolButton*>())
        if (button->objectName().startsWith("toolbarButton_")) buttons.push_back(button);
    ASSERT_FALSE(buttons.empty());
    std::vector<QSize> first_sizes;
    for (QToolButton* button : buttons) first_sizes.push_back(button->sizeHint());
    program->mainFrame->show();
    for (int pass = 0; pass < 5; ++pass) QApplication::processEvents();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        QToolButton* button = buttons[i];
        EXPECT_EQ(button->sizeHint(), first_sizes[i]) << button->objectName().toStdString();
        // The picture's square, centred above the caption, differs from the
        // button's background.
        const QImage image = button->grab().toImage();
        const QRgb background = image.pixel(0, 0);
        const QRect square((image.width() - 32) / 2, 3, 32, 32);
        int drawn = 0;
        for (int y = square.top(); y <= square.bottom(); ++y)
            for (int x = square.left(); x <= square.right(); ++x)
                if (image.valid(x, y) && image.pixel(x, y) != background) ++drawn;
        EXPECT_GT(drawn, 32) << button->objectName().toStdString();
    }
    SaveScreenshot(*program->mainFrame, "main-window-toolbar");
}

// The traffic monitor's window is made at its first show, not at the start;
// once made it follows the monitor's showing and hiding, and goes with the program.
TEST(MainWindow, TheCommunicationsMonitorWindowIsMadeAtItsFirstShow) {
    testApplication();
    TempFolder folder;
    BuildHome(folder);
    ContextOptions options = OptionsIn(folder);
    DialogDriver notes({});  // closes the note that no link is set yet
    auto program = StartTarv(options, {.askLogin = false});
    ASSERT_NE(program, nullptr);
    const auto monitor_windows = [] {
        std::vector<QWidget*> found;
        for (QWidget* widget : QApplication::allWidgets())
            if (widget->objectName() == "CDbgCommMonitorView") found.push_back(widget);
        return found;
    };
    EXPECT_TRUE(monitor_windows().empty());
    CDbgCommMonitor* monitor = theApp().theCommMonitor;
    ASSERT_NE(monitor, nullptr);
    monitor->SetVisible(true);
    ASSERT_EQ(monitor_windows().size(), 1u);
    QWidget* window = monitor_windows().front();
    EXPECT_TRUE(window->isVisible());
    monitor->SetVisible(false);
    EXPECT_FALSE(window->isVisible());
    monitor->SetVisible(true);
    ASSERT_EQ(monitor_windows().size(), 1u);
    EXPECT_EQ(monitor_windows().front(), window);
    EXPECT_TRUE(window->isVisible());
    monitor->SetVisible(false);
}

// Advanced > Account Data For Download in the program: once a login found
// tasks waiting for the open site's account, the command opens the dialog
// over the program's database, listing them; a screenshot is kept.
TEST(MainWindow, AccountDataForDownloadOpensOverTheProgramsDatabase) {
    testApplication();
    TempFolder folder;
    BuildHome(folder);
    ContextOptions options = OptionsIn(folder);
    // Closes the note that no link is set yet; gone before the command runs.
    auto notes = std::make_unique<DialogDriver>(std::deque<DialogDriver::Step>{});
    auto program = StartTarv(options, {.askLogin = false});
    notes.reset();
    ASSERT_NE(program, nullptr);
    CTarvApp& app = theApp();
    CSQLConnection* connection = app.m_pSQLConnection;
    ASSERT_NE(connection, nullptr);
    // A new embedded database: it is given the program's tables from the
    // home folder's definitions, as the installed program has them.
    std::filesystem::copy(TARV_DB_FOLDER, std::filesystem::path(app.m_strHomeDir) / "db",
                          std::filesystem::copy_options::recursive);
    ASSERT_EQ(connection->Connect("Driver=SQLite3;Database=" + (folder / "sites.db").string() + ";"), 1);
    CTarvDoc& document = *app.GetDocument();
    CTableDef* account = document.GetTableById(TableId::CommSettings);
    ASSERT_NE(account, nullptr);
    account->SetValue(0, document.GetModel()->GetPanelAccountField(account), "1234");
    // The open site's account as the program reads it (with its prefix, if any).
    const std::string account_number = AppContext::current().service().GetAccountNumber();
    ASSERT_NE(account_number.find("1234"), std::string::npos);
    const auto q = [&](const char* name) { return connection->Quote(name); };
    ASSERT_EQ(connection->Execute("INSERT INTO " + q("BatchTask") + " (" + q("Description") + ", " + q("CreateBy") +
                                      ", " + q("Type") + ", " + q("Status") + ") VALUES ('New codes', 'ann', 2, -1)",
                                  {}),
              1);
    CADOResultset rs;
    ASSERT_EQ(connection->OpenResultset(odbc::lastIdentityQuery(connection->GetDialect()), {}, &rs), 1);
    const long long task = rs.GetField(0).GetValue().GetInt();
    rs.Close();
    ASSERT_EQ(connection->Execute("INSERT INTO " + q("BatchAccount") + " (" + q("Account#") + ", " + q("Task#") +
                                      ", " + q("Status") + ", " + q("Performer") + ") VALUES (?, ?, -1, 'NO')",
                                  {account_number, task}),
              1);
    ASSERT_EQ(connection->Execute("INSERT INTO " + q("BatchTaskInformation") + " (" + q("Task#") + ", " +
                                      q("TableName") + ", " + q("Field") + ", " + q("Record") + ", " + q("Data") +
                                      ") VALUES (?, 'Communication', 'Telephone 2', '0', '5551')",
                                  {task}),
              1);
    CPanel& panel = AppContext::current().panel();
    panel.SetSessionFlags(CPanel::kLoggedIn);

    CMainFrame& frame = program->mainFrame->Controller();
    int listed = -1;
    DialogDriver driver({
        [](QDialog* note) { note->accept(); },  // "There is data to Download"
        [&](QDialog* dialog) {
            auto* tasks = dialog->findChild<QTreeWidget*>("taskList");
            listed = tasks ? tasks->topLevelItemCount() : -1;
            if (tasks && listed > 0) tasks->setCurrentItem(tasks->topLevelItem(0));
            dialog->resize(820, 360);
            SaveScreenshot(*dialog, "account_data_from_menu");
            dialog->reject();
        },
    });
    frame.NotePendingDownloadData();
    ASSERT_TRUE(frame.PendingDownloadData());
    frame.OnCommand(cmd::kAccountDataForDownload);
    EXPECT_EQ(listed, 1);
    EXPECT_TRUE(frame.PendingDownloadData()) << "Cancel keeps the mark";
    panel.SetSessionFlags(0);
}

// The untitled site the program starts with is the model's template site, as
// File New gives it later: the template's stored values are kept.
TEST(MainWindow, TheFirstUntitledSiteHoldsTheTemplatesValues) {
    testApplication();
    TempFolder folder;
    BuildHome(folder);
    ContextOptions options = OptionsIn(folder);
    DialogDriver notes({});  // closes the note that no link is set yet
    auto program = StartTarv(options, {.askLogin = false});
    CTarvDoc* document = program->context->app().GetDocument();
    ASSERT_NE(document, nullptr);
    const struct {
        int table;
        const char* column;
        const char* value;
    } kept[] = {{3, "Installer code", "9999"}, {3, "Master code", "1111"}, {1, "Exit delay", "045"}};
    for (const auto& cell : kept) {
        const CTableDef* table = document->GetTableById(cell.table);
        ASSERT_NE(table, nullptr) << cell.table;
        int column = -1;
        ASSERT_TRUE(FindColumnByName(table, column, cell.column)) << cell.column;
        EXPECT_EQ(table->GetValue(0, column), cell.value) << cell.column;
    }
}

// With "Advance" / "FactoryTools" set, an operator of the top level logs in
// with the factory tools: the Debug menu is there, the communications window
// shows, and Memory Map and Factory parameters open their windows. The first
// account gets none of it.
TEST(MainWindow, TheFactoryToolsSwitchOpensTheDebugMenuToTheTopLevel) {
    testApplication();
    TempFolder folder;
    BuildHome(folder);
    ContextOptions options = OptionsIn(folder);
    {
        DialogDriver driver({TypeLogin("gablern", "tindrelo")});  // then closes the notes
        auto program = StartTarv(options);
        ASSERT_NE(program, nullptr);
        theService().WriteSetting(CUser::kFactoryToolsSection, CUser::kFactoryToolsEntry, "1");
        EXPECT_EQ(program->mainFrame->findChild<QMenu*>("menuDebug"), nullptr);
        CUser& user = *theApp().m_user;
        user.SetPrompts(std::make_unique<AddOperatorPrompts>("admin", "s3cret", 0));
        ASSERT_EQ(user.AddUser(), 0);  // the first operator gets the top level
    }
    DialogDriver driver({TypeLogin("admin", "s3cret")});
    auto program = StartTarv(options);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(theApp().GetLoginClass(), 1);
    EXPECT_NE(program->mainFrame->findChild<QMenu*>("menuDebug"), nullptr);
    EXPECT_TRUE(program->context->comDlg().IsVisible());

    const auto memory_map = [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* view = qobject_cast<CMemMapView*>(widget)) return view;
        return static_cast<CMemMapView*>(nullptr);
    };
    ASSERT_NE(memory_map(), nullptr);
    EXPECT_FALSE(memory_map()->isVisible());
    program->mainFrame->MenuAction(cmd::kMemoryMap)->trigger();
    EXPECT_TRUE(memory_map()->isVisible());

    program->mainFrame->MenuAction(cmd::kFactoryParameters)->trigger();
    const auto pages = program->mainFrame->findChildren<CFactoryParametersView*>("factoryParameters");
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages.front()->isVisible());
    SaveScreenshot(*pages.front(), "factory_tools_parameters_from_the_menu");

    // The factory windows belong to the main window: none keeps the program
    // running once the main window has closed.
    program->mainFrame->close();
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible()) continue;
        EXPECT_NE(window->transientParent(), nullptr) << window->title().toStdString();
    }
}
