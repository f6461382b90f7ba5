#include "shell/startup_steps.h"

#include "link/com_dlg.h"
#include "link/dbg_comm_monitor.h"
#include "link/progress_dlg.h"
#include "model/link_modes.h"
#include "model/multi_lang.h"
#include "model/service.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "panel/panel.h"
#include "platform/debug_output.h"
#include "platform/serial_port.h"
#include "platform/text.h"
#include "registry/app_context.h"
#include "registry/link_types.h"
#include "shell/doc_manager.h"
#include "shell/first_start.h"
#include "shell/user.h"
#include "shell/user_texts.h"
#include "sites/sql_connection.h"

namespace {

bool Switch(const char* section, const char* entry, const char* fallback = "0") {
    return platform::parseLeadingInt(theService().GetSetting(section, entry, fallback)) != 0;
}

}  // namespace

std::string OneLineMessage(const std::string& text) {
    std::string line;
    bool blank = false;
    for (char c : text) {
        const bool space = c == '\n' || c == '\r' || c == '\t' || c == ' ';
        if (space) {
            blank = !line.empty();
            continue;
        }
        if (blank) line += ' ';
        blank = false;
        line += c;
    }
    return line;
}

std::string NewSiteMenuText(const std::string& current) {
    std::string caption, accelerator;
    CMultiLang::SplitAtTab(current, caption, accelerator);
    return caption + "..." + accelerator;
}

StartupSequence::StartupSequence(AppContext& context, StartupWindows& windows, StartupEnvironment environment)
    : m_context(context),
      m_windows(windows),
      m_environment(std::move(environment)),
      m_instances(context.loop(), [this] { m_windows.RaiseMainWindow(); }) {}

StartupSequence::~StartupSequence() { ExitInstance(); }

StartupResult StartupSequence::End(std::string message, int exit_status) {
    StartupResult result;
    result.outcome = StartupResult::Outcome::Ended;
    result.exitStatus = exit_status;
    result.message = OneLineMessage(message);
    return result;
}

StartupResult StartupSequence::EndWithMessage(int text_id) {
    theService().ShowMessageById(text_id);
    return End(CService::MessageText(text_id));
}

void LoadLoginOptions(CTarvApp& app) {
    LoginOptions& options = app.m_loginOptions;
    options.troubleRefresh = Switch("Settings", "TroubleRefreshTime", "1");
    options.uploadOnLogin = Switch("Settings", "UploadOnLogin", "1");
    options.autoUploadAfterEnrollment = Switch("Settings", "AutoUploadAfterSuccessEnrollment", "1");
    options.quickLogin = Switch("Settings", "QuickLogin", "0");
    options.troubleRefreshSeconds =
        static_cast<int>(platform::parseLeadingInt(theService().GetSetting("Settings", "TrbRefreshTimeValue", "2")));
    // Set at every start; the stored value is not the start's to read.
    options.initEnrollDevsOnLogin = true;
}

bool StartupSequence::LogIn(StartupResult& ended) {
    CUser& user = *m_context.app().m_user;
    const FirstStartLevels first_start = ProvideLevelsOnFirstStart(user);
    // A folder that cannot hold the store says so (a shared folder's key
    // could not be made there either); a missing key alone is the login's to tell.
    if (first_start.outcome == FirstStartLevels::Outcome::Failed &&
        (first_start.folderUnusable || user.KeyIsUsable())) {
        const std::string folder = user.GetStoreFolder().string();
        theService().ShowMessageById(user_text::kStoreFolderUnwritable, {folder, first_start.reason});
        ended = End(CService::FillPlaceholders(CService::MessageText(user_text::kStoreFolderUnwritable),
                                               {folder, first_start.reason}));
        return false;
    }
    const int result = user.Login();
    if (result == 1) return true;
    if (result == CUser::kLevelsUnusable) {
        ended = EndWithMessage(user.GetAccessLevel().IsLevelFileDamaged() ? user_text::kLevelFileUnreadable
                                                                          : user_text::kLevelFileMissing);
    } else if (result == CUser::kStoreKeyMissing) {
        ended = EndWithMessage(user_text::kStoreKeyMissing);
    } else {
        // The login dialog said why, or the operator cancelled it.
        ended = End("no operator logged in");
    }
    return false;
}

StartupResult StartupSequence::InitInstance() {
    CTarvApp& app = m_context.app();
    CService& service = m_context.service();
    // 1. The profile was opened with the context; one that cannot be
    // written is told now, once.
    app.m_bStarted = 0;
    service.CheckProfileWritable(true);
    // 2. The login options.
    LoadLoginOptions(app);
    // 3. A command line is taken only by the command-line automatic download.
    const bool command_line_run = !platform::trim(m_environment.commandLine).empty();
    if (command_line_run) {
        if (!Switch("Advance", kCommandLineSwitch)) {
            return End("a command line is taken only in the command-line automatic download mode (\"Advance\" / " +
                           std::string(kCommandLineSwitch) + " is 0)",
                       2);
        }
        app.commandBusyMask |= kCommandLineRunBit;
    }
    // 4. The contract-number column of the sites store.
    app.m_bUseContractNumber =
        static_cast<int>(platform::parseLeadingInt(service.GetSetting("Advance", kContractNumberSwitch, "0")));
    // 5. The automatic-download lock; start-up goes on when the wait ends.
    m_semaphore.Acquire(m_environment.runtimeFolder, m_environment.admWait_ms);
    // 6. The home folder was chosen with the context.
    // 7. The language, for the whole run.
    ChooseStartupLanguage(m_context.multiLang());
    m_context.service().FixRunLanguage();
    // 8. Instances.
    switch (m_instances.Register(app, m_environment.runtimeFolder)) {
    case Instances::Result::Registered: break;
    case Instances::Result::HandedOver: {
        StartupResult result;
        result.outcome = StartupResult::Outcome::HandedOver;
        result.exitStatus = 0;
        // The running copy came to the front, but a command-line run's
        // download was not done: the script that started it must know.
        if (command_line_run) {
            result.exitStatus = 1;
            result.message = "another copy of the program runs; the automatic download did not run";
        }
        return result;
    }
    case Instances::Result::Declined: return End("a further numbered copy was declined");
    case Instances::Result::Failed:
        return End("the instance cannot be registered: " +
                   (m_environment.runtimeFolder.empty() && !m_environment.runtimeFolderError.empty()
                        ? "no runtime folder: " + m_environment.runtimeFolderError
                        : m_instances.GetError()));
    }
    // 9. The operator, except in a command-line run.
    if (!command_line_run && m_environment.logIn) {
        StartupResult ended;
        if (!LogIn(ended)) return ended;
    }
    // 10. The panel models.
    app.m_models.LoadAll(app.m_strHomeDir);
    if (app.m_models.GetCount() == 0) return EndWithMessage(kNoModelFilesTextId);
    // 11. Sockets need no start here; TCP/IP is always there.
    m_context.comDlg().socketsReady = 1;
    // 13. The document manager.
    m_docManager = std::make_unique<CDocManagerEx>(m_windows.MakeFileDialog(), m_context.multiLang(), m_context.service(), app);
    app.m_siteHooks.docManager = m_docManager.get();
    // 14. A new site document, the main frame and its views.
    if (!m_windows.CreateMainWindow()) return End("the main window could not be created");
    // 15. An interactive start lets the next start go on now.
    if (!command_line_run) m_semaphore.Release();
    // 16.
    m_windows.ShowMainWindow();
    // 17. The menus.
    MenuTrim trim;
    trim.removeDebugMenu = app.GetLoginClass() != 1;
    trim.removeAdvancedEntries = !Switch("Advance", Instances::kNumberedSwitch);
    trim.newSiteAsksModel = app.m_models.GetCount() > 1;
    m_windows.TrimMenus(trim);
    // 18. The database connection (it connects with the stored choice).
    m_sqlConnection = std::make_unique<CSQLConnection>();
    app.m_pSQLConnection = m_sqlConnection.get();
    // 19-23. The modeless windows, hidden; the communications window's
    // one-second session tick runs from here to the end.
    m_context.comDlg().Create();
    m_context.progressDlg().Create();
    if (m_context.app().theCommMonitor) m_context.app().theCommMonitor->Create();
    if (!m_windows.CreateModelessWindows()) return EndWithMessage(kWindowsNotCreatedTextId);
    if (app.GetLoginClass() != -1) m_windows.ShowCommunicationsWindow();
    // 25-28. The working mode, the port auto-detection and the version.
    CheckVersionAndPort();
    if (m_context.comDlg().GetWorkingMode("-1") == -1) service.ShowMessageById(kNoWorkingModeTextId);
    // 29.
    app.m_bStarted = 1;
    StartupResult result;
    result.outcome = StartupResult::Outcome::Running;
    result.exitStatus = 0;
    // 30. A command-line run does its work and then closes the program; a
    // run that could not work says so in its exit status, so that the
    // script that started it can tell.
    if (command_line_run) {
        const int mode = m_context.comDlg().GetWorkingMode("0");
        bool ran = false;
        if (LinkModeOf(mode).dialsOut) {
            m_windows.ShowCommunicationsWindow();
            std::string reason;
            ran = m_windows.RunCommandLineDownload(m_environment.commandLine, reason);
            if (!ran) result.message = reason.empty() ? "the automatic download could not run" : reason;
        } else {
            service.ShowPlainMessage(kModemModeNeeded);
            result.message = "the automatic download needs a telephone modem mode";
        }
        if (!ran) result.exitStatus = 1;
        app.commandBusyMask = 0;
        m_context.panel().RequestCloseWhenIdle();
    }
    return result;
}

void StartupSequence::CheckVersionAndPort() {
    CComDlg& com = m_context.comDlg();
    CService& service = m_context.service();
    const int mode = com.GetWorkingMode("0");
    const std::string serial_section = CComDlg::GetModeRegistryKey(Serial);
    const bool search_port = platform::parseLeadingInt(service.GetSetting(serial_section, "AutoSearchPort", "0")) != 0;
    if (search_port && mode == Serial && com.connectionState == kClosed) {
        m_windows.RunPortAutoDetection();
        return;
    }
    // The first start of a new version offers the port auto-detection once.
    const std::string version = CService::GetProductVersion();
    if (service.GetSetting("Identification", "Version", "???") != version) {
        if (com.connectionState == kClosed) m_windows.RunPortAutoDetection();
        service.WriteSetting("Identification", "Version", version);
    }
}

void StartupSequence::ExitInstance() {
    if (m_exited) return;
    m_exited = true;
    CTarvApp& app = m_context.app();
    CComDlg& com = m_context.comDlg();
    // 1. The serial port.
    if (com.SerialPort().isOpen()) com.SerialPort().close();
    // 2. The modeless windows (their views went with the main window), then
    // the database connection.
    com.Destroy();
    app.m_pSQLConnection = nullptr;
    m_sqlConnection.reset();
    if (app.m_siteHooks.docManager == m_docManager.get()) app.m_siteHooks.docManager = nullptr;
    // 3. The window class: the instance's name is free again.
    if (app.m_bClassRegistered) m_instances.Unregister(app);
    // 4. The automatic-download lock, when this copy still holds it.
    m_semaphore.Release();
}
