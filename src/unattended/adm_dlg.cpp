/*
 * Runs the unattended engine on behalf of a window and turns its reports into the texts the window
 * shows. A timer leads to OnTimer, which calls the engine and gets control back only when its loop
 * has ended, so buttons pressed meanwhile re-enter this object. Two flags steer them: m_armed
 * means a start is due, m_running means the engine is at work. OnInitDialog must come before a
 * run, since it connects the report sink and hands over the retries. After a change the window is
 * told through the changed signal and reads the state anew.
 */
#include "unattended/adm_dlg.h"

#include "model/tarv_doc.h"
#include "model/service.h"

namespace {
constexpr const char* kAdvance = "Advance";
}

// m_silent is declared before m_engine, so it is built first and destroyed last, and message boxes
// are silent for the engine's whole life.
CADMDlg::CADMDlg(AppServices& services, platform::Loop& loop, AdmHost& host, AdmSession& session,
                 CADM::TaskSourceFactory make_source, bool command_line, int instance)
    : m_services(services),
      m_loop(loop),
      m_host(host),
      m_silent(services.messages),
      m_engine(services, loop, host, session, std::move(make_source)),
      m_commandLine(command_line),
      m_instance(instance),
      m_armed(command_line) {
    m_services.settings.WriteSetting(kAdvance, "ADM Active", "1");
}

// The timer's handler holds this object, so it goes first. The sink is cleared because m_lines and
// the figures are destroyed before m_engine, which must not report into them.
CADMDlg::~CADMDlg() {
    KillTimer();
    m_engine.SetReportSink(nullptr);
    m_services.settings.WriteSetting(kAdvance, "ADM Active", "0");
}

std::string CADMDlg::Text(int id, const char* fallback) const { return m_services.texts.GetText(id, fallback); }

// The kind is remembered only if the engine took it, because OnRun hands it over again for each
// new run.
int CADMDlg::SetDBType(int kind) {
    if (!m_engine.SetDBType(kind)) return 0;
    m_sourceKind = kind;
    return 1;
}

int CADMDlg::SetSourceName(const std::string& text) {
    m_engine.SetSourceName(text);
    m_sourceText = text;
    return 1;
}

std::string CADMDlg::GetCaption() const {
    const std::string caption = Text(43196, "Automatic Download Mode");
    return m_instance >= 2 ? caption + " (" + std::to_string(m_instance) + ")" : caption;
}

void CADMDlg::OnInitDialog() {
    m_retries = m_services.settings.GetSetting(kAdvance, "RetriesForTask", "0");
    if (!CService::IsDecimalDigit(m_retries)) m_retries = "0";
    m_engine.SetMaxRetries(m_retries);
    m_runEnabled = !m_commandLine;
    m_engine.SetReportSink(this);
    // Started in both modes, but OnTimer does nothing unless m_armed is set, so without the
    // command line the engine waits for OnRun.
    StartTimer();
    changed.notify();
}

void CADMDlg::StartTimer() {
    // Keeps a single timer: a start while one is pending begins the delay again.
    KillTimer();
    m_timer = m_loop.startTimer(kStartDelay_ms, [this] { OnTimer(); });
}

void CADMDlg::KillTimer() {
    if (m_timer) m_loop.killTimer(*m_timer);
    m_timer.reset();
}

void CADMDlg::OnTimer() {
    if (!m_armed) return;
    // Disarmed and the timer killed before the engine runs, so the timer cannot start a second run
    // from inside the first.
    m_armed = false;
    KillTimer();
    m_running = true;
    m_runEnabled = !m_commandLine;
    changed.notify();
    m_engine.Run();
    m_running = false;
    if (m_commandLine) {
        if (CTarvDoc* doc = m_host.Document()) doc->SetModifiedFlag(false);
        closeRequested.notify(true);
        return;
    }
    // OnExit during a run only left this flag; the window can be closed now that the engine has
    // returned.
    if (m_exitRequested) {
        closeRequested.notify(false);
        return;
    }
    AddReportLine(Text(43234, "Automated Download Mode Stopped"));
    m_runEnabled = true;
    changed.notify();
}

// One button with three cases: during a run it asks for a stop, while a start is pending it is
// ignored, and otherwise it arms a new run.
void CADMDlg::OnRun() {
    if (m_running) {
        m_engine.SetStop(true);
        AddReportLine(Text(43236, "Stopping,Please Wait..."));
        m_runEnabled = false;
        changed.notify();
        return;
    }
    if (m_armed) return;
    // A stop asked for in the previous run would otherwise still be set when the new one begins.
    m_engine.SetStop(false);
    m_runEnabled = false;
    m_engine.SetDBType(m_sourceKind);
    m_engine.SetSourceName(m_sourceText);
    m_armed = true;
    StartTimer();
    changed.notify();
}

void CADMDlg::OnExit() {
    if (m_running) {
        m_exitRequested = true;
        m_engine.SetStop(true);
        AddReportLine(Text(43235, "User Press Exit,Please Wait..."));
        m_runEnabled = false;
        m_exitEnabled = false;
        changed.notify();
        return;
    }
    KillTimer();
    m_armed = false;
    closeRequested.notify(true);
}

void CADMDlg::OnCancel() {
    // Closing the window while the loop runs inside the timer handler would
    // leave the loop working for a window that is gone: stop it first.
    if (m_running) {
        // A second close during the same run adds nothing, as the stop has already been asked for.
        if (!m_exitRequested) OnExit();
        return;
    }
    KillTimer();
    m_armed = false;
    closeRequested.notify(false);
}

void CADMDlg::OnRetriesChanged(const std::string& text) {
    if (CService::IsDecimalDigit(text)) {
        m_retries = text;
        m_services.settings.WriteSetting(kAdvance, "RetriesForTask", text);
        m_engine.SetMaxRetries(text);
    }
    changed.notify();  // a refused text is replaced by the previous digit
}

void CADMDlg::AddReportLine(const std::string& text) {
    m_lines.push_front(text);
    while (m_lines.size() > kMaxReportLines) m_lines.pop_back();
    changed.notify();
}

void CADMDlg::StartProgress(const TaskProgress& progress, const std::string& title, const std::string& account) {
    // Without a task the figures and texts of the previous one stay on show.
    if (progress.task == -1) return;
    m_figures = progress;
    m_account = account;
    m_taskText = std::to_string(progress.task) + " :   " + title;
    changed.notify();
}

// Any result but 0 counts as a success. Returns 1 on the call that completes the task: with 3
// accounts the first two calls return 0 and the third 1.
int CADMDlg::StepProgress(int result) {
    ++m_figures.accessed;
    ++(result ? m_figures.succeeded : m_figures.failed);
    changed.notify();
    return m_figures.accessed == m_figures.accounts ? 1 : 0;
}

std::string CADMDlg::AccessedText() const {
    // Also guards the division below. The percentage is cut, not rounded: 2 of 3 accounts show 66.
    if (m_figures.accounts == 0) return "";
    return CService::FillPlaceholders(Text(43237, "Accessed : %d  From %d  Accounts ,  ( %d%% )"),
                                      {std::to_string(m_figures.accessed), std::to_string(m_figures.accounts),
                                       std::to_string(m_figures.accessed * 100 / m_figures.accounts)});
}

std::string CADMDlg::RunText() const {
    return m_running ? Text(35330, "Stop") : Text(43233, "Run");
}
