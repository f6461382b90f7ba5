#pragma once
// The automatic download engine: works the accounts of a task source one
// after another without an operator. Per account it opens the site, dials
// and logs in, applies the task's change records to the site's tables and
// writes them to the panel, logs out and records the account's result in
// the source; every step is a report line for the report sink.
//
// Run is the task loop. It never blocks: every pause runs the loop in
// steps of at most one second and tests the stop request before each, so
// the dialog's buttons are handled during a run. A status the source could
// not write ends the work on that account (a status 0 that did not reach
// the database means the account is not dialled; a final one that did not
// ends the run), so the same account or task is never applied twice.

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "model/app_services.h"
#include "model/service.h"
#include "unattended/adm_db_interface.h"
#include "unattended/adm_host.h"
#include "unattended/adm_report.h"
#include "unattended/adm_session.h"
#include "unattended/task_applier.h"

class CTableDef;
class CTarvDoc;
namespace platform {
class Loop;
}

class CADM : public TaskApplier {
public:
    // Makes the task source of a kind (1 task text file, 2 batch tables);
    // null when it cannot.
    using TaskSourceFactory = std::function<std::unique_ptr<CADMDBInterface>(int kind)>;

    enum SourceKind : int { NoSource = 0, TaskFile = 1, SqlServer = 2 };
    // The loop's own code for "outside the working hours".
    static constexpr int kOutsideWorkingHours = 99;
    // An instance that waits this long for the others fails their accounts.
    static constexpr int kWaitForOthers_s = 300;

    CADM(AppServices& services, platform::Loop& loop, AdmHost& host, AdmSession& session,
         TaskSourceFactory make_source);
    ~CADM() override;
    CADM(const CADM&) = delete;
    CADM& operator=(const CADM&) = delete;

    void SetReportSink(CADMReport* sink) { m_report = sink; }
    int SetDBType(int kind);
    int SetSourceName(const std::string& text);
    void SetStop(bool stop) { m_stop = stop; }
    bool IsStopRequested() const { return m_stop; }
    void SetMaxRetries(const std::string& text);
    int InitDB(int kind);
    int CloseDB();
    int Run();

    int ApplyAccountTasks(const std::string& account, int type_a, int type_b) override;
    int ApplyFirstTimeTask() override;
    int GetOverallResult() const override { return m_overallResult; }

    void Report(const std::string& text);
    void StartProgress(const TaskProgress& progress, const std::string& title, const std::string& account);
    // Writes the account's result through the source and reports it;
    // false when the source did not take it.
    bool SetAccountStatus(int code, const std::string& extra, long task, const std::string& account);
    std::string GetAccountStatusText(int code) const;
    std::string GetChangeResultText(int code) const;

    // The steps of an account and of a change record.
    int OpenFileAccount();
    int OpenSqlAccount();
    int ProcessAccount(int type_a, int type_b);
    int CloseSite();
    int ApplyChanges();
    int FindChangeTarget();
    int CheckChangeData();
    int ApplySpecialInput();
    void ReportChangeResult(int code, const std::string& detail);

    int GetAccountStatus() const { return m_accountStatus; }
    // Why the last InitDB failed (empty after one that worked).
    const std::string& GetInitError() const { return m_initError; }
    int GetSourceKind() const { return m_sourceKind; }
    const TaskProgress& GetProgress() const { return m_progress; }
    CADMDBInterface* GetSource() { return m_source.get(); }
    // The status code a failed connection gets.
    int ConnectFailureStatus() const;
    bool IsWithinWorkingHours() const;

private:
    // The pause between passes: steps of at most one second, the stop
    // request tested before each; false when a stop ended it.
    bool Pause(int seconds);
    std::string Text(int id, const char* fallback) const;
    CTarvDoc* DocumentWithModel() const;
    void CloseSource();

    AppServices& m_services;
    platform::Loop& m_loop;
    AdmHost& m_host;
    AdmSession& m_session;
    TaskSourceFactory m_makeSource;

    CADMReport* m_report = nullptr;
    std::unique_ptr<CADMDBInterface> m_source;
    int m_sourceKind = NoSource;
    std::string m_sourceText;
    int m_accountStatus = -1;
    int m_overallResult = -1;
    bool m_stop = false;
    CRecord m_change;
    int m_column = -1;
    int m_record = -1;
    CTableDef* m_table = nullptr;
    TaskProgress m_progress;
    std::string m_performer;
    WorkingHours m_workingHours;
    std::string m_account;
    int m_maxRetries = 0;
    // The site document this account opened from its file: the only one
    // CloseSite saves.
    std::string m_openedSitePath;
    // A status that did not reach the source: the run ends.
    bool m_statusWriteFailed = false;
    std::string m_initError;
};
