#pragma once
// The program's start-up and shutdown (the application object's
// InitInstance and ExitInstance), in their fixed order, without a toolkit:
// what needs windows is asked of StartupWindows, which the program answers
// with its Qt windows and the tests with a recording fake.
//
// The application context (the first step: the profile) is built before;
// its home folder is the one FindHomeFolder chose.

#include <filesystem>
#include <memory>
#include <string>

#include "shell/adm_semaphore.h"
#include "shell/instances.h"

class AppContext;
class CSQLConnection;
class CDocManagerEx;
class FileDialogPrompt;

// Menu trimming after the main window is shown.
struct MenuTrim {
    bool removeDebugMenu = false;        // the login class is not 1
    bool removeAdvancedEntries = false;  // numbered instances off: 55002, 55005, 55006, 55008, 55009, 55011 go
    bool newSiteAsksModel = false;       // more than one panel model: New Site gets "..."
};
// "&New Site\tCtrl+N" becomes "&New Site...\tCtrl+N".
std::string NewSiteMenuText(const std::string& current);

class StartupWindows {
public:
    virtual ~StartupWindows() = default;
    // The document template's new file: a new site document of the last
    // working model, then the main frame and its views over it. False ends
    // the start.
    virtual bool CreateMainWindow() = 0;
    virtual void ShowMainWindow() = 0;
    virtual void TrimMenus(const MenuTrim& trim) = 0;
    // The modeless windows, hidden (the communications window, the progress
    // window, ...); their views may wait for the main window's first paint.
    // False ends the start.
    virtual bool CreateModelessWindows() = 0;
    virtual void ShowCommunicationsWindow() = 0;
    // Brings the main window, or its open dialog, to the front (another
    // start asked for it).
    virtual void RaiseMainWindow() = 0;
    // The document manager's file dialog.
    virtual std::unique_ptr<FileDialogPrompt> MakeFileDialog() = 0;
    // The port auto-detection, modal; false when it did not run.
    virtual bool RunPortAutoDetection() { return false; }
    // The automatic download over the command line's task source, modal;
    // false when it could not run, with the reason.
    virtual bool RunCommandLineDownload(const std::string& /*task_source*/, std::string& /*reason*/) { return false; }
};

struct StartupEnvironment {
    // What the program was given beyond its own options: the task source of
    // a command-line automatic download (empty: an interactive start).
    std::string commandLine;
    // The per-user runtime folder of the locks; empty when none is usable.
    std::filesystem::path runtimeFolder;
    std::string runtimeFolderError;
    int admWait_ms = AdmSemaphore::kWait_ms;
    // Tests of the windows start without an operator.
    bool logIn = true;
};

struct StartupResult {
    enum class Outcome {
        Running,     // the main window is up; the loop runs
        HandedOver,  // another copy runs and came to the front
        Ended,       // a step ended the start
    };
    Outcome outcome = Outcome::Ended;
    // Of the process when the start ended; while running, the status the
    // program ends with when its loop gives none (a command-line run whose
    // download could not run ends with 1).
    int exitStatus = 1;
    std::string message;  // why it ended or will end badly, for standard error (one line)
};

class StartupSequence {
public:
    static constexpr const char* kCommandLineSwitch = "0000100001";     // "Advance"
    static constexpr const char* kContractNumberSwitch = "0101010101";  // "Advance"
    static constexpr std::uint32_t kCommandLineRunBit = 0x0004;
    // The menu items that numbered instances bring, and New Site.
    static constexpr int kAdvancedEntries[] = {55002, 55005, 55006, 55008, 55009, 55011};
    static constexpr int kNewSiteCommand = 57600;
    static constexpr int kNoModelFilesTextId = 33074;
    static constexpr int kNoWorkingModeTextId = 43517;
    static constexpr int kWindowsNotCreatedTextId = 32828;
    static constexpr const char* kModemModeNeeded =
        "Setwright must be set to work in Telephone modem mode.\nPlease select Telephone modem and set up modem "
        "parameters";

    StartupSequence(AppContext& context, StartupWindows& windows, StartupEnvironment environment);
    ~StartupSequence();
    StartupSequence(const StartupSequence&) = delete;
    StartupSequence& operator=(const StartupSequence&) = delete;

    StartupResult InitInstance();
    // The shutdown, after the main window is gone; runs once (later calls
    // do nothing), also after a start that ended early.
    void ExitInstance();

    AdmSemaphore& Semaphore() { return m_semaphore; }
    Instances& GetInstances() { return m_instances; }
    // Null until start-up installs it.
    CDocManagerEx* DocManager() { return m_docManager.get(); }

private:
    StartupResult End(std::string message, int exit_status = 1);
    StartupResult EndWithMessage(int text_id);
    bool LogIn(StartupResult& ended);
    void CheckVersionAndPort();

    AppContext& m_context;
    StartupWindows& m_windows;
    StartupEnvironment m_environment;
    AdmSemaphore m_semaphore;
    Instances m_instances;
    std::unique_ptr<CDocManagerEx> m_docManager;
    std::unique_ptr<CSQLConnection> m_sqlConnection;
    bool m_exited = false;
};

// The login options of the profile ("Settings": "TroubleRefreshTime",
// "TrbRefreshTimeValue", "UploadOnLogin", "AutoUploadAfterSuccessEnrollment",
// "QuickLogin"); initialising the enrolled devices at login is on at every
// start.
class CTarvApp;
void LoadLoginOptions(CTarvApp& app);

// One line of a message's text for standard error: its severity word and
// line breaks become blanks.
std::string OneLineMessage(const std::string& text);
