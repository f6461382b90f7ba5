/*
 * Runs the report dialog without any widgets: it holds the chosen kind, options, start date and
 * selections, and signals the view through changed. OnInitDialog loads the state, and SetKind,
 * OnOption and the two selection methods alter it. OnRun then writes a header, a title and the
 * sections of the current kind into m_sheet and hands over to Export, which writes the files and
 * reports failures. The account and task lists belong to the current kind and are emptied when it
 * changes.
 */
#include "unattended/sql_enterprise_manager.h"

#include <cstdlib>
#include <system_error>

#include "model/current_operator.h"
#include "platform/unicode_case.h"
#include "unattended/batch_reports.h"
#include "unattended/periodic_check_list.h"
#include "unattended/periodic_check_reports.h"
#include "unattended/report_sheet_writer.h"

namespace {

constexpr int kSecondsPerDay = 86400;
constexpr int kHeaderSize = 10;
constexpr int kTitleSize = 13;
constexpr int kExclamationOk = 0x30;

struct OptionEntry {
    const char* entry;
    const char* fallback;
};

// Indexed by Option, so the rows must stay in the order of that enum. The second value applies
// when the profile has no entry.
constexpr OptionEntry kOptionEntries[] = {
    {"Excel", "1"},
    {"Word", "0"},
    {"HTML", "0"},
    {"Periodic Error", "1"},
    {"Periodic Missed", "1"},
    {"Batch Account with Error", "0"},
    {"Account Batch Add Details", "0"},
};

// A site's name as an account: upper case, every ".TVX" removed (in the
// folder store the names are file names).
std::string AccountOfSiteName(const std::string& name) {
    // Upper case comes first so that the search finds the extension in any spelling: "site1.tvx"
    // becomes "SITE1".
    std::string account = platform::unicodeUpper(name);
    static constexpr std::string_view kExtension = ".TVX";
    for (std::size_t at = account.find(kExtension); at != std::string::npos; at = account.find(kExtension, at))
        account.erase(at, kExtension.size());
    return account;
}

}  // namespace

CSQLEnterpriseManager::CSQLEnterpriseManager(AppServices services, CSQLConnection& db,
                                             const CurrentOperator& current_operator, ReportClock clock,
                                             std::filesystem::path export_folder, reports::FileOpener opener,
                                             ReportDialogWindows windows)
    : m_services(services),
      m_db(db),
      m_operator(current_operator),
      m_clock(std::move(clock)),
      m_exportFolder(std::move(export_folder)),
      m_opener(std::move(opener)),
      m_windows(std::move(windows)) {}

CSQLEnterpriseManager::~CSQLEnterpriseManager() = default;

const char* CSQLEnterpriseManager::EntryOf(Option option) { return kOptionEntries[option].entry; }

void CSQLEnterpriseManager::OnInitDialog() {
    for (int i = 0; i < kOptionCount; ++i) {
        const std::string stored =
            m_services.settings.GetSetting(kSection, kOptionEntries[i].entry, kOptionEntries[i].fallback);
        // Text that does not start with a number reads as 0 and switches the option off.
        m_options[i] = std::atoi(stored.c_str()) != 0;
    }
    // The day is taken off before the conversion to calendar fields, so month and year ends come
    // out right: 1 January gives 31 December.
    m_startDate = CService::LocalFields(m_clock.now() - kSecondsPerDay);
    // Emptied here as well, because SetKind returns early when the kind is already the first one.
    m_accounts.clear();
    m_tasks.clear();
    SetKind(kPeriodicCheckStatus);
    // SetKind notifies only when the kind changes, but the options and the date have changed in
    // either case.
    changed.notify();
}

void CSQLEnterpriseManager::SetKind(int kind) {
    // The range test also refuses kNoKind, so once a kind is set the dialog never returns to
    // having none.
    if (kind == m_kind || kind < kPeriodicCheckStatus || kind > kBatchStatusByAccount) return;
    m_kind = kind;
    // Remove needs a fresh choice of accounts, as the list it would work on is emptied below.
    m_removeEnabled = false;
    m_accounts.clear();
    m_tasks.clear();
    changed.notify();
}

void CSQLEnterpriseManager::OnOption(Option option) {
    // kOptionCount is a value of the enum but not a valid index.
    if (option < 0 || option >= kOptionCount) return;
    m_options[option] = !m_options[option];
    m_services.settings.WriteSetting(kSection, EntryOf(option), m_options[option] ? "1" : "0");
    changed.notify();
}

void CSQLEnterpriseManager::SetStartDate(int year, int month, int day) {
    m_startDate = DateTimeFields{year, month, day, 0, 0, 0};
    changed.notify();
}

std::string CSQLEnterpriseManager::GetDateFormat() const {
    return m_clock.is24HourClock() ? "dd/MM/yyyy" : "M-dd-yyyy";
}

bool CSQLEnterpriseManager::HasRemoveRight() const { return m_operator.HasRight(kRightRemove) != 0; }

// Before a kind is set every control is off: no comparison matches, and m_removeEnabled starts as
// false.
bool CSQLEnterpriseManager::IsEnabled(Control control) const {
    switch (control) {
    case kPeriodicErrorsBox:
    case kPeriodicMissedBox:
    case kStartDatePicker: return m_kind == kPeriodicCheckStatus;
    case kSelectAccountsForPeriodic: return m_kind == kPeriodicCheckByAccount;
    case kRemove: return m_removeEnabled;
    case kSelectBatches:
    case kOnlyFailedBox: return m_kind == kBatchStatus;
    case kSelectAccountsForBatch:
    case kAddDetailsBox: return m_kind == kBatchStatusByAccount;
    }
    return false;
}

void CSQLEnterpriseManager::OnSelectAccounts() {
    // The old choice goes before the window opens, so choosing no site leaves the list empty.
    m_accounts.clear();
    if (m_windows.chooseSites)
        for (const std::string& name : m_windows.chooseSites()) m_accounts.push_back(AccountOfSiteName(name));
    // Only the periodic kind with accounts has a Remove button to switch; for the other kinds the
    // flag stays false, as SetKind left it.
    if (m_kind == kPeriodicCheckByAccount) m_removeEnabled = !m_accounts.empty() && HasRemoveRight();
    changed.notify();
}

void CSQLEnterpriseManager::OnSelectBatches() {
    // Cancelling the window therefore drops the earlier batches too.
    m_tasks.clear();
    if (m_windows.chooseTasks)
        if (auto chosen = m_windows.chooseTasks()) m_tasks = std::move(*chosen);
    changed.notify();
}

void CSQLEnterpriseManager::OnRemove() {
    // The right is asked again here and not taken from the button's state, so a call that bypasses
    // the button is held to the same conditions.
    if (m_accounts.empty() || !HasRemoveRight() || !m_windows.runCheckList) return;
    CSQLEnterpriseManagerPriodicCheckList list(m_db, m_services.texts, m_accounts);
    m_windows.runCheckList(list);
}

ReportSource CSQLEnterpriseManager::Source() const {
    const bool is24 = m_clock.is24HourClock();
    // The program's dates put the day first where the clock has 24 hours.
    return ReportSource{m_db, m_services.texts, ReportDateStyle{is24, is24}};
}

void CSQLEnterpriseManager::WriteReportHeader(reports::ReportSheetWriter& out) const {
    out.StartReport();
    const bool is24 = m_clock.is24HourClock();
    // The clock is read once, so the date and the time in the header belong to the same moment.
    const DateTimeFields now = CService::LocalFields(m_clock.now());
    const std::string header = m_services.texts.GetText(33068, "Report Date:") + CService::FormatDate(now, is24) + "," +
                               m_services.texts.GetText(33069, "Report Time:") + CService::FormatTime(now, is24);
    out.WriteTitleLine(header, kHeaderSize, true, false);
}

void CSQLEnterpriseManager::OnRun() {
    // Tested before the sheet is touched, so a refused run leaves the last report in place.
    if (!m_options[kExcel] && !m_options[kWord] && !m_options[kHtml]) {
        m_services.messages.ShowMessage(m_services.texts.GetText(43459, "Please select the export file type"),
                                        kExclamationOk);
        return;
    }
    reports::ReportSheetWriter out(m_sheet);
    WriteReportHeader(out);
    const Texts& texts = m_services.texts;
    switch (m_kind) {
    case kPeriodicCheckStatus:
    case kPeriodicCheckByAccount: {
        out.WriteTitleLine(texts.GetText(43460, "Periodic Check Report"), kTitleSize, true, true);
        // The report starts at midnight of the chosen day. By account uses this date too, although
        // its picker is enabled only for the status kind.
        const odbc::DateTime start{m_startDate.year, m_startDate.month, m_startDate.day, 0, 0, 0};
        PeriodicCheckReports periodic(Source(), start);
        if (m_kind == kPeriodicCheckStatus) {
            // The two options are independent; with both off the report holds just the header and
            // the title, and is still exported.
            if (m_options[kPeriodicErrors]) {
                periodic.ReportPeriodicProblems(out);
                periodic.ReportFailedSessions(out);
            }
            if (m_options[kPeriodicMissed]) {
                periodic.ReportMissedChecks(out);
                periodic.ReportAccountsWithoutPeriodicCheck(out);
            }
        } else {
            // An empty selection ends the run before Export, so no file is written and LastExport
            // keeps the earlier outcome.
            if (m_accounts.empty()) {
                m_services.messages.ShowMessageById(43471);
                return;
            }
            periodic.ReportPeriodicByAccount(out, m_accounts);
        }
        break;
    }
    case kBatchStatus:
    case kBatchStatusByAccount: {
        out.WriteTitleLine(texts.GetText(43461, "Batch Report"), kTitleSize, true, true);
        BatchReports batch(Source());
        if (m_kind == kBatchStatus) {
            // Batches are required only for this kind; the other batch report goes by accounts.
            if (m_tasks.empty()) {
                m_services.messages.ShowMessageById(43474);
                return;
            }
            batch.ReportBatchStatus(out, m_tasks, m_options[kOnlyFailedAccounts]);
        } else {
            if (m_accounts.empty()) {
                m_services.messages.ShowMessageById(43471);
                return;
            }
            batch.ReportBatchByAccount(out, m_accounts, m_options[kAddBatchDetails]);
        }
        break;
    }
    default: return;
    }
    Export();
}

void CSQLEnterpriseManager::Export() {
    const reports::ExportChoice choice{m_options[kExcel], m_options[kWord], m_options[kHtml]};
    std::error_code ec;
    // The error_code form keeps a failure from throwing. The code is not examined; what the
    // operator hears about is the outcome of each file.
    std::filesystem::create_directories(m_exportFolder, ec);
    m_lastExport = reports::ExportReport(m_sheet, m_exportFolder, choice, m_opener);
    // A file that was not written is told, so that an older report of the
    // same name is never taken for this one; a file that was written but
    // that no program could show is told with where it was saved.
    std::string failures;
    std::string not_shown;
    for (const reports::ExportOutcome& outcome : m_lastExport) {
        if (!outcome.written)
            failures += "\n" + outcome.file.filename().string() + ": " + outcome.error;
        else if (!outcome.opened)
            not_shown += "\n" + outcome.file.string() + ": " + outcome.error;
    }
    // Each message gathers all its files, one per line, so a run shows at most two. If Excel was
    // not written and HTML was written but not opened, both appear.
    if (!failures.empty()) m_services.messages.ShowMessageById(kExportFailedTextId, {failures});
    if (!not_shown.empty()) m_services.messages.ShowMessageById(kExportNotShownTextId, {not_shown});
    changed.notify();
}
