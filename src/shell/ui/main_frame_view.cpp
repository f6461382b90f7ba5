/*
 * Builds the main window around a controller and carries traffic both ways. Menu and tool bar
 * actions go through RunCommand to the controller, which calls back into the window's Run, Show
 * and Choose methods to open dialogs. The list of menu actions is shared: the menu builder fills
 * it, UpdateCommands walks it to set states and texts, and the recent files code replaces part of
 * it. Status changes and close requests arrive as controller signals, while command states are
 * refreshed by a timer, on menu opening and after commands.
 */
#include "shell/ui/main_frame_view.h"

#include "shell/ui/batch_manager_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSizeGrip>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>

#include "editing/ui/bypass_dlg_view.h"
#include "editing/ui/keypilot_dlg_view.h"
#include "editing/ui/main_table_view.h"
#include "editing/ui/zone_sel_dlg_view.h"
#include "editing/ui/zone_name_update_dlg_view.h"
#include "editing/ui/zone_record_view.h"
#include "editing/ui/action_on_new_device_dlg_view.h"
#include "editing/ui/catalog_dlg_view.h"
#include "editing/ui/set_sys_time_dlg_view.h"
#include "editing/ui/update_login_data_dlg_view.h"
#include "editing/ui/scheduler_view.h"
#include "link/opts_comm.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "panel/panel.h"
#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "shell/command_ids.h"
#include "shell/main_frame.h"
#include "shell/options_dlg.h"
#include "shell/ui/about_dlg.h"
#include "shell/ui/main_tool_bar.h"
#include "shell/ui/message_list_dlg.h"
#include "shell/ui/options_dlg_view.h"
#include "shell/ui/preview_dlg.h"
#include "shell/ui/site_report_printing.h"
#include "shell/ui/tarv_view_view.h"
#include "sites/ui/clients_dlg_view.h"
#include "sites/ui/database_consistency_check_view.h"
#include "sites/ui/new_site_dlg_view.h"
#include "ui_main_frame_view.h"
#include "unattended/ui/account_data_dlg_view.h"
#include "unattended/ui/adm_dlg_view.h"
#include "unattended/ui/batch_manager_dlg_view.h"
#include "unattended/ui/run_sql_enterprise_manager.h"
#include "unattended/ui/run_server_settings.h"
#include "unattended/ui/server_mode_view.h"

namespace {

constexpr int kPaneCount = 8;
// These are positions in m_panes and must match the order of the name and text tables in
// BuildStatusBar.
constexpr int kIconPane = 5;
constexpr int kStatusTextPane = 6;
constexpr int kStatePane = 7;

// The status bar's session icons: idle, received, sent, logged in, a spare
// and resending.
QPixmap StatusIcon(int icon) {
    static const QColor kColours[] = {QColor(150, 150, 150), QColor(0, 170, 0),   QColor(230, 150, 0),
                                      QColor(0, 100, 220),   QColor(120, 0, 160), QColor(220, 0, 0)};
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    // A negative number gives an empty picture of the same 16 by 16 size, so the pane's height
    // does not change.
    if (icon < 0) return pixmap;
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::darkGray, 1));
    // A number past the table, such as 6, is drawn in the idle grey of entry 0.
    painter.setBrush(kColours[icon >= 0 && icon < 6 ? icon : 0]);
    painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    return pixmap;
}

}  // namespace

// The order of the steps matters. The bars, menus and panes are made before the signals are
// connected, because RefreshStatus indexes the panes and UpdateCommands walks the actions. The
// controller is given its windows before OnInitialUpdate runs, and the timer starts last, when
// everything it touches exists.
CMainFrameView::CMainFrameView(CMainFrame& controller, WindowServices services, QWidget* parent)
    : QMainWindow(parent),
      m_controller(controller),
      m_services(std::move(services)),
      m_ui(std::make_unique<Ui::CMainFrameView>()) {
    const Texts& texts = m_services.services.texts;
    m_ui->setupUi(this);
    setWindowTitle(ToQString(m_controller.GetTitleText()));

    m_toolBar = new CMainToolBar(this);
    m_toolBar->Build([this](int command) { RunCommand(command); }, texts);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    AddLogoWhenAsked();
    BuildMenus();
    BuildStatusBar();

    // The tree of tables on the left, the table grid on the right.
    m_treeView = new CTarvViewView(m_controller.TreeView(), texts, m_ui->splitter);
    m_treeView->setObjectName("treeView");
    m_tableView = new CMainTableView(m_controller.TableView(), texts, m_services.showHelp, m_ui->splitter);
    m_tableView->setObjectName("tableView");
    // Extra width goes to the grid when the window is resized; the tree keeps its own.
    m_ui->splitter->setStretchFactor(0, 0);
    m_ui->splitter->setStretchFactor(1, 1);
    m_ui->splitter->setSizes({kTreeWidth, width() - kTreeWidth});
    m_printing = std::make_unique<SitePrinting>(m_treeView, m_services.siteReport(), m_services.services.messages,
                                                m_services.now);

    // The memory map is made, hidden, for the operators of login class 1.
    if (m_services.app.GetLoginClass() == 1 && m_services.panel && m_services.presenter)
        m_factoryWindows = std::make_unique<FactoryWindows>(
            FactoryWindows::Needs{*m_services.panel, m_services.services, *m_services.presenter, m_services.app,
                                  [this] { return m_controller.CanUseFactoryTools(); },
                                  [this] { return m_controller.ReadState().modelFlags; }},
            this);

    // From here on the controller can call back into this window, until the destructor takes the
    // pointer away.
    m_controller.SetWindows(this);
    // The callback captures this window, so the destructor has to clear it.
    m_services.app.m_runServerSettings = [this] { RunServerSettingsSheet(); };
    // RefreshStatus uses the panes without checking that they exist, so this connection must stay
    // after BuildStatusBar.
    m_statusChanged = m_controller.statusChanged.connect([this] { RefreshStatus(); });
    m_closeRequested = m_controller.closeRequested.connect([this] { close(); });
    ApplyLayoutDirection(this, texts);
    PlaceWindow();
    m_controller.OnInitialUpdate();
    // Shows the status the controller already holds, without waiting for its next change signal.
    RefreshStatus();
    UpdateCommands();

    m_idleTimer = new QTimer(this);
    m_idleTimer->setInterval(kIdleRefresh_ms);
    // State that changes outside a command or a menu opening, such as the site's title, shows up
    // within one timer interval.
    connect(m_idleTimer, &QTimer::timeout, this, [this] { UpdateCommands(); });
    m_idleTimer->start();
}

// Everything that points back to this window is cut first. The factory windows are then destroyed
// while the controller reference and the services they use are still in place, and before the base
// class deletes child widgets.
CMainFrameView::~CMainFrameView() {
    m_controller.SetWindows(nullptr);
    m_services.app.m_runServerSettings = nullptr;
    m_factoryWindows.reset();
}

// The factory windows exist only for login class 1 with a panel and a presenter; otherwise the
// command does nothing.
void CMainFrameView::ShowMemoryMap() {
    if (m_factoryWindows) m_factoryWindows->ShowMemoryMap();
}

void CMainFrameView::ShowFactoryParameters() {
    if (m_factoryWindows) m_factoryWindows->ShowFactoryParameters();
}

// ---------------------------------------------------------------- building

// A menu text from the catalogue: a translation drops the accelerator part
// the window shows by itself.
QString CMainFrameView::MenuText(int command_id, const char* text) const {
    // A negative id means the command has no catalogue entry, and the built-in text is shown as it
    // is.
    const int text_id = CMainFrame::GetMenuTextId(command_id);
    std::string shown = text_id >= 0 ? m_services.services.texts.GetText(text_id, text) : text;
    const std::size_t tab = shown.find('\t');
    // "&Save", a tab and "Ctrl+S" is cut to "&Save"; the key text comes from the action's
    // shortcut.
    if (tab != std::string::npos) shown.resize(tab);
    return ToQString(shown);
}

QString CMainFrameView::PopupText(int text_id, const char* text) const {
    return ToQString(m_services.services.texts.GetText(text_id, text));
}

// Makes the action, routes it to RunCommand and records it with its id, which is how
// UpdateCommands finds it. A command may be added more than once: the entries then share their id
// and object name, and each is updated.
QAction* CMainFrameView::AddCommand(QMenu* menu, int command_id, const char* text, const QKeySequence& shortcut) {
    QAction* action = menu->addAction(MenuText(command_id, text));
    action->setObjectName(QString("command_%1").arg(command_id));
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, [this, command_id] { RunCommand(command_id); });
    m_menuActions.emplace_back(command_id, action);
    return action;
}

void CMainFrameView::BuildMenus() {
    QMenuBar* bar = m_ui->menuBar;
    const auto popup = [&](const char* name, int text_id, const char* text) {
        QMenu* menu = bar->addMenu(PopupText(text_id, text));
        menu->setObjectName(name);
        // Refreshes states just before the menu is drawn, so they are not up to a timer interval
        // old.
        connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommands(); });
        return menu;
    };
    QMenu* sites = popup("menuSites", 32855, "&Sites");
    // Kept because UpdateRecentFiles adds and removes entries in this menu.
    m_sitesMenu = sites;
    AddCommand(sites, cmd::kListOfSites, "&List of Sites...", QKeySequence("Ctrl+L"));
    AddCommand(sites, cmd::kNewSite, "&New Site", QKeySequence("Ctrl+N"));
    AddCommand(sites, cmd::kOpenSite, "&Open...", QKeySequence("Ctrl+O"));
    AddCommand(sites, cmd::kSearch, "Search");
    AddCommand(sites, cmd::kSave, "&Save", QKeySequence("Ctrl+S"));
    AddCommand(sites, cmd::kSaveAs, "Save &As...");
    AddCommand(sites, cmd::kCloseSite, "&Close Site");
    sites->addSeparator();
    AddCommand(sites, cmd::kPrint, "&Print...", QKeySequence("Ctrl+P"));
    AddCommand(sites, cmd::kPrintPreview, "Print Pre&view");
    AddCommand(sites, cmd::kPrintSetup, "P&rint Setup...");
    sites->addSeparator();
    QMenu* users = sites->addMenu(PopupText(32863, "Users"));
    users->setObjectName("menuUsers");
    AddCommand(users, cmd::kAddUser, "Add New &User...");
    AddCommand(users, cmd::kDeleteUser, "&Delete User...");
    AddCommand(users, cmd::kLoginAsDifferentUser, "Login as a Different User...", QKeySequence("Ctrl+U"));
    sites->addSeparator();
    // Marks the place where recent files are inserted. It is hidden, not removed, when there are
    // entries, so the position is never lost.
    m_recentPlaceholder = sites->addAction(tr("Recent File"));
    m_recentPlaceholder->setObjectName("recentFiles");
    m_recentPlaceholder->setEnabled(false);
    sites->addSeparator();
    AddCommand(sites, cmd::kExit, "E&xit");
    // Runs after the UpdateCommands handler connected in popup, as Qt calls handlers in connection
    // order. Entries made here therefore get their enabled state from UpdateRecentFiles itself.
    connect(sites, &QMenu::aboutToShow, this, [this] { UpdateRecentFiles(); });

    QMenu* edit = popup("menuEdit", 32870, "&Edit");
    AddCommand(edit, cmd::kCut, "Cu&t", QKeySequence("Ctrl+X"));
    AddCommand(edit, cmd::kCopy, "&Copy", QKeySequence("Ctrl+C"));
    AddCommand(edit, cmd::kPaste, "&Paste", QKeySequence("Ctrl+V"));
    AddCommand(edit, cmd::kUndo, "&Undo", QKeySequence("Ctrl+Z"));

    QMenu* view = popup("menuView", 32875, "&View");
    // A check mark shows only on a checkable action; UpdateCommands sets it from the bar's
    // visibility.
    AddCommand(view, cmd::kToolbar, "&Toolbar")->setCheckable(true);
    AddCommand(view, cmd::kStatusBar, "&Status Bar")->setCheckable(true);
    view->addSeparator();
    AddCommand(view, cmd::kNextTable, "&Next table");
    AddCommand(view, cmd::kPreviousTable, "&Previous table");
    view->addSeparator();
    AddCommand(view, cmd::kMessagesWindow, "Messages Window")->setCheckable(true);
    AddCommand(view, cmd::kOptions, "&Options...");

    QMenu* comm = popup("menuCommunications", 32882, "&Communications");
    AddCommand(comm, cmd::kLoginLogout, "&Login");
    AddCommand(comm, cmd::kUpdateLoginData, "Update Login Data...");
    comm->addSeparator();
    AddCommand(comm, cmd::kDownload, "&Download");
    AddCommand(comm, cmd::kUpload, "&Upload");
    AddCommand(comm, cmd::kDownloadTable, "Download Table");
    AddCommand(comm, cmd::kUploadTable, "Upload Table");
    comm->addSeparator();
    AddCommand(comm, cmd::kChangeSystemTime, "Change System &Time && &Date...");
    AddCommand(comm, cmd::kUpdateTimeOnLogout, "Update Time && Date On Logout")->setCheckable(true);
    comm->addSeparator();
    AddCommand(comm, cmd::kCustomizeZoneNames, "Customize Zone/Sensor Names");
    AddCommand(comm, cmd::kUploadCustomZoneNames, "Upload Customized Zone/Sensor Names");
    comm->addSeparator();
    AddCommand(comm, cmd::kPortAutoDetection, "Port &Auto Detection...");
    AddCommand(comm, cmd::kCommunicationSettings, "Settings");

    QMenu* advanced = popup("menuAdvanced", 43171, "Advanced");
    AddCommand(advanced, cmd::kKeypilot, "Keypilot");
    // The unattended and database commands only when the "Advance" switch
    // offers them.
    if (m_services.services.settings.GetSetting("Advance", "0000101000", "0") != "0") {
        // The switch is read once, while the menus are built, so a change takes effect only in a
        // newly made window.
        AddCommand(advanced, cmd::kServerMode, "Server Mode");
        AddCommand(advanced, cmd::kBatchManager, "Batch Manager");
        AddCommand(advanced, cmd::kAutomaticDownload, "Automatic Download Mode");
        AddCommand(advanced, cmd::kAccountDataForDownload, "Account Data For Download");
        AddCommand(advanced, cmd::kSqlEnterpriseManager, "SQL Enterprise Manager");
        AddCommand(advanced, cmd::kCheckDatabaseConsistency, "Check Database Consistency");
    }
    AddCommand(advanced, cmd::kAdvancedSettings, "Settings");

    // The debugging menu only for the operators of login class 1.
    if (m_services.app.GetLoginClass() == 1) {
        QMenu* debug = popup("menuDebug", -1, "&Debug");
        AddCommand(debug, cmd::kMemoryMap, "Memory Map...");
        AddCommand(debug, cmd::kCommunicationsMonitor, "Communications Monitor");
        // Second entry for this id, after the one in the View menu. ActionsOf returns both,
        // MenuAction only the first.
        AddCommand(debug, cmd::kMessagesWindow, "Messages Window")->setCheckable(true);
        QMenu* operations = debug->addMenu(tr("Operations"));
        operations->setObjectName("menuOperations");
        // Greys the submenu as a whole, whatever states UpdateCommands gives the two commands
        // inside.
        operations->setEnabled(false);
        AddCommand(operations, cmd::kPrepareUpload, "Prepare Upload");
        AddCommand(operations, cmd::kRefreshTableValues, "Refresh table values");
        AddCommand(debug, cmd::kMessageWalker, "Message Walker");
        AddCommand(debug, cmd::kMessageList, "Message List...");
        AddCommand(debug, cmd::kFactoryParameters, "Factory parameters");
    }

    QMenu* help = popup("menuHelp", 32888, "&Help");
    AddCommand(help, cmd::kHelpTopics, "&Help Topics", QKeySequence(Qt::Key_F1));
    AddCommand(help, cmd::kAbout, "&About Keyvane Setwright...");
    AddCommand(help, cmd::kCatalogAndSerial, "Catalog and Serial");
}

// Makes the panes in index order, so that m_panes[i] is pane i; RefreshStatus and StatusPane rely
// on this. Pane 0 takes the free space on the left, and the rest are permanent widgets on the
// right, which temporary messages do not cover.
void CMainFrameView::BuildStatusBar() {
    QStatusBar* bar = m_ui->statusBar;
    static const char* const kNames[kPaneCount] = {"messagePane", "pane1",          "capsPane",       "numPane",
                                                   "scrollPane",  "statusIconPane", "statusTextPane", "panelStatePane"};
    static const char* const kTexts[kPaneCount] = {"", "", "CAP", "NUM", "SCRL", "", "", ""};
    for (int i = 0; i < kPaneCount; ++i) {
        auto* pane = new QLabel(QString::fromLatin1(kTexts[i]), bar);
        pane->setObjectName(kNames[i]);
        // Pane 1 is only a gap of fixed width, so it gets no frame.
        pane->setFrameShape(i == 1 ? QFrame::NoFrame : QFrame::StyledPanel);
        pane->setFrameShadow(QFrame::Sunken);
        if (i >= 2 && i <= 4) pane->setEnabled(false);  // the keyboard's lock states are not read
        if (i == 1) pane->setFixedWidth(48);
        if (i == kIconPane) {
            pane->setFixedWidth(64);
            pane->setAlignment(Qt::AlignCenter);
            // A blank picture from the start: the bar is as high before the
            // window is first shown as after, so the window is laid out once.
            pane->setPixmap(StatusIcon(-1));
        }
        // A minimum and not a fixed width, so a longer status text can widen the pane.
        if (i == kStatusTextPane) pane->setMinimumWidth(150);
        if (i == 0)
            bar->addWidget(pane, 1);
        else
            bar->addPermanentWidget(pane);
        m_panes.push_back(pane);
    }
}

void CMainFrameView::AddLogoWhenAsked() {
    const ProfileSettings& settings = m_services.services.settings;
    // Two settings have to agree: the switch must be exactly "1" and the file name must not be
    // empty.
    if (settings.GetSetting("Settings", "AddLogoToToolBar", "0") != "1") return;
    const std::string file = settings.GetSetting("Settings", "LogoFileName", "");
    if (file.empty()) return;
    // A logo that cannot be loaded is not reported; the button stays.
    m_toolBar->AddLogo(ToQString(file), [this] { RunCommand(cmd::kLogoButton); });
}

void CMainFrameView::PlaceWindow() {
    // Without a screen an area of 1024 by 768 is assumed, so the controller still gets a usable
    // size.
    const QRect screen_area = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    const QRect current = geometry();
    // The controller decides the final rectangle from the present one and the screen size; this
    // window only applies it.
    const CMainFrame::Geometry place = m_controller.ReadGeometry(
        {current.x(), current.y(), current.width(), current.height()}, screen_area.width(), screen_area.height());
    setGeometry(place.left, place.top, place.width, place.height);
    // Move and resize events that arrive before this is set are not stored, so the layout steps
    // during construction cannot overwrite the kept geometry.
    m_placed = true;
}

// ---------------------------------------------------------------- commands

std::vector<QAction*> CMainFrameView::ActionsOf(int command_id) const {
    // Gathers the menu entries and then the tool bar button of a command. The result is empty for
    // an id that has neither.
    std::vector<QAction*> actions;
    for (const auto& [id, action] : m_menuActions)
        if (id == command_id) actions.push_back(action);
    if (QAction* button = m_toolBar->Button(command_id)) actions.push_back(button);
    return actions;
}

// Returns the first match in the order the actions were added, or null when the command is not in
// the menus, for example because the login class or the "Advance" switch left it out.
QAction* CMainFrameView::MenuAction(int command_id) const {
    for (const auto& [id, action] : m_menuActions)
        if (id == command_id) return action;
    return nullptr;
}

// Finds menus by the object names given in BuildMenus. The search is recursive, so "menuUsers"
// inside the Sites menu is found too; the result is null for a menu that was not built.
QMenu* CMainFrameView::Popup(const QString& object_name) const { return findChild<QMenu*>(object_name); }

QSplitter* CMainFrameView::Splitter() const { return m_ui->splitter; }

QLabel* CMainFrameView::StatusPane(int index) const {
    // The range is checked while the index is still signed, so -1 gives null and does not turn
    // into a huge unsigned value.
    return index >= 0 && index < static_cast<int>(m_panes.size()) ? m_panes[static_cast<std::size_t>(index)] : nullptr;
}

void CMainFrameView::UpdateCommands() {
    // The title follows the open site, as the framework's idle update did.
    const QString title = ToQString(m_controller.GetTitleText());
    // Compared first because this runs on every timer tick.
    if (windowTitle() != title) setWindowTitle(title);
    // Read once, so all menu items and buttons are judged by the same snapshot of the state.
    const CommandContext state = m_controller.ReadState();
    const auto apply = [&](int id, QAction* action) {
        // These two have no rule to ask: the bars' own visibility is the state, and RunCommand
        // flips it directly. The early return also keeps them enabled at all times.
        if (id == cmd::kToolbar || id == cmd::kStatusBar) {
            action->setChecked(id == cmd::kToolbar ? m_toolBar->isVisible() : statusBar()->isVisible());
            return;
        }
        const CommandState command = EvaluateCommand(id, state);
        action->setEnabled(command.enabled);
        if (action->isCheckable()) action->setChecked(command.checked);
        // The login item changes its wording between login and logout. The text is left as it is
        // when no rule applied or the instance number is above 1.
        if (id == cmd::kLoginLogout && command.ruled && state.instance <= 1) {
            // The menu and the button have separate texts, and apply serves both, so the action is
            // compared with the tool bar's own to tell which one it is.
            const bool is_button = action == m_toolBar->Button(id);
            const std::string& text =
                is_button ? (command.showsLogout ? m_controller.ButtonLogoutText() : m_controller.ButtonLoginText())
                          : (command.showsLogout ? m_controller.MenuLogoutText() : m_controller.MenuLoginText());
            action->setText(ToQString(text));
        }
    };
    for (const auto& [id, action] : m_menuActions) apply(id, action);
    for (const auto& [id, action] : m_toolBar->Buttons()) apply(id, action);
    // Done after the loops, so the icon is reset at most once per update and not once for each
    // login action.
    if (EvaluateCommand(cmd::kLoginLogout, state).showIdleIcon) m_services.app.SetStatusIcon(0);
}

// Takes one of three routes: the bars are toggled here, Exit closes the window, and everything
// else goes to the controller. The toggles return without UpdateCommands; their marks are brought
// in line by the next timer tick or menu opening.
void CMainFrameView::RunCommand(int command_id) {
    switch (command_id) {
    case cmd::kToolbar: m_toolBar->setVisible(!m_toolBar->isVisible()); return;
    case cmd::kStatusBar: statusBar()->setVisible(!statusBar()->isVisible()); return;
    default: break;
    }
    if (command_id == cmd::kExit) {
        // close() leads to closeEvent, where the controller can still refuse.
        if (m_controller.IsCommandAllowed(command_id)) close();
        return;
    }
    // The controller asks the command's rule itself; a greyed item that was
    // still shown enabled does nothing.
    m_controller.OnCommand(command_id);
    UpdateCommands();
}

void CMainFrameView::UpdateRecentFiles() {
    // The list is rebuilt from nothing each time the Sites menu opens, starting with the removal
    // of the entries from the last opening.
    for (QAction* action : m_recentActions) {
        m_sitesMenu->removeAction(action);
        // The action stays valid until control returns to the event loop, which leaves time to
        // drop its other pointer below.
        action->deleteLater();
    }
    m_recentActions.clear();
    // m_menuActions holds the same pointers. If they stayed, the next UpdateCommands would reach
    // deleted actions.
    std::erase_if(m_menuActions, [](const auto& entry) {
        return entry.first >= cmd::kRecentFirst && entry.first <= cmd::kRecentLast;
    });
    RecentFileList& recent = m_controller.RecentFiles();
    recent.Read();
    const auto& entries = recent.Entries();
    m_recentPlaceholder->setVisible(entries.empty());
    // The state of the first id is asked once and applied to all entries.
    const CommandState state = m_controller.GetCommandState(cmd::kRecentFirst);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The third entry, i = 2, gets kRecentFirst + 2. The ids must stay within kRecentLast,
        // because the erase above finds old entries by that range.
        const int id = cmd::kRecentFirst + static_cast<int>(i);
        auto* action = new QAction(ToQString(RecentFileList::MenuText(static_cast<int>(i), entries[i])), m_sitesMenu);
        action->setObjectName(QString("command_%1").arg(id));
        action->setEnabled(state.enabled);
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
        // Each entry goes directly before the placeholder, so entry 1 lands after entry 0 and the
        // list order is kept.
        m_sitesMenu->insertAction(m_recentPlaceholder, action);
        m_recentActions.push_back(action);
        m_menuActions.emplace_back(id, action);
    }
}

// ---------------------------------------------------------------- status bar

void CMainFrameView::RefreshStatus() {
    // Copies the whole status record on each change signal. The pane indices are not checked, so
    // BuildStatusBar must have run.
    const CMainFrame::StatusPanes& status = m_controller.Status();
    m_panes[0]->setText(ToQString(status.message));
    m_panes[kIconPane]->setPixmap(StatusIcon(status.icon));
    m_panes[kStatusTextPane]->setText(ToQString(status.statusText));
    m_panes[kStatePane]->setText(ToQString(status.panelState));
}

// ---------------------------------------------------------------- the window

void CMainFrameView::closeEvent(QCloseEvent* event) {
    // The Exit command, the controller's close request and the window's own close button all end
    // here, so OnClose is asked in each case. Ignoring the event keeps the window open.
    if (m_controller.OnClose())
        event->accept();
    else
        event->ignore();
}

void CMainFrameView::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    if (!m_placed || !screen()) return;
    const QRect area = screen()->availableGeometry();
    // geometry() leaves out the window frame; PlaceWindow reads and sets the same measure, so a
    // stored position does not drift by the frame's size.
    m_controller.StoreMove(geometry().x(), geometry().y(), area.width(), area.height());
}

void CMainFrameView::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Only a restored window's size is kept.
    if (!m_placed || (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) return;
    m_controller.StoreSize(geometry().width(), geometry().height());
}

void CMainFrameView::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The status bar's size grip is shown now, but each new layout of the
    // bar shows it again by a queued call, which comes after the first
    // paint and then asks the window system where the pointer is, waiting
    // until the window's first picture is on the screen. Shown explicitly,
    // the grip is left as it is by those calls (the bar still hides it for
    // a maximized window).
    if (QSizeGrip* grip = m_ui->statusBar->findChild<QSizeGrip*>(QString(), Qt::FindDirectChildrenOnly))
        if (grip->isVisible()) grip->show();
}

// ---------------------------------------------------------------- FrameWindows

std::optional<std::string> CMainFrameView::ChooseSiteToOpen(const std::string& folder) {
    QFileDialog dialog(this, MenuText(cmd::kOpenSite, "Open"), ToQString(folder),
                       tr("Sites (*.tvx *.TVX);;All files (*)"));
    dialog.setObjectName("openSiteDialog");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // An accepted dialog without a selection is treated like a cancelled one, so a returned value
    // comes from an actual selection.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return ToStdString(dialog.selectedFiles().front());
}

std::optional<std::string> CMainFrameView::ChooseSiteToSave(const std::string& suggested_path) {
    QFileDialog dialog(this, MenuText(cmd::kSaveAs, "Save As"), ToQString(suggested_path), tr("Sites (*.tvx)"));
    dialog.setObjectName("saveSiteDialog");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension is completed: "house" becomes "house.tvx".
    dialog.setDefaultSuffix("tvx");
    dialog.selectFile(ToQString(suggested_path));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return ToStdString(dialog.selectedFiles().front());
}

// First of three steps: MakeBatchManagerView and ShowBatchManager have no effect until this has
// run. A second call replaces the earlier manager and destroys it.
void CMainFrameView::CreateBatchManager(AppContext& context) {
    m_batchManager = std::make_unique<BatchManagerWindow>(context, SitesServices(), this);
}

void CMainFrameView::MakeBatchManagerView() {
    if (m_batchManager) m_batchManager->MakeView();
}

// False tells the caller that no batch manager has been created and nothing was shown.
bool CMainFrameView::ShowBatchManager(bool start) {
    if (!m_batchManager) return false;
    m_batchManager->Show(start);
    return true;
}

SitesWindowServices CMainFrameView::SitesServices() {
    // The bundle is made anew for each call. Its functions refer to the application and to this
    // window, so it must not outlive either of them.
    CTarvApp& app = m_services.app;
    return SitesWindowServices{m_services.services.texts,
                               app.GetAppTitle(),
                               m_services.showHelp,
                               [&app](int right_id) { return app.OperatorHasRight(right_id); },
                               [this](QWidget* owner) {
                                   // A sites window that asks for the options gets the sheet over
                                   // itself, opened at the communications page.
                                   RunOptionsSheet(
                                       owner, m_services.services.texts.GetText(COptionsDlg::kCaptionText, "Options"),
                                       COptsComm::kPageId);
                               },
                               m_services.sites,
                               m_services.newSite};
}

OptionsPageViewServices CMainFrameView::OptionsServices() const {
    return OptionsPageViewServices{
        m_services.services.texts,
        ApplicationDatabaseChooser(std::filesystem::path(m_services.app.m_strHomeDir) / "db")};
}

void CMainFrameView::RunOptionsSheet(QWidget* owner, const std::string& caption, std::string_view first_page) {
    // The controller is a local declared before the view and outlives it. exec() blocks until the
    // sheet closes, so the references handed to the view stay valid throughout.
    COptionsDlg sheet(m_services.options(), caption, first_page);
    COptionsDlgView(sheet, OptionsServices(), owner).exec();
}

// Over the options sheet that asks for it, with the open site's tables.
void CMainFrameView::RunServerSettingsSheet() {
    CTarvApp& app = m_services.app;
    // Collects what the sheet needs to know of the open site before it opens; the struct is then
    // moved into the call.
    ServerSettingsSite site;
    site.tables = ServerTablesOf(app.GetDocument(), m_services.services.texts);
    site.defaultFolder = app.SitesFolder();
    site.oldGenerationOffered = app.m_bUseContractNumber != 0;
    // Tests a single bit of the mask, so other running commands do not count as a running server.
    site.serverRunning = (app.commandBusyMask & CPanel::kServerMode) != 0;
    // Without a clock function the 24-hour form is assumed; with one, its answer decides.
    site.is24HourClock = !m_services.is24HourClock || m_services.is24HourClock();
    // The sheet that asked is the active modal widget, and becomes the owner so that the new sheet
    // opens over it. This window is the owner when there is none.
    QWidget* owner = QApplication::activeModalWidget();
    RunServerSettings(m_services.services, std::move(site), owner ? owner : this);
}

bool CMainFrameView::RunNewSite(int first_tab, bool tab_switch) {
    // Only whether there was an outcome is passed on; an empty result becomes false.
    return RunNewSiteCommand(this, SitesServices(), m_services.app.GetDocument(), first_tab, tab_switch).has_value();
}

SitesChoice CMainFrameView::RunSites(bool search) {
    // The dialog's flag has the opposite sense of search, hence the negation.
    const SitesDialogOutcome outcome = RunSitesDialog(this, SitesServices(), !search);
    return SitesChoice{outcome.result, outcome.path, outcome.newOffline};
}

// The leading :: in the call below is required: a plain call would find this method, which has the
// same name and hides the free function.
void CMainFrameView::RunDatabaseConsistencyCheck() {
    ::RunDatabaseConsistencyCheck(this, m_services.services.texts, m_services.sites());
}

// The reports' batch chooser: the batch manager in its selection mode.
std::function<std::optional<std::vector<std::string>>()> CMainFrameView::BatchTaskChooser() {
    // An empty function stands for "no chooser". Otherwise the returned function uses this window
    // and dereferences the batch manager when called, so both must still exist then.
    if (!m_batchManager) return nullptr;
    return [this] {
        CTarvApp& app = m_services.app;
        // The connection is fetched through a function at the time of use, so a connection
        // replaced in the meantime is seen.
        return ChooseBatchTasks(m_services.services, [&app] { return app.m_pSQLConnection; }, *m_batchManager, this);
    };
}

void CMainFrameView::RunSqlEnterpriseManager() {
    CTarvApp& app = m_services.app;
    // Both are dereferenced in the call below, so the command does nothing until there is a
    // database connection and a current operator.
    if (!app.m_pSQLConnection || !app.m_currentOperator) return;
    ::RunSqlEnterpriseManager(this, m_services.services, *app.m_pSQLConnection, *app.m_currentOperator,
                              ReportClock{m_services.now, m_services.is24HourClock}, app.GetDataFolder() / "reports",
                              SitesServices(), BatchTaskChooser());
}

void CMainFrameView::RunAutomaticDownload() { m_services.automaticDownload(this); }

bool CMainFrameView::RunAccountData(CAccountDataForDlDlg& dialog) {
    CAccountDataForDlDlgView(dialog, m_services.services.texts, this).exec();
    // True whichever button closed the view, unlike RunTimeDialog, which reports acceptance.
    return true;
}

void CMainFrameView::RunServerMode() {
    // One server mode window at a time: the command is ignored while m_serverMode is set.
    if (m_serverMode) return;
    // The function passed in releases the window when it ends, which lets the command open a new
    // one. The reset is queued on this object, so Qt drops it if the main window is destroyed
    // first.
    m_serverMode = m_services.serverMode(this, [this] {
        // EXIT is still running inside the window: it goes afterwards.
        QMetaObject::invokeMethod(this, [this] { m_serverMode.reset(); }, Qt::QueuedConnection);
    });
}

void CMainFrameView::RunOptions(const std::string& caption, std::string_view first_page) {
    RunOptionsSheet(this, caption, first_page);
}

bool CMainFrameView::RunTimeDialog(CSetSysTimeDlg& dialog) {
    // Any way of closing other than acceptance, Escape included, gives false.
    return CSetSysTimeDlgView(dialog, m_services.services.texts, this).exec() == QDialog::Accepted;
}

void CMainFrameView::ShowCatalog(const CCatalogDlg& catalog) {
    CCatalogDlgView(catalog, m_services.services.texts, this).exec();
}

bool CMainFrameView::RunDeviceAction(ActionOnNewDeviceDlg& dialog) {
    ActionOnNewDeviceDlgView(dialog, m_services.services.texts, this).exec();
    return true;
}

bool CMainFrameView::RunUpdateLoginData(CUpdateLoginDataDlg& dialog) {
    return CUpdateLoginDataDlgView(dialog, m_services.services.texts, this).exec() == QDialog::Accepted;
}

void CMainFrameView::RunScheduler(CScheduler& scheduler) {
    CSchedulerView(scheduler, m_services.services.texts, this).exec();
}

void CMainFrameView::RunMessageList() {
    CMsgListDlg(m_services.services.messages, m_services.services.texts, this).exec();
}

void CMainFrameView::RunKeypilot(CKeypilotDlg& keypad) {
    CKeypilotDlgView(keypad, m_services.services.texts, this).exec();
}

void CMainFrameView::RunBypass(CBypassDlg& bypass) {
    // Over the keypad, which is the active window while it runs.
    QWidget* parent = QApplication::activeModalWidget();
    // Without an active modal dialog the main window is the parent.
    CBypassDlgView(bypass, m_services.services.texts, parent ? parent : this).exec();
}

bool CMainFrameView::RunZoneSelection(CZoneSelDlg& selection) {
    return CZoneSelDlgView(selection, m_services.services.texts, this).exec() == QDialog::Accepted;
}

void CMainFrameView::RunZoneRecord(ZoneRecord& record) {
    // Over the grid's dialog when one is open (the device action).
    QWidget* parent = QApplication::activeModalWidget();
    // The parent matters for modality: under the main window, the record could open behind the
    // dialog it was called from.
    ZoneRecordView(record, m_services.services.texts, parent ? parent : this).exec();
}

void CMainFrameView::RunZoneNameUpdate(CZoneNameUpdateDLg& dialog) {
    CZoneNameUpdateDLgView(dialog, m_services.services.texts, this).exec();
}

void CMainFrameView::ShowAbout() {
    // The document may be null when no site is open; the dialog then gets a null model.
    const CTarvDoc* document = m_services.app.GetDocument();
    CAboutDlg(m_services.services.texts, m_services.services.settings, document ? document->GetModel() : nullptr, this)
        .exec();
}

// The three print commands share the one printing object made in the constructor with the tree
// view.
void CMainFrameView::Print() { m_printing->Print(this); }

void CMainFrameView::PrintPreview() { m_printing->PrintPreview(); }

void CMainFrameView::PrintSetup() { m_printing->PrintSetup(this); }

// Qt keeps override cursors on a stack, so each call with true needs one with false; a missing one
// leaves the wait cursor showing.
void CMainFrameView::SetWaitCursor(bool on) {
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void CMainFrameView::EnableLoginButton(bool enabled) {
    // Changes only the tool bar button, not the menu item, and lasts only until the next
    // UpdateCommands sets the state from the rules again.
    if (QAction* button = m_toolBar->Button(cmd::kLoginLogout)) button->setEnabled(enabled);
}
