#pragma once
// The task source over the batch tables (source kind 2). It hands out the
// waiting Immediate tasks oldest first and claims their accounts one at a
// time for this instance, so that instances on one database work a task
// together and never dial the same account: a claim is one conditional
// update whose row count decides, and a status is written only on a row
// this instance holds. Every value travels as a bound parameter.
//
// What only changes per task is not read again per account: the change
// records are kept while the task stays the same, the free accounts are
// read a batch at a time (in account order, from where the last batch
// ended; from the start again, own claims first, when the end is reached),
// and the figures are counted in one aggregate query when a task starts,
// with each batch and when no account is free, and in between follow this
// instance's own results.
//
// Failures are told apart from outcomes: a statement that fails never reads
// as "no accounts", "no change records" or "none free" (the engine would
// close or fail the task for it); GetTaskInfo then answers 6 (nothing to do
// now) and the claimed account is handed out again on the next pass.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "unattended/adm_db_interface.h"

class CClientsInterface;
class CSQLConnection;

class CADMSQLServerDB : public CADMDBInterface {
public:
    using Finish = TaskFinish;

    // The sites store gives the site file of an account; the tag is this
    // instance's ("%s(%d)": computer name and instance number).
    CADMSQLServerDB(CSQLConnection& connection, CClientsInterface& sites, std::string performer_tag);

    int GetNextChange(CRecord& change) override;
    int ReportChangeResult(int code, const std::string& text) override;
    // Written only on a row this instance claimed: 0 when it failed or the
    // row is no longer this instance's.
    int SetAccountStatus(int code, const std::string& text, long task, const std::string& account) override;
    // Conditional, so a task is moved on once: 0 only from waiting, 1 and 2
    // only from below 1 with every account done, 4 and 5 only from below 1.
    // 1 when the statement ran (also when another instance was first).
    int SetTaskStatus(int status, const std::string& performer, long task) override;
    int Open(const std::string& source, int unused) override;
    int Close() override;
    int GetTaskInfo(std::string& account, TaskProgress* progress) override;
    int GetAccountDetails(std::vector<std::string>& details) override;
    std::string GetTaskTitle() override;
    int GetSourceKind(int* kind, std::string* name) override;
    // Claims the account's row of the task it returns; rows another
    // instance holds are passed over. Accounts compare by the sites store's
    // key rule (a status written for that task and account finds the row
    // by its stored text). Deleted tasks are never offered.
    long LoadAccountTasks(const std::string& account, int type_a, int type_b) override;
    // The change list is emptied first, so a task without records never
    // applies the records of the task before it.
    int LoadTaskChanges(long task) override;
    // 1 with the newest task of the type loaded (none: an empty list);
    // -1 when the database refused.
    int FindLatestTaskOfType(int type) override;

    // The claim: true when the row is this instance's now.
    bool ClaimAccount(long task, const std::string& account);
    // Finishes a task whose accounts all have a result, in one transaction
    // under the task row's lock: failed accounts go back to waiting while
    // the task's retries are below the maximum, else the task ends 1 or 2.
    // Only the instance that gets Finished/FinishedWithErrors reports it.
    Finish FinishTask(long task, int max_retries) override;
    // The wait for other instances is over: the task's accounts below 1
    // become 99 and the task 2, in one transaction under the task row's
    // lock. False when the database refused (then nothing changed).
    bool CloseUnfinishedTask(long task) override;
    // Through the conditional task statuses, so it moves a task on once.
    bool SettlePendingTask(long task) override;

    long GetCurrentTask() const;
    const std::string& GetCurrentAccount() const { return m_account; }
    const std::vector<CRecord>& GetChanges() const { return m_changes; }

private:
    struct Counts {
        int all = 0;
        int done = 0;
        int succeeded = 0;
        int notDone = 0;
        int failed = 0;
    };
    bool FindNextTask(bool& failed);
    // The next claimable account of the task, claimed; empty when none.
    // `read_batch` tells that a new batch of candidates was read for it.
    std::string ClaimNextAccount(long task, bool& failed, bool& read_batch);
    // The next batch of free accounts: after the last one read, or from
    // the start with own claims first. False when none (or it failed).
    bool ReadCandidates(long task, bool& failed);
    bool CountAccounts(long task, Counts& counts);
    // The change records of the task, loaded unless they are loaded already.
    int UseTaskChanges(long task);
    // The kept figures follow a result this instance wrote.
    void CountOwnResult(int code, long task, const std::string& account);
    static void ShowCounts(const Counts& counts, TaskProgress& progress);
    // Takes the task row's lock inside a transaction: false when the task
    // is no longer below 1 (or the statement failed, then `failed`).
    bool LockUnfinishedTask(long task, bool& failed);
    std::string Q(const char* name) const;

    CSQLConnection& m_db;
    CClientsInterface& m_sites;
    std::string m_tag;

    std::string m_taskNumber;
    std::string m_taskStatus;
    std::string m_taskType;
    std::string m_taskDescription;
    std::string m_account;
    std::vector<CRecord> m_changes;
    std::size_t m_position = 0;
    // The task LoadAccountTasks handed out last; -1 when none.
    long m_loadedTask = -1;
    // The last load of change records failed (not: found none).
    bool m_changesFailed = false;
    // The task whose records the change list holds; -1 when none.
    long m_changesTask = -1;

    // Free accounts read ahead for m_candidateTask, in the order to try.
    long m_candidateTask = -1;
    std::deque<std::string> m_candidates;
    // The last account read; none: read from the start.
    std::optional<std::string> m_readAfter;

    // The figures of m_countedTask, and the account handed out last whose
    // result is not in them yet.
    long m_countedTask = -1;
    Counts m_counts;
    std::string m_uncounted;
};
