#pragma once
// The application object: the state every subsystem reads (home folder,
// profile, instance number, mode word, the pointers to the modeless windows)
// and the start-up steps that build it. One lives in each application context.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "model/site_hooks.h"
#include "model/tarv_models.h"
#include "registry/app_context.h"

namespace platform {
class SettingsStore;
}

class CMainTable;
class CUser;
class CurrentOperator;
class CMemMap;
class CDbgCommMonitor;
class CAutoDetDlg;
class CServerMode;
class CSQLConnection;
class CTarvDoc;
class PanelMessageLayer;
class SessionLink;
class TransferProgress;

struct LoginOptions {
    bool troubleRefresh = false;             // "TroubleRefreshTime"
    int troubleRefreshSeconds = 0;           // "TrbRefreshTimeValue"
    bool uploadOnLogin = false;              // "UploadOnLogin"
    bool initEnrollDevsOnLogin = false;      // "InitEnrollDevsOnLogin"
    bool autoUploadAfterEnrollment = false;  // "AutoUploadAfterSuccessEnrollment"
    bool quickLogin = false;                 // "QuickLogin"
};

class CTarvApp {
public:
    static constexpr const char* kCompanyKey = "Corvell Ltd.";
    static constexpr int kTitleTextId = 57344;
    static constexpr const char* kWindowClass = "TarvosKestrel_Downloader";

    // config_root: the per-user configuration ($XDG_CONFIG_HOME); data_root:
    // the per-user data ($XDG_DATA_HOME), where everything a run writes goes.
    CTarvApp(std::filesystem::path config_root, std::filesystem::path data_root);
    virtual ~CTarvApp();

    // Makes the per-user profile of the company and the application title
    // the settings store; until then settings read as their defaults.
    void SetRegistryKey(const std::string& company);
    platform::SettingsStore* GetProfile() { return m_profile.get(); }
    const platform::SettingsStore* GetProfile() const { return m_profile.get(); }
    // The per-user folder of the profile and the key files.
    std::filesystem::path GetProfileFolder() const;

    // The application title (text 57344): caption of message boxes.
    const std::string& GetAppTitle() const { return m_appTitle; }
    void SetAppTitle(std::string title) { m_appTitle = std::move(title); }

    // The home folder from a working directory: stored names, ending in '/'.
    // It holds the delivered files only (models, templates, catalogues, the
    // guide) and is never written.
    void SetHomeDir(const std::string& working_directory);

    // This user's data folder: <data root>/<company>/<product>, made on
    // first use (mode 0700). The operator store, the messages logs and the
    // embedded sites database lie there, and the default sites folder below it.
    const std::filesystem::path& GetDataFolder() const { return m_dataFolder; }
    // The sites folder when "Settings" / "Sites Location" names none: the
    // data folder's "sites", ending in '/'.
    std::string DefaultSitesFolder() const;
    // "Settings" / "Sites Location", else the default sites folder, which is
    // made when missing; ends in '/'.
    std::string SitesFolder() const;
    // The folder of the operator store (the data folder unless the profile
    // names a shared one); the context builder chooses it.
    std::filesystem::path m_operatorStoreFolder;

    // "%s(%d)": the computer name and the instance number.
    std::string GetInstanceTag() const;

    // The status bar's three panes: the session icon (-1 none), the text
    // and the panel state. They change only while the main window's views
    // are installed (m_siteHooks.views: the status bar exists); each change
    // is kept here and then told to the views, which read it back.
    // SetStatusIcon does nothing when the icon is shown already.
    void SetStatusIcon(int icon);
    int GetStatusIcon() const { return m_nStatusIcon; }
    void SetStatusText(const std::string& text);
    const std::string& GetStatusText() const { return m_statusText; }
    // Pane 7 gets "State: " and the state's name (ten blanks for a model of
    // type 0), and the panel session records the state; nothing happens
    // without an open site of a known model.
    void ShowPanelState(int state);
    const std::string& GetPanelStatePaneText() const { return m_panelStateText; }
    static std::string GetPanelStateName(int state);

    // Help requests: only contents (3) and finder (11) are served, both by
    // the user guide "help/index.html" of the home folder, shown by the
    // desktop's opener; a guide that is missing or cannot be shown is told.
    bool WinHelp(unsigned long data, unsigned command);
    static constexpr const char* kHelpFile = "help/index.html";
    static constexpr int kHelpMissingTextId = 49101;
    static constexpr int kHelpNotShownTextId = 49102;
    // Shows a file to the operator (the desktop's open; tests replace it).
    // False, with the reason, when it could not be started.
    std::function<bool(const std::string& path, std::string* error)> m_openDocument;
    // Runs the server options sheet modally (the Advanced page's
    // "Settings..."); the main window installs it, null without one.
    std::function<void()> m_runServerSettings;

    // The site document (one for the whole run, made at start-up); null
    // before it exists.
    CTarvDoc* GetDocument() const { return m_document.get(); }
    void SetDocument(std::unique_ptr<CTarvDoc> document);

    CTarvModels m_models;  // the panel-model catalogue
    // The windows and services of later subsystems that the site model
    // calls; each null until its subsystem installs it.
    SiteHooks m_siteHooks;

    std::string m_strHomeDir;
    // The instance number (0: numbered instances are off) and the name of
    // the main window's class that identifies a running copy.
    int m_nInstance = 0;
    std::string m_strWndClass = kWindowClass;
    int m_bClassRegistered = 0;
    LoginOptions m_loginOptions;
    int panelProtocolVersion = 0;
    std::uint32_t commandBusyMask = 0;
    std::unordered_map<std::uint32_t, int> m_unusedRowCells;  // panel address -> column
    std::array<int, 6> m_enrolledCounts{};                    // tables 13, 17, 41, 6, 19, 25
    std::uint8_t partitionsInUse = 0;
    std::array<std::uint8_t, 3> partitionActive{};
    std::array<std::uint8_t, 4> m_latchKey{};
    int m_bUseContractNumber = 0;
    int m_bStarted = 0;
    // The operator store and the logged-in operator (owned by the context).
    CUser* m_user = nullptr;
    // The same operator as the layers below the shell see it.
    const CurrentOperator* m_currentOperator = nullptr;
    // Its login class; 0 without an operator store.
    int GetLoginClass() const;
    // The logged-in operator's rights, as the layers below the shell test
    // them; without an operator store nothing is granted.
    bool OperatorHasRight(int right_id) const;
    int GetModelPrivilege(int kind, int value) const;
    // The logged-in operator's name; empty without one.
    std::string GetOperatorName() const;

    CMainTable* m_pMainTable = nullptr;
    SessionLink* theComDlg = nullptr;
    CMemMap* m_pMemMap = nullptr;
    CDbgCommMonitor* theCommMonitor = nullptr;
    TransferProgress* theProgressDlg = nullptr;
    CAutoDetDlg* m_pAutoDetDlg = nullptr;
    CServerMode* m_pServerMode = nullptr;
    CSQLConnection* m_pSQLConnection = nullptr;
    // The message layer, as the panel session and the link reach it.
    PanelMessageLayer* m_pMessageLayer = nullptr;

private:
    std::filesystem::path m_configRoot;
    std::filesystem::path m_dataFolder;
    std::filesystem::path m_profileFolder;
    std::unique_ptr<platform::SettingsStore> m_profile;
    std::string m_appTitle;
    std::unique_ptr<CTarvDoc> m_document;
    int m_nStatusIcon = -1;
    std::string m_statusText;
    std::string m_panelStateText;
};
