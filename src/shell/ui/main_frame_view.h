#pragma once
// The main window: the menu bar and toolbar built from one table of
// commands, the tree of tables and the table grid side by side in a
// splitter, and the eight-pane status bar. It shows what its controller
// (CMainFrame) holds, asks the controller's rules which commands are
// enabled (when a menu opens, and every 250 ms for the toolbar) and hands
// every command to it. It opens the dialogs the commands need
// (FrameWindows), handing them the services it was given.

#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/signal.h"
#include "shell/frame_windows.h"
#include "shell/ui/options_page_views.h"
#include "shell/ui/factory_windows.h"
#include "shell/ui/window_services.h"
#include "sites/ui/sites_windows.h"

class CMainFrame;
class CMainTableView;
class CMainToolBar;
class CTarvViewView;
class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QTimer;
class SitePrinting;

namespace Ui {
class CMainFrameView;
}

class BatchManagerWindow;
class ServerModeWindow;

class CMainFrameView : public QMainWindow, public FrameWindows {
    Q_OBJECT
public:
    static constexpr int kIdleRefresh_ms = 250;
    static constexpr int kTreeWidth = 250;

    CMainFrameView(CMainFrame& controller, WindowServices services, QWidget* parent = nullptr);
    ~CMainFrameView() override;

    CMainFrame& Controller() { return m_controller; }
    // The actions of a command (menu items and toolbar button).
    std::vector<QAction*> ActionsOf(int command_id) const;
    QAction* MenuAction(int command_id) const;
    QMenu* Popup(const QString& object_name) const;
    CMainToolBar* ToolBar() const { return m_toolBar; }
    CTarvViewView* TreeView() const { return m_treeView; }
    CMainTableView* TableView() const { return m_tableView; }
    QSplitter* Splitter() const;
    SitePrinting& Printing() { return *m_printing; }
    // The status bar's panes, 0 to 7.
    QLabel* StatusPane(int index) const;
    // Asks the rules for every command's state now, and shows the title
    // the controller gives (it names the open site).
    void UpdateCommands();
    void RefreshStatus();

    // ---- FrameWindows ----
    std::optional<std::string> ChooseSiteToOpen(const std::string& folder) override;
    std::optional<std::string> ChooseSiteToSave(const std::string& suggested_path) override;
    bool RunNewSite(int first_tab, bool tab_switch) override;
    SitesChoice RunSites(bool search) override;
    void RunDatabaseConsistencyCheck() override;
    void RunSqlEnterpriseManager() override;
    std::function<std::optional<std::vector<std::string>>()> BatchTaskChooser();
    void RunAutomaticDownload() override;
    bool RunAccountData(CAccountDataForDlDlg& dialog) override;
    void RunServerMode() override;
    void RunOptions(const std::string& caption, std::string_view first_page) override;
    bool RunTimeDialog(CSetSysTimeDlg& dialog) override;
    void ShowCatalog(const CCatalogDlg& catalog) override;
    bool RunDeviceAction(ActionOnNewDeviceDlg& dialog) override;
    void RunScheduler(CScheduler& scheduler) override;
    bool RunUpdateLoginData(CUpdateLoginDataDlg& dialog) override;
    void RunMessageList() override;
    void RunKeypilot(CKeypilotDlg& keypad) override;
    void RunBypass(CBypassDlg& bypass) override;
    bool RunZoneSelection(CZoneSelDlg& selection) override;
    void RunZoneRecord(ZoneRecord& record) override;
    void RunZoneNameUpdate(CZoneNameUpdateDLg& dialog) override;
    void ShowAbout() override;
    void Print() override;
    void PrintPreview() override;
    void PrintSetup() override;
    void SetWaitCursor(bool on) override;
    void ShowMemoryMap() override;
    void ShowFactoryParameters() override;
    void EnableLoginButton(bool enabled) override;
    bool ShowBatchManager(bool start) override;
    // The batch manager's hidden window (start-up), recording through it.
    void CreateBatchManager(AppContext& context);
    // Its window, hidden: made once, after the main window's first paint.
    void MakeBatchManagerView();

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildMenus();
    void BuildStatusBar();
    void PlaceWindow();
    QAction* AddCommand(QMenu* menu, int command_id, const char* text, const QKeySequence& shortcut = {});
    void RunCommand(int command_id);
    void UpdateRecentFiles();
    void AddLogoWhenAsked();
    QString MenuText(int command_id, const char* text) const;
    QString PopupText(int text_id, const char* text) const;
    // The options sheet over an owner window, on the page of an id.
    void RunOptionsSheet(QWidget* owner, const std::string& caption, std::string_view first_page);
    // The server options sheet (the Advanced page's "Settings...").
    void RunServerSettingsSheet();
    // What the sites' windows and the options pages are handed.
    SitesWindowServices SitesServices();
    OptionsPageViewServices OptionsServices() const;

    CMainFrame& m_controller;
    WindowServices m_services;
    std::unique_ptr<BatchManagerWindow> m_batchManager;  // made by the start-up
    std::unique_ptr<ServerModeWindow> m_serverMode;      // while the server mode runs
    std::unique_ptr<Ui::CMainFrameView> m_ui;
    CMainToolBar* m_toolBar = nullptr;      // Qt-owned
    CTarvViewView* m_treeView = nullptr;    // Qt-owned
    CMainTableView* m_tableView = nullptr;  // Qt-owned
    std::unique_ptr<SitePrinting> m_printing;
    std::unique_ptr<FactoryWindows> m_factoryWindows;  // login class 1 only
    std::vector<std::pair<int, QAction*>> m_menuActions;
    QMenu* m_sitesMenu = nullptr;
    QAction* m_recentPlaceholder = nullptr;
    std::vector<QAction*> m_recentActions;
    std::vector<QLabel*> m_panes;
    QTimer* m_idleTimer = nullptr;
    platform::Connection m_statusChanged;
    platform::Connection m_closeRequested;
    bool m_placed = false;
};
