/*
 * Drives unattended downloads as a loop over a task source. On each pass Run asks the source what
 * is next, and the returned code decides whether an account is worked, a task is finished or the
 * loop just waits. InitDB has to supply an open source first, and CloseDB gives it up together
 * with its kind. Two shared flags end a run early: m_stop, which the pauses watch, and
 * m_statusWriteFailed, which SetAccountStatus raises when a result could not be stored.
 */
#include "unattended/adm.h"

#include <algorithm>

#include "platform/loop.h"
#include "platform/text.h"
#include "unattended/batch_codes.h"
#include "unattended/change_result.h"
#include "unattended/unattended_texts.h"

namespace t = unattended_text;

namespace {
std::string Fill(const std::string& pattern, std::initializer_list<std::string> values) {
    return CService::FillPlaceholders(pattern, values);
}
}  // namespace

CADM::CADM(AppServices& services, platform::Loop& loop, AdmHost& host, AdmSession& session,
           TaskSourceFactory make_source)
    : m_services(services),
      m_loop(loop),
      m_host(host),
      m_session(session),
      m_makeSource(std::move(make_source)),
      m_performer(host.InstanceTag()) {
    const auto minutes = [&](const char* entry) {
        return static_cast<int>(platform::parseLeadingInt(services.settings.GetSetting("Advance", entry, "0")));
    };
    m_workingHours.start = minutes("StartOfWorkingTime");
    m_workingHours.end = minutes("EndOfWorkingTime");
    // Kind 1 is a span within one day, 0 one that passes midnight, and 2 no limit. For example 480
    // to 1020 gives 1, 1320 to 360 gives 0, and equal values, such as both settings missing, give
    // 2.
    m_workingHours.spanKind = m_workingHours.start == m_workingHours.end ? 2
                              : m_workingHours.end > m_workingHours.start ? 1
                                                                          : 0;
}

CADM::~CADM() { CloseSource(); }

std::string CADM::Text(int id, const char* fallback) const { return m_services.texts.GetText(id, fallback); }

int CADM::SetDBType(int kind) {
    if (kind < NoSource || kind > SqlServer) return 0;
    m_sourceKind = kind;
    return 1;
}

int CADM::SetSourceName(const std::string& text) {
    m_sourceText = text;
    return 1;
}

void CADM::SetMaxRetries(const std::string& text) {
    // Negative input counts as no retries: "-3" becomes 0.
    m_maxRetries = std::max(0, static_cast<int>(platform::parseLeadingInt(text)));
}

void CADM::Report(const std::string& text) {
    if (m_report) m_report->AddReportLine(text);
}

void CADM::StartProgress(const TaskProgress& progress, const std::string& title, const std::string& account) {
    if (m_report) m_report->StartProgress(progress, title, account);
}

int CADM::InitDB(int kind) {
    // -1 keeps the kind chosen earlier, as Run relies on; with no kind chosen the call fails
    // below.
    if (kind != -1) m_sourceKind = kind;
    // The old source is closed before its successor is made, so two are never held at once.
    CloseSource();
    m_initError.clear();
    if (m_sourceKind != NoSource && m_makeSource) m_source = m_makeSource(m_sourceKind);
    if (!m_source) {
        m_initError = Text(43281, "InitDB Failed! Can't allocate memory");
        Report(m_initError);
        return 0;
    }
    if (m_source->Open(m_sourceText, 0) == 1) {
        Report(Text(43283, "InitDB") + ":" + m_sourceText);
        return 1;
    }
    Report(Text(43282, "InitDB Failed! No Access to") + m_sourceText);
    // The source's own reason must be fetched before CloseDB destroys the source.
    m_initError = m_source->OpenError();
    if (m_initError.empty()) m_initError = Text(43282, "InitDB Failed! No Access to") + m_sourceText;
    CloseDB();
    return 0;
}

void CADM::CloseSource() {
    if (!m_source) return;
    m_source->Close();
    m_source.reset();
}

// Unlike CloseSource this also forgets the kind, so a later InitDB(-1) fails until a kind is set
// again.
int CADM::CloseDB() {
    CloseSource();
    m_sourceKind = NoSource;
    return 1;
}

bool CADM::IsWithinWorkingHours() const {
    const int now = m_host.MinuteOfDay();
    switch (m_workingHours.spanKind) {
    case 1: return now >= m_workingHours.start && now <= m_workingHours.end;
    // Past midnight either side is enough: with 1320 to 360, minutes 1400 and 100 are inside and
    // 700 is outside.
    case 0: return now >= m_workingHours.start || now < m_workingHours.end;
    default: return true;
    }
}

bool CADM::Pause(int seconds) {
    // At least one turn of the loop, so that a pause of 0 still sees Stop.
    for (int step = 0; step < std::max(seconds, 1); ++step) {
        if (m_stop) return false;
        // Returns as soon as the stop request is seen, so a pause of 5 is at most five waits of
        // one second each.
        m_loop.runUntil([this] { return m_stop; }, seconds > 0 ? 1000 : 0);
    }
    return !m_stop;
}

// Returns the result of the last account worked, or 0 when the source did not open or the run was
// stopped. The source is closed again on the way out.
int CADM::Run() {
    if (!InitDB(-1)) return 0;
    const int pause = std::max(
        0, static_cast<int>(platform::parseLeadingInt(m_services.settings.GetSetting("Advance", "WaitBetween2Jobs", "10"))));
    bool idle_shown = false;
    bool outside_hours_shown = false;
    std::int64_t waiting_since = -1;  // loop time the wait for other instances began
    bool skip_pause = false;
    long last_task = -1;
    int result = 0;
    m_statusWriteFailed = false;
    std::string title;

    for (;;) {
        int code;
        // The working hours bind only the SQL source; a task file is worked at any time.
        if (m_sourceKind == SqlServer && !IsWithinWorkingHours()) {
            code = kOutsideWorkingHours;
            waiting_since = -1;
        } else {
            outside_hours_shown = false;
            code = m_source->GetTaskInfo(m_account, &m_progress);
            title = m_source->GetTaskTitle();
            StartProgress(m_progress, title, m_account);
            // Any answer other than 3 ends the wait for other instances, so the next 3 starts the
            // time anew.
            if (code != 3) waiting_since = -1;
        }
        const long task = m_progress.task;
        bool worked = false;
        switch (code) {
        // Both codes work an account; -1 additionally marks the task as in process and reports its
        // start.
        case -1:
        case 0: {
            worked = true;
            last_task = task;
            idle_shown = false;
            if (code == -1) {
                m_source->SetTaskStatus(BatchTaskStatus::InProcess, m_performer, task);
                Report(Fill(Text(43275, "Starting Task# %d"), {std::to_string(task)}));
            }
            const int opened = m_sourceKind == TaskFile ? OpenFileAccount() : OpenSqlAccount();
            result = opened && !m_statusWriteFailed ? ProcessAccount(BatchTaskType::Pending, BatchTaskType::Immediate) : 0;
            // Also runs when opening failed, so that the next account starts from the template.
            if (m_sourceKind == SqlServer) CloseSite();
            if (m_report && m_report->StepProgress(result) == 1) skip_pause = true;
            break;
        }
        case 1: {
            worked = true;
            last_task = task;
            // Only a finished task goes on without a pause. Requeued and NotNow are left
            // unreported and simply wait for the next pass.
            switch (m_source->FinishTask(task, m_maxRetries)) {
            case TaskFinish::Finished:
            case TaskFinish::FinishedWithErrors:
                Report(Fill(Text(43276, "Task# %d Finished"), {std::to_string(task)}));
                skip_pause = true;
                break;
            case TaskFinish::Failed:
                Report(Fill(Text(t::kTaskNotFinished, "Task# %d could not be finished: the database refused it."),
                            {std::to_string(task)}));
                break;
            case TaskFinish::Requeued:
            case TaskFinish::NotNow: break;
            }
            break;
        }
        case 3:
            if (waiting_since < 0) {
                Report(Text(43519, "Waiting for task to be completed..."));
                waiting_since = m_loop.now();
            }
            last_task = task;
            // Loop time is in milliseconds, so the limit is 300 * 1000 = 300000. The time is reset
            // before the task is closed, so that a further 3 begins a full new wait.
            if (m_loop.now() - waiting_since >= kWaitForOthers_s * 1000LL) {
                waiting_since = -1;
                m_source->CloseUnfinishedTask(task);
            }
            break;
        case 4:
            worked = true;
            m_source->SetTaskStatus(BatchTaskStatus::NoAccounts, m_performer, task);
            Report(Fill(Text(43277, "No Accounts For Task# %d"), {std::to_string(task)}));
            break;
        case 5:
            worked = true;
            m_source->SetTaskStatus(BatchTaskStatus::NoInformation, m_performer, task);
            Report(Fill(Text(43278, "No Information For Task# %d"), {std::to_string(task)}));
            break;
        case 6:
            // Reported once per idle spell; only working another account makes the message due
            // again.
            if (!idle_shown) Report(Text(43279, "Idle..."));
            idle_shown = true;
            break;
        case kOutsideWorkingHours:
            if (!outside_hours_shown) Report(Text(43280, "Working Time Exception..."));
            outside_hours_shown = true;
            break;
        default: break;
        }
        // A task file gets a single pass, without pause or refresh.
        if (m_sourceKind == TaskFile) break;
        if (m_statusWriteFailed) break;
        // While accounts are still open, the figures of the last task are fetched again for the
        // progress display. The command text goes in a local string, which keeps m_account out of
        // the call.
        if (last_task != -1 && m_progress.accessed < m_progress.accounts) {
            TaskProgress figures = m_progress;
            figures.task = last_task;
            std::string refresh = "GET TASK INFO";
            m_source->GetTaskInfo(refresh, &figures);
            m_progress = figures;
            StartProgress(m_progress, m_source->GetTaskTitle(), "");
        }
        if (m_stop) break;
        // Passes that found nothing to do wait at least a second, so that a
        // pause of 0 neither spins nor keeps the wait for others from ending.
        if (!skip_pause && !Pause(worked ? pause : std::max(pause, 1))) break;
        // Even a skipped pause gives the loop one turn, so that a Stop is noticed between
        // accounts.
        if (skip_pause && !Pause(0)) break;
        skip_pause = false;
    }
    CloseDB();
    return m_stop ? 0 : result;
}

// m_accountStatus takes the code even if the write fails. Having no source counts as a failed
// write, and any failed write raises the flag that ends Run.
bool CADM::SetAccountStatus(int code, const std::string& extra, long task, const std::string& account) {
    m_accountStatus = code;
    const std::string text = GetAccountStatusText(code);
    const bool written = m_source && m_source->SetAccountStatus(code, text, task, account) != 0;
    Report(extra.empty() ? text : text + " (" + extra + ")");
    if (!written) {
        m_statusWriteFailed = true;
        // With task -1 the callers pass "N/A" as the account, so the message names m_account
        // instead.
        Report(Fill(Text(t::kStatusNotWritten, "The result of account %s could not be written to the task source; "
                                               "the run stops so that the account is not worked again."),
                    {task == -1 ? m_account : account}));
    }
    return written;
}

std::string CADM::GetAccountStatusText(int code) const { return AccountStatusText(m_services.texts, code); }

// The :: is needed because this member hides the free function of the same name.
std::string CADM::GetChangeResultText(int code) const { return ::GetChangeResultText(m_services.texts, code); }
