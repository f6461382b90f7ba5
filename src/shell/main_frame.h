#pragma once
// The main window, CMainFrame: the tree of tables on the left, the table
// grid on the right, the menus and toolbar whose commands it handles, and
// the status bar. This is its controller: it owns the two views'
// controllers, runs the commands (site files, the panel session and its
// transfers, the clock and the device tools), decides how the program
// closes and keeps the window's place in the profile. It is the views of
// the open site (SiteViews) for the document and the panel session, and the
// table grid's host. Its Qt window (shell/ui/main_frame_view.h) shows it and
// hands every command to OnCommand.
//
// Topic files: main_frame (views, status bar, close, geometry, dispatch),
// main_frame_site_commands, session_commands, tool_commands.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "editing/main_table.h"
#include "editing/main_table_host.h"
#include "model/site_hooks.h"
#include "platform/loop.h"
#include "platform/signal.h"
#include "shell/command_state.h"
#include "shell/frame_windows.h"
#include "shell/recent_files.h"
#include "shell/tarv_view.h"

class AppContext;
class CComDlg;
class CKeypilotInterface;
class CMultiLang;
class CProgressDlg;
class PaletteSettings;
class PanelTextEncoding;
class ProgramClock;
class TaskApplier;
class CTableDef;
class CTarvModel;
struct AppServices;

// What the main window uses of the program around it: the grid's services
// (the texts, the settings and messages, the panel session, the
// application's state, the device requests, the questions) and the rest its
// commands reach.
struct MainFrameServices {
    MainTableServices grid;
    // The catalogue's texts and its language (the Login/Logout texts).
    CMultiLang& multiLang;
    // The shared services the dialogs are made with.
    AppServices& services;
    // The grid's colours (the stored ones are read at start).
    PaletteSettings& palette;
    // The clock the panel's time is set from, and how times are written.
    const ProgramClock& clock;
    // The panel's character set and code page (zone names, the catalogue).
    const PanelTextEncoding& panelText;
    // The link: its window, its working mode, the connection state.
    CComDlg& comDlg;
    // The remote keypad of the session.
    CKeypilotInterface& sessionKeypilot;
    // The transfers' progress window (a stop aborts it).
    CProgressDlg& progressDlg;
    // Makes the engine of the account-data dialog's "DownLoad All".
    std::function<std::unique_ptr<TaskApplier>()> makeAccountPassEngine;
};
// The running program's (the composition's and the tests').
MainFrameServices MainFrameServicesOf(AppContext& context);

class CMainFrame : public SiteViews, public MainTableHost, public SchedulerEditor {
public:
    // Texts of the Login/Logout command.
    static constexpr int kMenuLoginText = 32883;
    static constexpr int kMenuLogoutText = 32891;
    static constexpr int kButtonLoginText = 32898;
    static constexpr int kButtonLogoutText = 32902;
    static constexpr int kStateText = 33084;
    // The login wait: steps of one second, at most a minute; the protocol
    // query of newer panels at most 100 steps.
    static constexpr int kWaitStep_ms = 1000;
    static constexpr int kLoginSteps = 60;
    static constexpr int kProtocolQuerySteps = 100;
    // The panel clock and catalog blocks.
    static constexpr std::uint32_t kClockAddress = 248;
    static constexpr std::uint32_t kCustomZoneNamesAddress = 6816;
    static constexpr std::uint32_t kCustomZoneNamesLength = 80;

    // The status bar's panes that the program writes.
    struct StatusPanes {
        std::string message;     // pane 0: resend and error texts
        int icon = 0;            // pane 5: the session icon, -1 none
        std::string statusText;  // pane 6: the current table's name
        std::string panelState;  // pane 7: "State: " and the state
    };

    // The window's place: left and top edge, width and height in pixels.
    struct Geometry {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
    };

    // The grid's services also give the tree pane the application's open
    // site and the palette's colours.
    CMainFrame(platform::Loop& loop, MainFrameServices services);
    ~CMainFrame() override;
    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    // The window's side: the dialogs its commands open (null: none, the
    // commands that need one do nothing).
    void SetWindows(FrameWindows* windows) { m_windows = windows; }
    CTarvView& TreeView() { return m_tree; }
    CMainTable& TableView() { return *m_table; }
    // Both views are built and the site exists: the first update of each.
    void OnInitialUpdate();

    // ---- Commands ----
    // The state picture the rules read, with what the frame and its window
    // know themselves.
    CommandContext ReadState() const;
    CommandState GetCommandState(int command_id) const { return EvaluateCommand(command_id, ReadState()); }
    // Whether a command may run now: its rule enables it (the operator's
    // rights, the session, the mode word, the site) and its window exists.
    bool IsCommandAllowed(int command_id) const;
    // Runs a command of the menus, toolbar or accelerators, the one way in:
    // a command its rule does not enable now is refused here, whatever the
    // menu showed when it was chosen, so no handler runs without its rights.
    void OnCommand(int command_id);
    // The menu text id of a command; -1 when it has none.
    static int GetMenuTextId(int command_id);
    // The Login/Logout command's four texts (menu and button, each way);
    // outside English and Dutch the longer button text is cut to the
    // length of the shorter.
    const std::string& MenuLoginText() const { return m_menuLogin; }
    const std::string& MenuLogoutText() const { return m_menuLogout; }
    const std::string& ButtonLoginText() const { return m_buttonLogin; }
    const std::string& ButtonLogoutText() const { return m_buttonLogout; }
    RecentFileList& RecentFiles() { return m_recentFiles; }

    // The window's title: the application's name, then the open site's
    // name ("Keyvane Setwright - shop1.tvx"), so the site a transfer is
    // about to touch is always in sight; the name alone without a site.
    std::string GetTitleText() const;

    // ---- Closing and the window's place ----
    // A close request: true when the window may close now. Ignored while
    // the mode word is set or a close is being handled; deferred (logout
    // first, the session asks again) while the session waits; else commits
    // the grid's edit, logs out and asks about unsaved changes.
    bool OnClose();
    platform::Signal<> closeRequested;  // the session asks the window to close
    // The stored place, clamped to the screen; stored values missing take
    // the defaults given.
    Geometry ReadGeometry(const Geometry& defaults, int screen_width, int screen_height) const;
    // A restored window's new size, and any move (clamped edges).
    void StoreSize(int width, int height);
    void StoreMove(int left, int top, int screen_width, int screen_height);

    // ---- The status bar ----
    const StatusPanes& Status() const { return m_status; }
    platform::Signal<> statusChanged;

    // ---- SiteViews ----
    bool HasTableGrid() const override;
    void OnTableValueChanged(int table_id, std::uint32_t cell_word) override;
    void CommitTableEdit() override;
    void FillTree() override;
    void FillTableTabs() override;
    void UpdateAllViews(int hint) override;
    void SetStatusText(const std::string& text) override;
    void ShowPanelState(int state) override;
    void SetStatusIcon(int icon) override;
    void SetMessagePaneText(const std::string& text) override;
    void RequestMainWindowClose() override;
    void Beep(int frequency_hz, int duration_ms) override;
    int BeepCount() const { return m_beeps; }

    // ---- MainTableHost ----
    void UploadTableQuiet() override { UploadTableQuiet(true); }
    std::optional<std::string> SelectZone(CTableDef& zone_names, const std::string& current) override;
    void ShowZoneRecord(CTableDef& table, int record, const std::string& caption, bool editable) override;
    std::unique_ptr<DeviceActionDialog> CreateDeviceActionDialog() override;

    // ---- SchedulerEditor: the weekly schedule dialog of a row ----
    void EditSchedule(CTableDef* table, int row, const std::string& title, bool clock_12_hour) override;

    // ---- Site commands (main_frame_site_commands.cpp) ----
    void OnNewSite();
    void OnBatchManager();
    // The Sites dialog in list or search mode, and what follows its choice.
    void OnSites(bool search);
    // Automatic Download Mode and Account Data For Download
    // (main_frame_unattended.cpp).
    void OnAutomaticDownload();
    void OnAccountDataForDownload();
    // Makes the engine of the account-data dialog's "DownLoad All" (the
    // services' by default; tests hand in theirs).
    void SetAccountPassEngineFactory(std::function<std::unique_ptr<TaskApplier>()> make) {
        m_makeAccountPassEngine = std::move(make);
    }
    void OnServerMode();
    void OnOpenSite();
    // Opens a site file, as Open and the recent files do; true when opened.
    bool OpenSite(const std::string& path);
    void OnOpenRecentFile(int index);
    void OnSave();
    void OnSaveAs();
    // Saves the site under a path (Save As after its file chooser).
    bool SaveSiteAs(const std::string& path);
    // Save As: the name asked through the document manager's prompt (the
    // frame's own chooser without one); nothing when there is nobody to ask.
    std::optional<bool> SaveUnderChosenName() override;
    void OnCloseSite();
    void OnOptions();
    void OnCommunicationSettings();
    void OnAdvancedSettings();
    void OnPrint();
    void OnPrintPreview();
    void OnPrintSetup();
    void OnAddUser();
    void OnDeleteUser();
    void OnChangePassword();

    // ---- Session and transfer commands (session_commands.cpp) ----
    void OnLoginLogout();
    void OnDownload();
    void OnUpload();
    void OnDownloadTable();
    void OnUploadTable();
    void UploadTableQuiet(bool quiet);
    void StopTroubleRefresh();
    void OnPrepareUpload();
    void OnRefreshTableValues();
    bool PendingDownloadData() const { return m_bPendingDownloadData; }
    // A login that started: when tasks wait for the open site's account,
    // the pending-data mark is set and the operator told (43371).
    void NotePendingDownloadData();

    // ---- Clock and device tools (tool_commands.cpp) ----
    // Sends the PC's time (with a shift in minutes) to the panel's clock,
    // through the time dialog when asked.
    void SetPanelDateTime(bool show_dialog, int minutes_shift);
    bool GetPcDateTimeTexts(std::string& date_text, std::string& time_text, bool show_dialog, int minutes_shift);
    // The six clock bytes the texts give (second 0, minute, hour, day,
    // month, year byte); day, month and year fall back to the given bytes.
    static std::array<std::uint8_t, 6> ClockBytesFromTexts(const std::string& date_text, const std::string& time_text,
                                                           std::uint8_t day, std::uint8_t month,
                                                           std::uint8_t year_byte);
    void OnChangeSystemTime();
    void OnUpdateTimeDateOnLogout();
    void OnDeviceConfiguration();
    void OnStopDeviceCommand();
    void OnWalkTest();
    void OnCatalogAndSerial();
    void OnCustomizeZoneNames();
    void OnUploadCustomZoneNames();
    void OnKeypilot();
    void OnUpdateLoginData();
    bool CanUseFactoryTools() const;

private:
    std::optional<std::string> ChooseNameToSave();
    bool LogIn();
    void LogOut();
    bool LoadPendingTasks();
    bool PrepareDeviceCommand();
    bool AskSaveChanges();
    const CTarvModel* SiteModel() const;
    long StoredNumber(const char* entry, long fallback) const;

    platform::Loop& m_loop;
    PaletteSettings& m_palette;
    const ProgramClock& m_clock;
    const PanelTextEncoding& m_panelText;
    const FieldConversion& m_fields;
    CPanel& m_panel;
    CTarvApp& m_app;
    CProtocol2& m_protocol;
    CMultiLang& m_multiLang;
    AppServices& m_services;
    platform::Presenter& m_presenter;
    CComDlg& m_comDlg;
    CKeypilotInterface& m_sessionKeypilot;
    CProgressDlg& m_progressDlg;
    FrameWindows* m_windows = nullptr;
    CTarvView m_tree;
    std::unique_ptr<CMainTable> m_table;
    RecentFileList m_recentFiles;
    StatusPanes m_status;
    std::string m_menuLogin;
    std::string m_menuLogout;
    std::string m_buttonLogin;
    std::string m_buttonLogout;
    bool m_bPendingDownloadData = false;
    std::function<std::unique_ptr<TaskApplier>()> m_makeAccountPassEngine;
    bool m_bQuietTableUpload = false;
    bool m_closing = false;
    int m_beeps = 0;
};

// Whether two texts are equal.
bool StringEquals(const std::string& text, const std::string& other);
