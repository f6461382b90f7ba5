#pragma once
// One application context holds the program's single objects (theApp,
// theService, theMultiLang and, as the subsystems arrive, thePanel,
// theProtocol, ...), built in a fixed order and destroyed in reverse. The
// program builds one in main(); every test builds its own, so no test sees
// another's state. The newest live context is the current one.

#include <filesystem>
#include <memory>

class CMultiLang;
class CService;
class CPanel;
class CProtocol2;
class CTarvApp;
class CUpdateFactory;
class CKeypilotInterface;
class SessionKeypilot;
class CComDlg;
class CProgressDlg;
class EnrollmentLibrary;

namespace platform {
class Loop;
class Presenter;
class SecretStore;
class SerialPort;
}  // namespace platform

struct ContextOptions {
    platform::Loop* loop = nullptr;            // required
    platform::Presenter* presenter = nullptr;  // required
    // Root of the per-user configuration ($XDG_CONFIG_HOME, else ~/.config).
    std::filesystem::path configRoot;
    // The working directory that becomes the home folder (default: the
    // current directory).
    std::filesystem::path workingDirectory;
    // Open the profile at once (the first start-up step).
    bool openProfile = true;
    // The serial port of the communications window (default: a termios
    // port on the loop, owned by the context).
    platform::SerialPort* serialPort = nullptr;
};

class AppContext {
public:
    explicit AppContext(ContextOptions options);
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    static AppContext& current();          // aborts when none is live
    static AppContext* currentOrNull();

    platform::Loop& loop() { return *m_options.loop; }
    platform::Presenter& presenter() { return *m_options.presenter; }
    platform::SecretStore& secrets() { return *m_secrets; }

    CMultiLang& multiLang() { return *m_multiLang; }
    CService& service() { return *m_service; }
    CPanel& panel() { return *m_panel; }
    CTarvApp& app() { return *m_app; }
    CProtocol2& protocol() { return *m_protocol; }
    CUpdateFactory& updateFactory() { return *m_updateFactory; }
    // The panel session's own keypad interface.
    CKeypilotInterface& sessionKeypilot();
    // The enrollment library of newer panels, installed while the context lives.
    EnrollmentLibrary& enrollmentLibrary() { return *m_enrollmentLibrary; }
    CComDlg& comDlg() { return *m_comDlg; }
    CProgressDlg& progressDlg() { return *m_progressDlg; }

    static std::filesystem::path DefaultConfigRoot();

private:
    ContextOptions m_options;
    AppContext* m_previous = nullptr;
    // Construction order; destruction runs in reverse.
    std::unique_ptr<CMultiLang> m_multiLang;
    std::unique_ptr<CService> m_service;
    std::unique_ptr<CPanel> m_panel;
    std::unique_ptr<CTarvApp> m_app;
    std::unique_ptr<platform::SecretStore> m_secrets;
    std::unique_ptr<SessionKeypilot> m_sessionKeypilot;
    std::unique_ptr<EnrollmentLibrary> m_enrollmentLibrary;
    EnrollmentLibrary* m_previousLibrary = nullptr;
    std::unique_ptr<CProtocol2> m_protocol;
    std::unique_ptr<CUpdateFactory> m_updateFactory;
    std::unique_ptr<platform::SerialPort> m_ownSerialPort;
    std::unique_ptr<CComDlg> m_comDlg;
    std::unique_ptr<CProgressDlg> m_progressDlg;
};
