#include "unattended/ui/adm_dlg_view.h"
#include "shell/ui/tarv_startup.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>

#include "editing/main_table.h"
#include "link/auto_det_dlg.h"
#include "link/com_dlg.h"
#include "link/dbg_comm_monitor.h"
#include "link/gateway_link.h"
#include "link/progress_dlg.h"
#include "link/ui/gateway_windows.h"
#include "model/multi_lang.h"
#include "model/service.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/ui/qt_text.h"
#include "panel/panel.h"
#include "shell/ui/after_first_paint.h"
#include "shell/ui/doc_manager_dialog.h"
#include "shell/ui/operator_dialogs.h"
#include "shell/user.h"

namespace {

// The main window's menu items and toolbar buttons are named
// "command_<id>", its debug menu "menuDebug".
QAction* FindCommand(QWidget& window, int command_id) {
    return window.findChild<QAction*>(QString("command_%1").arg(command_id));
}

// Boxes nobody can see: each goes to standard error as one line and gets
// the answer closing it would give (Cancel where there is one).
class StandardErrorPresenter : public platform::Presenter {
public:
    int showMessage(const platform::MessageRequest& request) override {
        std::fprintf(stderr, "tarv: %s: %s\n", request.caption.c_str(), OneLineMessage(request.text).c_str());
        // A single button is its own answer; any choice is answered Cancel.
        return platform::mb::buttonCount(request.style) == 1 ? platform::mb::buttonAt(request.style, 0)
                                                             : platform::mb::IdCancel;
    }
};

}  // namespace

// The start-up's windows: the main frame and the modeless windows.
class QtStartupWindows : public StartupWindows {
public:
    QtStartupWindows(TarvProgram& program, bool search_ports, bool fail_views)
        : m_program(program), m_searchPorts(search_ports), m_failViews(fail_views) {}

    bool CreateMainWindow() override;
    void ShowMainWindow() override {
        m_program.mainFrame->show();
        m_program.mainFrame->repaint();
    }
    // What the main window lacks is left.
    void TrimMenus(const MenuTrim& trim) override {
        QMainWindow* frame = m_program.mainFrame.get();
        if (!frame || !frame->menuWidget()) return;
        if (trim.removeDebugMenu)
            if (QMenu* debug = frame->findChild<QMenu*>("menuDebug"))
                frame->menuBar()->removeAction(debug->menuAction());
        if (trim.removeAdvancedEntries)
            for (int id : StartupSequence::kAdvancedEntries) {
                QAction* action = FindCommand(*frame, id);
                if (!action) continue;
                for (QObject* holder : action->associatedObjects())
                    if (auto* widget = qobject_cast<QWidget*>(holder)) widget->removeAction(action);
            }
        if (trim.newSiteAsksModel)
            if (QAction* action = FindCommand(*frame, StartupSequence::kNewSiteCommand))
                action->setText(ToQString(NewSiteMenuText(ToStdString(action->text()))));
    }
    // What the link and the panel session reach now (the traffic monitor's
    // hook, the link's dialogs, the gateway link, the batch manager's
    // controller); the windows themselves, hidden, right after the main
    // window's first paint, or sooner where a step needs them.
    bool CreateModelessWindows() override {
        AppContext& context = *m_program.context;
        const Texts& texts = context.multiLang();
        QWidget* frame = m_program.mainFrame.get();
        if (!frame) return false;
        // The traffic monitor's window is made when it is first shown: few
        // operators open it, and making it is a share of the start.
        if (CDbgCommMonitor* monitor = context.app().theCommMonitor)
            m_program.commMonitorShown = monitor->changed.connect([&program = m_program, monitor, &texts, frame] {
                if (!program.commMonitorView && monitor->IsVisible())
                    program.commMonitorView = std::make_unique<CDbgCommMonitorView>(*monitor, texts, frame);
            });
        m_program.linkDialogWindows = std::make_unique<QtLinkDialogWindows>(texts, frame);
        context.comDlg().SetDialogWindows(m_program.linkDialogWindows.get());
        m_gatewayLink = &InstallGatewayLink(context);
        m_program.mainFrame->CreateBatchManager(context);
        RunAfterFirstPaint(*frame, [this] { EnsureModelessViews(); });
        return true;
    }
    // The hidden windows' views, once; false when they cannot be made.
    bool MakeModelessViews() {
        if (m_viewsMade) return true;
        AppContext& context = *m_program.context;
        const Texts& texts = context.multiLang();
        QWidget* frame = m_program.mainFrame.get();
        if (!frame || !m_gatewayLink || m_failViews) return false;
        try {
            m_program.comDlgView = std::make_unique<CComDlgView>(context.comDlg(), texts, frame);
            m_program.progressDlgView = std::make_unique<CProgressDlgView>(context.progressDlg(), texts, frame);
            m_program.gatewayStatusView = InstallGatewayWindows(*m_gatewayLink, texts, frame);
            m_program.mainFrame->MakeBatchManagerView();
        } catch (const std::exception&) {
            return false;
        }
        m_viewsMade = true;
        return true;
    }
    // The views made, or the start ended for want of them.
    bool EnsureModelessViews() {
        if (MakeModelessViews()) return true;
        EndWithoutWindows();
        return false;
    }
    // A start whose hidden windows cannot be made ends as it would have
    // when they were made within it: with the message and status 1, the
    // loop ended (or, still within the start, not begun).
    void EndWithoutWindows() {
        if (m_ended) return;
        m_program.context->service().ShowMessageById(StartupSequence::kWindowsNotCreatedTextId);
        StartupResult ended;
        ended.outcome = StartupResult::Outcome::Ended;
        ended.exitStatus = 1;
        ended.message = OneLineMessage(CService::MessageText(StartupSequence::kWindowsNotCreatedTextId));
        m_ended = ended;
        // Queued on the main window, so that it goes with the program.
        QWidget* frame = m_program.mainFrame.get();
        if (!frame) return;
        QMetaObject::invokeMethod(
            frame,
            [&program = m_program, ended] {
                program.result = ended;
                QCoreApplication::exit(ended.exitStatus);
            },
            Qt::QueuedConnection);
    }
    const std::optional<StartupResult>& Ended() const { return m_ended; }
    std::unique_ptr<FileDialogPrompt> MakeFileDialog() override { return std::make_unique<QtFileDialogPrompt>(); }
    void ShowCommunicationsWindow() override { m_program.context->comDlg().SetVisible(true); }
    bool RunPortAutoDetection() override {
        if (!m_searchPorts || !EnsureModelessViews()) return false;
        return m_program.context->comDlg().RunAutoDetection() == CAutoDetDlg::IdOk;
    }
    bool RunCommandLineDownload(const std::string& task_source, std::string& reason) override {
        if (!EnsureModelessViews()) {
            reason = "the program's windows could not be made";
            return false;
        }
        const AdmRunOutcome outcome =
            RunAutomaticDownload(nullptr, *m_program.context, CADM::TaskFile, task_source);
        reason = outcome.reason;
        return outcome.shown && outcome.reason.empty();
    }
    void RaiseMainWindow() override {
        QWidget* frame = m_program.mainFrame.get();
        if (frame && frame->isMinimized()) frame->showNormal();
        QWidget* target = QApplication::activeModalWidget();
        if (!target) target = frame;
        if (!target) return;
        target->raise();
        target->activateWindow();
    }

private:
    TarvProgram& m_program;
    bool m_searchPorts;
    bool m_failViews;
    GatewayLink* m_gatewayLink = nullptr;
    bool m_viewsMade = false;
    std::optional<StartupResult> m_ended;
};

// The document template's new file: the site document, then the main frame
// with its views over it.
bool QtStartupWindows::CreateMainWindow() {
    TarvProgram* program = &m_program;
    CTarvApp& app = program->context->app();
    // The program starts with a new, untitled site of the last working model.
    app.SetDocument(std::make_unique<CTarvDoc>());
    app.GetDocument()->OnNewDocument();
    program->frame = std::make_unique<CMainFrame>(program->loop, MainFrameServicesOf(*program->context));
    program->mainFrame = std::make_unique<CMainFrameView>(*program->frame, WindowServicesOf(*program->context));
    program->presenter.setOwner(program->mainFrame.get());
    return program->mainFrame != nullptr;
}

TarvProgram::TarvProgram() = default;

// The members after them go in their own order: the main window's
// controller, the context, the presenter and the loop.
TarvProgram::~TarvProgram() {
    if (context) context->comDlg().SetDialogWindows(nullptr);
    linkDialogWindows.reset();
    gatewayStatusView.reset();
    commMonitorShown.disconnect();
    commMonitorView.reset();
    progressDlgView.reset();
    comDlgView.reset();
    presenter.setOwner(nullptr);
    mainFrame.reset();
    startup.reset();  // the shutdown
    windows.reset();
    std::error_code ec;
    if (!privateRuntimeFolder.empty()) std::filesystem::remove_all(privateRuntimeFolder, ec);
}

std::unique_ptr<TarvProgram> RunTarvStartup(ContextOptions options, StartupOptions steps) {
    auto program = std::make_unique<TarvProgram>();
    options.loop = &program->loop;
    if (steps.headless) program->headlessPresenter = std::make_unique<StandardErrorPresenter>();
    options.presenter = program->headlessPresenter ? program->headlessPresenter.get() : &program->presenter;
    program->context = BuildAppContext(std::move(options));
    AppContext& context = *program->context;
    // Every login (this one and "Login as a Different User") reloads the
    // site's tables from the panel memory image.
    context.app().m_user->SetAfterLogin([&panel = context.panel()] { panel.LoadTablesFromImage(); });
    // Without the dialogs the login ends as cancelled.
    if (!steps.headless) InstallOperatorDialogs(WindowServicesOf(context));
    StartupEnvironment environment;
    environment.commandLine = steps.commandLine;
    environment.admWait_ms = steps.admWait_ms;
    environment.logIn = steps.askLogin;
    if (steps.runtimeFolder) {
        environment.runtimeFolder = *steps.runtimeFolder;
        environment.runtimeFolderError = steps.runtimeFolderError;
    } else {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarv-start-XXXXXX").string();
        if (::mkdtemp(pattern.data())) program->privateRuntimeFolder = pattern;
        environment.runtimeFolder = program->privateRuntimeFolder;
    }
    program->windows = std::make_unique<QtStartupWindows>(*program, steps.searchPorts, steps.hiddenWindowsFail);
    program->startup = std::make_unique<StartupSequence>(*program->context, *program->windows, std::move(environment));
    program->result = program->startup->InitInstance();
    // A box of the start ran the loop, and the hidden windows failed in it.
    if (program->result.outcome == StartupResult::Outcome::Running && program->windows->Ended())
        program->result = *program->windows->Ended();
    return program;
}

std::unique_ptr<TarvProgram> StartTarv(ContextOptions options, StartupOptions steps) {
    auto program = RunTarvStartup(std::move(options), std::move(steps));
    if (program->result.outcome != StartupResult::Outcome::Running) return nullptr;
    return program;
}
