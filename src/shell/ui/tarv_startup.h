#pragma once
// What main() builds: the Qt loop and presenter, the application context,
// the chosen language, the operator login and the main window.

#include <memory>

#include "platform/qt/qt_loop.h"
#include "platform/qt/qt_presenter.h"
#include "link/ui/com_dlg_view.h"
#include "link/ui/link_dialog_windows_qt.h"
#include "link/ui/progress_dlg_view.h"
#include "shell/context_builder.h"
#include "shell/ui/main_frame.h"

struct TarvProgram {
    platform::QtLoop loop;
    platform::QtPresenter presenter;
    std::unique_ptr<AppContext> context;
    std::unique_ptr<CMainFrame> mainFrame;
    // The modeless windows, over the main window; they go before it.
    std::unique_ptr<CComDlgView> comDlgView;
    std::unique_ptr<CProgressDlgView> progressDlgView;
    // The windows of the link's modal dialogs (dial, port auto-detection).
    std::unique_ptr<QtLinkDialogWindows> linkDialogWindows;
};

struct StartupOptions {
    bool askLogin = true;  // tests of the windows start without an operator
};

// Runs the start-up steps that exist so far and returns the program with its
// main window built (not yet shown); null when a step ends the program.
// Context options left empty take the defaults.
std::unique_ptr<TarvProgram> StartTarv(ContextOptions options = {}, StartupOptions steps = {});
