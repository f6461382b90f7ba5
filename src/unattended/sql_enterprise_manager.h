#pragma once
// The report dialog: the operator picks one of four report kinds (periodic
// check status, periodic check by account, batch status, batch status by
// account), its options and the export formats, and RUN writes the report
// into the report sheet, exports it to "ReportOut.xls", "ReportOut.doc"
// and/or "ReportOut.html" in the reports folder and opens each file with
// the desktop's program. Its Qt view is CSQLEnterpriseManagerView.
//
// The options are profile values of section "Advance", written at each
// click. The windows it opens (the sites chooser, the batch manager in its
// selection mode, the periodic check list) are handed in by its creator.

#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/app_services.h"
#include "model/service.h"
#include "platform/signal.h"
#include "unattended/report_export.h"
#include "unattended/report_sheet.h"
#include "unattended/report_values.h"

class CSQLConnection;
class CSQLEnterpriseManagerPriodicCheckList;
class CurrentOperator;

namespace reports {
class ReportSheetWriter;
}

struct ReportDialogWindows {
    // The sites dialog as a chooser: the names of the chosen sites.
    std::function<std::vector<std::string>()> chooseSites;
    // The batch manager in its selection mode: the chosen task numbers, in
    // list order; nothing when cancelled.
    std::function<std::optional<std::vector<std::string>>()> chooseTasks;
    // Shows the periodic check list until the operator closes it.
    std::function<void(CSQLEnterpriseManagerPriodicCheckList&)> runCheckList;
};

// The program's clock and the user's time form.
struct ReportClock {
    std::function<std::time_t()> now;
    std::function<bool()> is24HourClock;
};

class CSQLEnterpriseManager {
public:
    enum ReportKind {
        kNoKind = -1,
        kPeriodicCheckStatus = 0,
        kPeriodicCheckByAccount = 1,
        kBatchStatus = 2,
        kBatchStatusByAccount = 3
    };
    // The seven options, each a check box and a profile entry.
    enum Option {
        kExcel,
        kWord,
        kHtml,
        kPeriodicErrors,
        kPeriodicMissed,
        kOnlyFailedAccounts,
        kAddBatchDetails,
        kOptionCount
    };
    // Controls whose state follows the report kind.
    enum Control {
        kPeriodicErrorsBox,
        kPeriodicMissedBox,
        kStartDatePicker,
        kSelectAccountsForPeriodic,
        kRemove,
        kSelectBatches,
        kOnlyFailedBox,
        kSelectAccountsForBatch,
        kAddDetailsBox
    };

    static constexpr const char* kSection = "Advance";
    static constexpr int kRightRemove = 7;  // the right that also governs downloading
    static constexpr int kExportFailedTextId = 49380;
    static constexpr int kExportNotShownTextId = 48932;

    CSQLEnterpriseManager(AppServices services, CSQLConnection& db, const CurrentOperator& current_operator,
                          ReportClock clock, std::filesystem::path export_folder, reports::FileOpener opener,
                          ReportDialogWindows windows);
    ~CSQLEnterpriseManager();
    CSQLEnterpriseManager(const CSQLEnterpriseManager&) = delete;
    CSQLEnterpriseManager& operator=(const CSQLEnterpriseManager&) = delete;

    // Options from the profile, the start date yesterday, kind 0.
    void OnInitDialog();
    // A click on a kind's radio button: a new kind empties both lists.
    void SetKind(int kind);
    // A click on an option's check box: inverts it and stores it at once.
    void OnOption(Option option);
    void SetStartDate(int year, int month, int day);
    void OnSelectAccounts();
    void OnSelectBatches();
    void OnRemove();
    void OnRun();

    int GetKind() const { return m_kind; }
    bool GetOption(Option option) const { return m_options[option]; }
    bool IsEnabled(Control control) const;
    const DateTimeFields& GetStartDate() const { return m_startDate; }
    // The picker's display form: "dd/MM/yyyy" with a 24-hour clock, else "M-dd-yyyy".
    std::string GetDateFormat() const;
    const std::vector<std::string>& Accounts() const { return m_accounts; }
    const std::vector<std::string>& Tasks() const { return m_tasks; }
    // The sheet of the last RUN, and what its export did.
    const reports::ReportSheet& Sheet() const { return m_sheet; }
    const std::vector<reports::ExportOutcome>& LastExport() const { return m_lastExport; }
    const std::filesystem::path& ExportFolder() const { return m_exportFolder; }

    // The options or the enabled controls changed.
    platform::Signal<> changed;

private:
    static const char* EntryOf(Option option);
    bool HasRemoveRight() const;
    ReportSource Source() const;
    void WriteReportHeader(reports::ReportSheetWriter& out) const;
    void Export();

    AppServices m_services;
    CSQLConnection& m_db;
    const CurrentOperator& m_operator;
    ReportClock m_clock;
    std::filesystem::path m_exportFolder;
    reports::FileOpener m_opener;
    ReportDialogWindows m_windows;

    int m_kind = kNoKind;
    bool m_options[kOptionCount] = {true, false, false, false, false, false, false};
    bool m_removeEnabled = false;
    DateTimeFields m_startDate;
    std::vector<std::string> m_accounts;
    std::vector<std::string> m_tasks;
    reports::ReportSheet m_sheet;
    std::vector<reports::ExportOutcome> m_lastExport;
};
