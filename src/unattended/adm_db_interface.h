#pragma once
// Where the automatic download engine takes its work from: one task text
// file (CADMFileDB) or the batch tables (CADMSQLServerDB). The engine owns
// the source and calls it in this order: Open, then per pass GetTaskInfo,
// GetTaskTitle, GetAccountDetails, SetAccountStatus, GetNextChange with a
// ReportChangeResult per record, HasChangeErrors, SetAccountStatus, and at
// the end Close.

#include <string>
#include <vector>

#include "unattended/change_record.h"
#include "unattended/task_progress.h"

// What finishing a task whose every account has a result did.
enum class TaskFinish {
    Finished,            // status 1, by this call
    FinishedWithErrors,  // status 2, by this call
    Requeued,            // failed accounts waiting again, retries + 1
    NotNow,              // already finished by another instance, or accounts not done
    Failed,              // the database refused; nothing changed
};

class CADMDBInterface {
public:
    virtual ~CADMDBInterface() = default;

    // The next change record: 1 with one, 0 when there is none.
    virtual int GetNextChange(CRecord& change) = 0;
    // The result of the change record handed out last (ChangeResult).
    virtual int ReportChangeResult(int code, const std::string& text) = 0;
    // The account's result (AccountDownloadStatus) and its text. Task -1
    // means the current task and account. 0 when it was not written.
    virtual int SetAccountStatus(int code, const std::string& text, long task, const std::string& account) = 0;
    // A task's status (BatchTaskStatus); 0 when the write failed.
    virtual int SetTaskStatus(int status, const std::string& performer, long task) = 0;
    // 1 when the source can be worked; the integer is not used.
    virtual int Open(const std::string& source, int unused) = 0;
    virtual int Close() = 0;
    // The next account to work and the task's figures, as the engine's
    // loop result code: -1 first account of a starting task, 0 an account,
    // 1 every account done, 3 none free for this instance, 4 no accounts,
    // 5 no change records, 6 no task waiting.
    virtual int GetTaskInfo(std::string& account, TaskProgress* progress) = 0;
    // Appends the texts the engine opens the account with.
    virtual int GetAccountDetails(std::vector<std::string>& details) = 0;
    virtual std::string GetTaskTitle() = 0;
    // 1 (task file) or 2 (SQL) and its name; 0 when an argument is missing.
    virtual int GetSourceKind(int* kind, std::string* name) = 0;
    // The oldest waiting task of the account of type A or B, with its
    // change records loaded; -1 when none.
    virtual long LoadAccountTasks(const std::string& account, int type_a, int type_b) = 0;
    virtual int LoadTaskChanges(long task) = 0;
    virtual int FindLatestTaskOfType(int type) = 0;
    // Non-zero when the source itself refused a change record.
    virtual int HasChangeErrors() { return 0; }

    // The bookkeeping of a shared task (the batch tables); a task text file
    // has none. Finishing is done once, by one instance: failed accounts go
    // back to waiting while the retries are below the maximum.
    virtual TaskFinish FinishTask(long /*task*/, int /*max_retries*/) { return TaskFinish::NotNow; }
    // The wait for other instances is over: unfinished accounts fail.
    virtual bool CloseUnfinishedTask(long /*task*/) { return true; }
    // After an account's result on a task: a Pending task stays in process
    // (0) while accounts wait, else it ends 1, or 2 with failed accounts.
    // Other types are left alone. False when the database refused.
    virtual bool SettlePendingTask(long /*task*/) { return true; }
    // Why the last Open failed, for the command line; empty when unknown.
    virtual std::string OpenError() const { return ""; }
};
