#pragma once
// What main() builds: the Qt loop and presenter, the application context
// over the home folder, and the start-up sequence with the program's
// windows; it ends the same way in reverse.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "link/ui/com_dlg_view.h"
#include "link/ui/dbg_comm_monitor_view.h"
#include "link/ui/gateway_connection_status_view.h"
#include "link/ui/link_dialog_windows_qt.h"
#include "link/ui/progress_dlg_view.h"
#include "platform/qt/qt_loop.h"
#include "platform/qt/qt_presenter.h"
#include "shell/context_builder.h"
#include "shell/main_frame.h"
#include "shell/startup_steps.h"
#include "shell/ui/font_warm_up.h"
#include "shell/ui/main_frame_view.h"

class QtStartupWindows;

struct TarvProgram {
    TarvProgram();
    // The windows go first, then the shutdown runs, then the context.
    ~TarvProgram();
    TarvProgram(const TarvProgram&) = delete;
    TarvProgram& operator=(const TarvProgram&) = delete;

    // Fills the font database beside the start's first steps; it goes last.
    FontDatabaseWarmUp fontWarmUp;
    platform::QtLoop loop;
    platform::QtPresenter presenter;
    // The boxes of a start nobody sees, in place of the presenter above.
    std::unique_ptr<platform::Presenter> headlessPresenter;
    std::unique_ptr<AppContext> context;
    std::unique_ptr<CMainFrame> frame;  // the main window's controller
    std::unique_ptr<CMainFrameView> mainFrame;
    // The modeless windows, over the main window; they go before it. Made
    // hidden right after the main window's first paint, or sooner by a step
    // of the start that needs them.
    std::unique_ptr<CComDlgView> comDlgView;
    std::unique_ptr<CProgressDlgView> progressDlgView;
    std::unique_ptr<CDbgCommMonitorView> commMonitorView;  // made at the monitor's first show
    platform::Connection commMonitorShown;
    // The windows of the link's modal dialogs (dial, port auto-detection).
    std::unique_ptr<QtLinkDialogWindows> linkDialogWindows;
    // The gateway connection status window.
    std::unique_ptr<CGatewayConnectionStatusView> gatewayStatusView;
    // The start-up's windows and steps; their shutdown runs after the
    // windows are gone.
    std::unique_ptr<QtStartupWindows> windows;
    std::unique_ptr<StartupSequence> startup;
    StartupResult result;
    // The runtime folder made for this start alone, if any.
    std::filesystem::path privateRuntimeFolder;
};

struct StartupOptions {
    bool askLogin = true;  // tests of the windows start without an operator
    // The task source of a command-line automatic download (empty: an
    // interactive start).
    std::string commandLine = {};
    // Where copies of the program meet (their locks and sockets): main()
    // gives the user's runtime folder (an empty path when none is usable,
    // which ends the start). None: a folder of this start alone, removed
    // when the program goes (tests start many programs at once).
    std::optional<std::filesystem::path> runtimeFolder = {};
    std::string runtimeFolderError = {};
    int admWait_ms = AdmSemaphore::kWait_ms;
    // Nobody sees the windows (a platform that shows none): boxes go to
    // standard error with the answer closing them gives, and nobody is asked
    // to log in, so a start that would wait for an answer ends instead.
    bool headless = false;
    // The start may search the serial ports for a panel (the first start of
    // a version, or "AutoSearchPort"); main() allows it where somebody sees
    // the windows. Tests leave the machine's ports alone.
    bool searchPorts = false;
    // Tests: the modeless windows cannot be made (as when the system has no
    // room left for them).
    bool hiddenWindowsFail = false;
};

// Runs the start-up and returns the program; its result tells whether it
// runs (the main window is shown) or why it ended.
std::unique_ptr<TarvProgram> RunTarvStartup(ContextOptions options, StartupOptions steps = {});

// The same, null unless the program runs.
std::unique_ptr<TarvProgram> StartTarv(ContextOptions options = {}, StartupOptions steps = {});
