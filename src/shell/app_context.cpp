/*
 * Builds the program's single objects around the caller's loop and presenter and makes them
 * reachable through one global pointer. The constructor sets that pointer, creates the objects
 * each later one needs, and registers some of them in shared places: the enrollment library slot,
 * the zone text hook and the app's window pointers. The destructor undoes those registrations
 * before the objects go. Contexts stack up, each remembering the one before it, so they must be
 * destroyed newest first.
 */
#include "shell/app_context.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "link/com_dlg.h"
#include "link/progress_dlg.h"
#include "model/multi_lang.h"
#include "model/service.h"
#include "panel/panel.h"
#include "panel/session_keypilot.h"
#include "protocol/enrollment/enrollment_api.h"
#include "protocol/protocol2.h"
#include "protocol/update_factory.h"
#include "platform/secret_store.h"
#include "platform/termios_serial_port.h"
#include "shell/first_start.h"
#include "shell/tarv_app.h"

namespace {
// Not owned; it points at the newest live context, or is null.
AppContext* g_current = nullptr;
}

std::filesystem::path AppContext::DefaultConfigRoot() {
    // A relative or empty XDG_CONFIG_HOME is passed over, and the home folder is tried next.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') return xdg;
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".config";
    // With neither variable usable the folder carries the user id, such as tarv-1000, so that
    // users do not share one.
    return std::filesystem::temp_directory_path() / ("tarv-" + std::to_string(::getuid()));
}

// m_previous must take g_current here, before the body replaces it.
AppContext::AppContext(ContextOptions options) : m_options(std::move(options)), m_previous(g_current) {
    if (!m_options.loop || !m_options.presenter) {
        std::fprintf(stderr, "AppContext needs a loop and a presenter\n");
        std::abort();
    }
    if (m_options.configRoot.empty()) m_options.configRoot = DefaultConfigRoot();
    if (m_options.workingDirectory.empty()) {
        // With an error code current_path does not throw; if the directory cannot be read, the
        // path stays empty.
        std::error_code ec;
        m_options.workingDirectory = std::filesystem::current_path(ec);
    }
    // From here current() gives this context although its members are still null, so code run
    // during construction may only ask for objects already built.
    g_current = this;

    m_multiLang = std::make_unique<CMultiLang>();
    m_service = std::make_unique<CService>();
    m_panel = std::make_unique<CPanel>();
    m_app = std::make_unique<CTarvApp>(m_options.configRoot);
    if (m_options.openProfile) m_app->SetRegistryKey(CTarvApp::kCompanyKey);
    m_secrets = std::make_unique<platform::SecretStore>(m_app->GetProfileFolder().empty()
                                                            ? m_options.configRoot / CTarvApp::kCompanyKey / "keys"
                                                            : m_app->GetProfileFolder() / "keys");
    m_app->SetHomeDir(m_options.workingDirectory.string());
    m_multiLang->SetCatalogueFolder(m_app->m_strHomeDir);
    // The operator store's key: random per installation, the same every run.
    // Operator files already there were written under a key now lost; a new
    // one could not read them, so none is made and the login says so.
    const bool may_create_key = !HasOperatorFiles(m_app->m_strHomeDir);
    // If no key comes back the service is left without one; the context is still built.
    if (auto key = m_secrets->namedKey("operator-store", may_create_key)) m_service->SetOperatorStoreKey(*key);

    // The message layer starts with the session's own keypad interface, and
    // gives the device data the names of zone locations and types.
    m_sessionKeypilot = std::make_unique<SessionKeypilot>(*m_panel);
    // The library comes first: the message layer registers its callbacks.
    m_enrollmentLibrary = std::make_unique<EnrollmentLibrary>(*m_options.loop);
    // The library installed before is remembered, so that the destructor can put it back for an
    // outer context.
    m_previousLibrary = installed_enrollment_library();
    install_enrollment_library(m_enrollmentLibrary.get());
    m_protocol = std::make_unique<CProtocol2>();
    m_protocol->currentKeypilotInterface = m_sessionKeypilot.get();
    m_app->m_siteHooks.zoneTexts = m_protocol.get();
    m_updateFactory = std::make_unique<CUpdateFactory>(m_panel.get(), m_protocol.get());
    // The link's windows: created hidden, without their windows until
    // start-up (or a tool) creates them.
    platform::SerialPort* serial = m_options.serialPort;
    // A port passed in stays the caller's and must outlive the context; m_ownSerialPort is then
    // null.
    if (!serial) {
        m_ownSerialPort = std::make_unique<platform::TermiosSerialPort>(*m_options.loop);
        serial = m_ownSerialPort.get();
    }
    m_comDlg = std::make_unique<CComDlg>(*m_options.loop, *serial);
    m_progressDlg = std::make_unique<CProgressDlg>(*m_options.loop);
    m_app->theComDlg = m_comDlg.get();
    m_app->theProgressDlg = m_progressDlg.get();
}

AppContext::~AppContext() {
    // The app holds plain pointers to the windows, so they are cleared before the windows are
    // destroyed.
    m_app->theComDlg = nullptr;
    m_app->theProgressDlg = nullptr;
    m_progressDlg.reset();
    m_comDlg.reset();
    // The communications window was built on this port, so the port goes after it.
    m_ownSerialPort.reset();
    m_updateFactory.reset();
    // The hook is cleared only if it still names this protocol object; one set by somebody else is
    // left alone.
    if (m_app->m_siteHooks.zoneTexts == m_protocol.get()) m_app->m_siteHooks.zoneTexts = nullptr;
    m_protocol.reset();
    if (installed_enrollment_library() == m_enrollmentLibrary.get()) install_enrollment_library(m_previousLibrary);
    m_enrollmentLibrary.reset();
    m_sessionKeypilot.reset();
    m_secrets.reset();
    m_app.reset();
    m_panel.reset();
    m_service.reset();
    m_multiLang.reset();
    g_current = m_previous;
}

AppContext& AppContext::current() {
    if (!g_current) {
        std::fprintf(stderr, "no application context is live\n");
        std::abort();
    }
    return *g_current;
}

AppContext* AppContext::currentOrNull() { return g_current; }

CKeypilotInterface& AppContext::sessionKeypilot() { return *m_sessionKeypilot; }

CMultiLang& theMultiLang() { return AppContext::current().multiLang(); }
CService& theService() { return AppContext::current().service(); }
CTarvApp& theApp() { return AppContext::current().app(); }
