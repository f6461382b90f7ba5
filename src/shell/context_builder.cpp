/*
 * Assembles the program's object graph in one pass: blank options get defaults, then each object
 * is created, handed to the context, and entered as a plain pointer in the registry slots or the
 * application. Later constructors take references to earlier objects, so the order of the Adopt
 * calls is a dependency order. Pointers left in the application or in the installed enrollment
 * library are paired with AtTeardown actions that take them back. The operator store is settled
 * midway, once the service, the secrets and the home folder are in place.
 */
#include "shell/context_builder.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "link/com_dlg.h"
#include "link/dbg_comm_monitor.h"
#include "link/progress_dlg.h"
#include "model/app_services.h"
#include "model/multi_lang.h"
#include "model/service.h"
#include "model/tarv_app.h"
#include "panel/panel.h"
#include "panel/session_keypilot.h"
#include "platform/debug_output.h"
#include "platform/secret_store.h"
#include "platform/termios_serial_port.h"
#include "platform/user_folders.h"
#include "protocol/enrollment/enrollment_api.h"
#include "protocol/protocol2.h"
#include "protocol/update_factory.h"
#include "shell/first_start.h"
#include "shell/operator_store_folder.h"
#include "shell/user.h"

// A relative XDG_CONFIG_HOME is ignored. With neither variable usable, the user id keeps accounts
// apart in the shared temporary folder: user 1000 gets "tarv-1000".
std::filesystem::path DefaultConfigRoot() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') return xdg;
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".config";
    return std::filesystem::temp_directory_path() / ("tarv-" + std::to_string(::getuid()));
}

namespace {

// The operator store's folder and key. The key is random per installation
// and the same every run; operator files already there were written under a
// key now lost, a new one could not read them, so none is made and the
// login says so.
void ChooseOperatorStoreFolder(CTarvApp& app, CService& service, platform::SecretStore& secrets, platform::Loop& loop) {
    const OperatorStoreLocation store = ChooseOperatorStore(
        app.GetDataFolder(), service.GetSetting(kOperatorStoreSection, kOperatorStoreFolderEntry, ""));
    // A problem is only logged; the folder returned with it is still used.
    if (!store.problem.empty()) platform::debugOutput("operator store: " + store.problem);
    app.m_operatorStoreFolder = store.folder;
    if (!store.shared) {
        // Only a store that is not shared takes over the files from the home folder, so
        // m_strHomeDir must be set before this function runs.
        const OperatorFilesMove moved = MoveOperatorFilesFromHome(app.m_strHomeDir, store.folder, &loop);
        // A store that could not be moved is used where it lies this time.
        if (moved.outcome == OperatorFilesMove::Outcome::Failed) {
            platform::debugOutput("operator store not moved: " + moved.error);
            app.m_operatorStoreFolder = app.m_strHomeDir;
        }
    }
    // Asked after the move and on the folder finally chosen, so files just moved, or left behind
    // by a failed move, also forbid a new key.
    const bool may_create_key = !HasOperatorFiles(app.m_operatorStoreFolder);
    // A shared store has its key in a file, whose mode is cut to at most owner read and write plus
    // group read: 0660 becomes 0640, while 0600 stays as it is. Otherwise the key comes from this
    // user's own secrets.
    const std::optional<platform::SecretStore::Key> key =
        store.shared ? platform::SecretStore::keyFile(store.keyFile, may_create_key,
                                                      platform::privateFileModeIn(store.folder) & 0640)
                     : secrets.namedKey("operator-store", may_create_key);
    // Without a key the service is left untouched and the build goes on.
    if (key) service.SetOperatorStoreKey(*key);
}

}  // namespace

// The one writer of the registry's object slots.
class ContextBuilder {
public:
    static std::unique_ptr<AppContext> Build(ContextOptions options);
};

std::unique_ptr<AppContext> ContextBuilder::Build(ContextOptions options) {
    // Both pointers are dereferenced below, so this check is made in every build, unlike an
    // assert.
    if (!options.loop || !options.presenter) {
        std::fprintf(stderr, "AppContext needs a loop and a presenter\n");
        std::abort();
    }
    if (options.configRoot.empty()) options.configRoot = DefaultConfigRoot();
    if (options.dataRoot.empty()) options.dataRoot = platform::userDataRoot();
    if (options.workingDirectory.empty()) {
        std::error_code ec;
        // The error_code form does not throw when the current directory is gone; the path then
        // stays empty.
        options.workingDirectory = std::filesystem::current_path(ec);
    }
    auto context = std::make_unique<AppContext>(*options.loop, *options.presenter);
    // A reference into the context, so each slot filled below is visible through the context at
    // once, also to objects built later.
    AppContext::Objects& objects = context->m_objects;

    objects.multiLang = &context->Adopt(std::make_unique<CMultiLang>());
    objects.service = &context->Adopt(std::make_unique<CService>());
    objects.services = &context->Adopt(
        std::make_unique<AppServices>(AppServices{*objects.multiLang, *objects.service, *objects.service}));
    CPanel& panel = context->Adopt(std::make_unique<CPanel>());
    objects.panel = &panel;
    objects.sitePanel = &panel;
    CTarvApp& app = context->Adopt(std::make_unique<CTarvApp>(options.configRoot, options.dataRoot));
    objects.app = &app;
    // Must come before the secret store, whose folder depends on the profile folder. If that is
    // empty, the keys go below the configuration root instead.
    if (options.openProfile) app.SetRegistryKey(CTarvApp::kCompanyKey);
    platform::SecretStore& secrets = context->Adopt(std::make_unique<platform::SecretStore>(
        app.GetProfileFolder().empty() ? options.configRoot / CTarvApp::kCompanyKey / "keys"
                                       : app.GetProfileFolder() / "keys"));
    objects.secrets = &secrets;
    CService& service = *objects.service;
    CUser& user = context->Adopt(std::make_unique<CUser>(OperatorStoreServices{
        service, service, *objects.multiLang, service, app, service.GetOperatorStoreKey(), secrets, *options.loop}));
    app.m_user = &user;
    app.m_currentOperator = &user;
    // The context owns the user and the application only points at it, so the pointers are cleared
    // when the context goes.
    context->AtTeardown([&app] {
        app.m_user = nullptr;
        app.m_currentOperator = nullptr;
    });
    // The catalogue folder and the operator store below both read m_strHomeDir, so it is set
    // first.
    app.SetHomeDir(options.workingDirectory.string());
    objects.multiLang->SetCatalogueFolder(app.m_strHomeDir);
    ChooseOperatorStoreFolder(app, *objects.service, secrets, *options.loop);

    // The message layer starts with the session's own keypad interface, and
    // gives the device data the names of zone locations and types.
    SessionKeypilot& keypilot = context->Adopt(std::make_unique<SessionKeypilot>(panel));
    objects.sessionKeypilot = &keypilot;
    // The library comes first: the message layer registers its callbacks.
    EnrollmentLibrary& library = context->Adopt(std::make_unique<EnrollmentLibrary>(*options.loop));
    objects.enrollmentLibrary = &library;
    // The library is installed globally, so the one found here is remembered: a context built
    // while another lives puts the other's library back when it ends. The comparison leaves a
    // library alone that someone else has installed since.
    EnrollmentLibrary* previous_library = installed_enrollment_library();
    install_enrollment_library(&library);
    context->AtTeardown([&library, previous_library] {
        if (installed_enrollment_library() == &library) install_enrollment_library(previous_library);
    });
    CProtocol2& protocol = context->Adopt(std::make_unique<CProtocol2>());
    objects.protocol = &protocol;
    protocol.currentKeypilotInterface = &keypilot;
    app.m_siteHooks.zoneTexts = &protocol;
    // Cleared only while it still names this protocol object, so a hook set later by others
    // survives.
    context->AtTeardown([&app, &protocol] {
        if (app.m_siteHooks.zoneTexts == &protocol) app.m_siteHooks.zoneTexts = nullptr;
    });
    objects.updateFactory = &context->Adopt(std::make_unique<CUpdateFactory>(&panel, &protocol));
    // The link's windows: created hidden, without their windows until
    // start-up (or a tool) creates them.
    platform::SerialPort* serial = options.serialPort;
    // Only a port made here is adopted. One passed in stays the caller's and must outlive the
    // context, because the communications window keeps using it.
    if (!serial) serial = &context->Adopt(std::make_unique<platform::TermiosSerialPort>(*options.loop));
    CComDlg& com = context->Adopt(std::make_unique<CComDlg>(*options.loop, *serial, *objects.services, panel, app));
    objects.comDlg = &com;
    CProgressDlg& progress =
        context->Adopt(std::make_unique<CProgressDlg>(*options.loop, panel, app, *objects.multiLang));
    objects.progressDlg = &progress;
    // The windows are published to the application only after both exist.
    app.theComDlg = &com;
    app.theProgressDlg = &progress;
    context->AtTeardown([&app] {
        app.theComDlg = nullptr;
        app.theProgressDlg = nullptr;
    });
    // The traffic monitor, fed by the communications window once created.
    app.theCommMonitor = &context->Adopt(std::make_unique<CDbgCommMonitor>());
    context->AtTeardown([&app] { app.theCommMonitor = nullptr; });
    return context;
}

// The options are moved on because Build takes its own copy to fill in.
std::unique_ptr<AppContext> BuildAppContext(ContextOptions options) {
    return ContextBuilder::Build(std::move(options));
}
