/*
 * Works batch tasks out of database tables that several instances share. GetTaskInfo drives a
 * pass: it picks the task, loads its change records, claims an account and brings the figures up
 * to date; the caller then walks the records with GetNextChange and writes the outcome with
 * SetAccountStatus, which also moves the kept figures on. LoadAccountTasks is a second way in, for
 * one given account, and shares the claimed account and the change list with the first.
 * FinishTask, CloseUnfinishedTask and SettlePendingTask end a task from fresh counts or under its
 * row lock, not from the kept figures.
 */
#include "unattended/adm_sql_server_db.h"

#include <cstddef>

#include "platform/odbc/dialect.h"
#include "platform/text.h"
#include "sites/ado_resultset.h"
#include "sites/clients_interface.h"
#include "sites/site_key.h"
#include "sites/sql_connection.h"
#include "sites/sql_data_base.h"
#include "unattended/batch_codes.h"
#include "unattended/sql_transaction.h"

namespace {

// Given in place of an account, it makes GetTaskInfo fill in the figures only; nothing is claimed.
constexpr const char* kGetTaskInfo = "GET TASK INFO";
// The performer of a row no instance holds: claims test for it, and a requeue in FinishTask writes
// it back.
constexpr const char* kUnclaimed = "NO";
// Free accounts read at a time. Each batch also refreshes the figures, so
// the other instances' results show at least this often.
constexpr int kCandidateRows = 256;
// Rounds of candidates that other instances took first before giving up
// for this pass.
constexpr int kClaimRounds = 64;

int ToInt(const CADOField& field) { return static_cast<int>(field.GetValue().GetInt()); }

}  // namespace

CADMSQLServerDB::CADMSQLServerDB(CSQLConnection& connection, CClientsInterface& sites, std::string performer_tag)
    : m_db(connection), m_sites(sites), m_tag(std::move(performer_tag)) {}

std::string CADMSQLServerDB::Q(const char* name) const { return m_db.Quote(name); }

long CADMSQLServerDB::GetCurrentTask() const {
    // FindNextTask empties the number before it reads, so after a search that failed or found
    // nothing this gives -1.
    return m_taskNumber.empty() ? -1 : static_cast<long>(platform::parseLeadingInt(m_taskNumber));
}

// The connection is handed in by the constructor, so there is nothing to open or close here.
int CADMSQLServerDB::Open(const std::string&, int) { return 1; }
int CADMSQLServerDB::Close() { return 1; }
// Nothing is stored per change; in this source the outcome is kept per account by
// SetAccountStatus.
int CADMSQLServerDB::ReportChangeResult(int, const std::string&) { return 1; }
std::string CADMSQLServerDB::GetTaskTitle() { return m_taskDescription; }

int CADMSQLServerDB::GetSourceKind(int* kind, std::string* name) {
    if (!kind || !name) return 0;
    *kind = 2;
    *name = "SQL Server";
    return 1;
}

int CADMSQLServerDB::GetNextChange(CRecord& change) {
    // 0 marks the end of the list. UseTaskChanges sets the position back to 0, so the next account
    // of the same task gets the same records again.
    if (m_position >= m_changes.size()) return 0;
    change = m_changes[m_position++];
    return 1;
}

int CADMSQLServerDB::GetAccountDetails(std::vector<std::string>& details) {
    // Appended in the order account, site file, after whatever the caller's vector already holds.
    details.push_back(m_account);
    details.push_back(m_sites.GetFilePath(m_account, nullptr));
    return 1;
}

// False means either no task or a failed query, and only the failure sets `failed`, so the caller
// must start with it false. A task in process still has a status below 1, so the lowest-numbered
// one is found again on each pass until it ends.
bool CADMSQLServerDB::FindNextTask(bool& failed) {
    m_taskNumber.clear();
    CADOResultset rs;
    const std::string sql = odbc::selectFirstRows(
        m_db.GetDialect(),
        Q("Task#") + ", " + Q("Status") + ", " + Q("Type") + ", " + Q("Description") + " FROM " + Q("BatchTask") +
            " WHERE " + Q("Status") + " < 1 AND " + Q("Type") + " = ? ORDER BY " + Q("Task#"),
        1);
    if (!m_db.OpenResultset(sql, {BatchTaskType::Immediate}, &rs)) {
        failed = true;
        return false;
    }
    if (rs.IsEOF()) return false;
    m_taskNumber = rs.GetField(0).GetValue().GetText();
    m_taskStatus = rs.GetField(1).GetValue().GetText();
    m_taskType = rs.GetField(2).GetValue().GetText();
    m_taskDescription = rs.GetField(3).GetValue().GetText();
    return true;
}

bool CADMSQLServerDB::ClaimAccount(long task, const std::string& account) {
    // Starts below zero, so a count that was never filled in is not taken for a claim.
    long long rows = -1;
    // A retried statement stays safe: the own tag meets the condition again.
    const bool ran = m_db.Execute("UPDATE " + Q("BatchAccount") + " SET " + Q("Performer") + " = ? WHERE " +
                                      Q("Task#") + " = ? AND " + Q("Account#") + " = ? AND " + Q("Status") +
                                      " < 1 AND (" + Q("Performer") + " = ? OR " + Q("Performer") + " = ?)",
                                  {m_tag, task, account, kUnclaimed, m_tag}, &rows);
    return ran && rows >= 1;
}

// Called when the candidates are used up. The parameters must follow the order of the question
// marks: the three of the shared condition first, then the one the tail adds.
bool CADMSQLServerDB::ReadCandidates(long task, bool& failed) {
    const std::string free_rows = Q("Account#") + " FROM " + Q("BatchAccount") + " WHERE " + Q("Task#") + " = ? AND " +
                                  Q("Status") + " < 1 AND (" + Q("Performer") + " = ? OR " + Q("Performer") + " = ?)";
    const auto read = [&](const std::string& tail, const std::vector<odbc::Value>& params) {
        CADOResultset rs;
        if (!m_db.OpenResultset(odbc::selectFirstRows(m_db.GetDialect(), free_rows + tail, kCandidateRows), params,
                                &rs)) {
            failed = true;
            return false;
        }
        for (; !rs.IsEOF(); rs.MoveNext()) m_candidates.push_back(rs.GetField(0).GetValue().GetText());
        if (m_candidates.empty()) return false;
        // The mark is the last row in read order, not the highest account. If the first batch is
        // an own claim 0500 followed by 0100 and 0200, the next read goes on after 0200.
        m_readAfter = m_candidates.back();
        return true;
    };
    if (m_readAfter) {
        if (read(" AND " + Q("Account#") + " > ? ORDER BY " + Q("Account#"), {task, m_tag, kUnclaimed, *m_readAfter}))
            return true;
        // A failed read must not pass for the end of the accounts, which would start the reading
        // over.
        if (failed) return false;
        m_readAfter.reset();
    }
    // From the start, own claims first: after a restart this instance goes
    // on with them, and accounts passed over or put back are found again.
    return read(" ORDER BY CASE WHEN " + Q("Performer") + " = ? THEN 0 ELSE 1 END, " + Q("Account#"),
                {task, m_tag, kUnclaimed, m_tag});
}

// An empty answer means that nothing was free, that every round was lost, or that a read failed;
// only the last sets `failed`.
std::string CADMSQLServerDB::ClaimNextAccount(long task, bool& failed, bool& read_batch) {
    // Accounts read for one task must not be claimed under another's number, and the old read mark
    // would skip accounts of the new task.
    if (task != m_candidateTask) {
        m_candidates.clear();
        m_readAfter.reset();
        m_candidateTask = task;
    }
    for (int round = 0; round < kClaimRounds; ++round) {
        if (m_candidates.empty()) {
            if (!ReadCandidates(task, failed)) return {};
            read_batch = true;
        }
        while (!m_candidates.empty()) {
            const std::string account = std::move(m_candidates.front());
            m_candidates.pop_front();
            // A full batch of 256 is given up after nine lost claims at most: each drops the one
            // tried and half of the rest, leaving 128, 64, 32, 16, 8, 4, 2, 1 and 0.
            if (ClaimAccount(task, account)) return account;
            // Another instance works here: jump ahead, so that two instances
            // do not keep meeting on the same rows. What is passed over is
            // read again from the start.
            m_candidates.erase(m_candidates.begin(),
                               m_candidates.begin() + static_cast<std::ptrdiff_t>(m_candidates.size() / 2));
        }
    }
    return {};
}

// The groups overlap. Statuses -1, 1, 1, 7 and 100 give 5 in all, 4 done, 2 succeeded, 1 not done
// and 1 failed: 100 counts as done but neither as succeeded nor as failed.
bool CADMSQLServerDB::CountAccounts(long task, Counts& counts) {
    const std::string status = Q("Status");
    // Each column named: a server may give unnamed ones one name.
    auto sum = [&](const std::string& condition, const char* name) {
        return "SUM(CASE WHEN " + condition + " THEN 1 ELSE 0 END) AS " + name;
    };
    CADOResultset rs;
    if (!m_db.OpenResultset("SELECT COUNT(*) AS n_all, " + sum(status + " >= 1", "n_done") + ", " +
                                sum(status + " = 1", "n_succeeded") + ", " + sum(status + " < 1", "n_not_done") + ", " +
                                sum(status + " > 1 AND " + status + " <> 100", "n_failed") + " FROM " +
                                Q("BatchAccount") + " WHERE " + Q("Task#") + " = ?",
                            {task}, &rs) ||
        rs.IsEOF())
        return false;
    // Read by position, so the order of the select list must stay that of the fields in Counts.
    counts = {ToInt(rs.GetField(0)), ToInt(rs.GetField(1)), ToInt(rs.GetField(2)), ToInt(rs.GetField(3)),
              ToInt(rs.GetField(4))};
    return true;
}

void CADMSQLServerDB::ShowCounts(const Counts& counts, TaskProgress& progress) {
    progress.accounts = counts.all;
    progress.accessed = counts.done;
    progress.succeeded = counts.succeeded;
    // All that is done but did not succeed, so status 100 is included here, while counts.failed,
    // which decides on retries, leaves it out.
    progress.failed = counts.done - counts.succeeded;
}

// Answers 6 for nothing to do now, 5 for a task without change records, 4 for one without
// accounts, 1 when all accounts are done, 3 when some are open but none could be claimed, and -1
// or 0 with a claimed account.
int CADMSQLServerDB::GetTaskInfo(std::string& account, TaskProgress* progress) {
    constexpr int kIdle = 6;
    if (!progress) return kIdle;
    if (account == kGetTaskInfo) {
        Counts counts;
        // -1 also marks that no figures are kept; without the first test a progress without a task
        // would match it and show old counts.
        if (progress->task != -1 && progress->task == m_countedTask)
            ShowCounts(m_counts, *progress);
        else if (CountAccounts(progress->task, counts))
            ShowCounts(counts, *progress);
        return -1;
    }
    bool failed = false;
    if (!FindNextTask(failed)) {
        progress->task = -1;
        return kIdle;
    }
    const long task = GetCurrentTask();
    // Loaded before the claim, so a task without change records leaves no account held by this
    // instance.
    if (!UseTaskChanges(task)) {
        // The task stays named, so the engine can close it as empty.
        progress->task = m_changesFailed ? -1 : task;
        return m_changesFailed ? kIdle : 5;
    }
    progress->task = task;
    bool read_batch = false;
    m_account = ClaimNextAccount(task, failed, read_batch);
    account = m_account;
    // Counted afresh when the task is new to this instance, with each batch
    // (so that the other instances' results show), when none is free
    // (finished or held by others is decided on exact figures), and when the
    // kept figures cannot be true (accounts were put back to waiting).
    const bool kept_impossible = !m_account.empty() && m_counts.done >= m_counts.all;
    if (!failed && (task != m_countedTask || read_batch || m_account.empty() || kept_impossible)) {
        // Withdrawn while counting: if the count fails, the old figures belong to no task and the
        // next pass counts again.
        m_countedTask = -1;
        failed = !CountAccounts(task, m_counts);
        if (!failed) m_countedTask = task;
    }
    if (failed) {
        // The claim stays this instance's: it is handed out on the next pass.
        if (!m_account.empty()) m_candidates.push_front(m_account);
        return kIdle;
    }
    // The account whose result the kept figures still lack; CountOwnResult clears it, so a second
    // status for it is not counted twice.
    m_uncounted = m_account;
    ShowCounts(m_counts, *progress);
    // The order of the tests matters: a task without accounts has done equal to all (0 and 0) and
    // would otherwise be answered as finished.
    if (m_counts.all == 0) return 4;
    if (m_counts.done == m_counts.all) return 1;
    if (m_account.empty()) return 3;
    if (m_counts.done == 0) return -1;
    // A task whose status was still -1 when read is answered like one with nothing done, even if
    // some accounts have results.
    return m_taskStatus == "-1" ? -1 : 0;
}

int CADMSQLServerDB::UseTaskChanges(long task) {
    if (task != -1 && task == m_changesTask) {
        m_position = 0;
        return 1;
    }
    return LoadTaskChanges(task);
}

void CADMSQLServerDB::CountOwnResult(int code, long task, const std::string& account) {
    // Only the first final result of the account handed out last counts. From 4 done and 3
    // succeeded, Ok leads to 5 and 4, another code of 1 or more to 5 and 3. The notDone and failed
    // figures are not carried along; decisions on those use a fresh count.
    if (code < 1 || task != m_countedTask || m_uncounted.empty() || account != m_uncounted) return;
    ++m_counts.done;
    if (code == AccountDownloadStatus::Ok) ++m_counts.succeeded;
    m_uncounted.clear();
}

int CADMSQLServerDB::LoadTaskChanges(long task) {
    m_changes.clear();
    m_position = 0;
    m_changesFailed = false;
    // Withdrawn before the query, so that UseTaskChanges cannot take a failed load for a loaded
    // list.
    m_changesTask = -1;
    CADOResultset rs;
    if (!m_db.OpenResultset("SELECT " + Q("TableName") + ", " + Q("Field") + ", " + Q("Record") + ", " + Q("Data") +
                                " FROM " + Q("BatchTaskInformation") + " WHERE " + Q("Task#") + " = ?",
                            {task}, &rs)) {
        m_changesFailed = true;
        return 0;
    }
    for (; !rs.IsEOF(); rs.MoveNext())
        m_changes.push_back({rs.GetField(0).GetValue().GetText(), rs.GetField(1).GetValue().GetText(),
                             rs.GetField(2).GetValue().GetText(), rs.GetField(3).GetValue().GetText()});
    // Answers 0 just as a failure does; m_changesFailed tells the two apart. m_changesTask stays
    // -1, so a task without records is queried again next time.
    if (m_changes.empty()) return 0;
    m_changesTask = task;
    return 1;
}

long CADMSQLServerDB::LoadAccountTasks(const std::string& account, int type_a, int type_b) {
    if (account.empty()) return -1;
    CADOResultset rs;
    const std::string sql = "SELECT a." + Q("Task#") + ", a." + Q("Account#") + " FROM " + Q("BatchAccount") +
                            " a JOIN " + Q("BatchTask") + " t ON t." + Q("Task#") + " = a." + Q("Task#") +
                            " WHERE UPPER(a." + Q("Account#") + ") LIKE ? ESCAPE '!' AND t." + Q("Type") +
                            " IN (?, ?) AND a." + Q("Status") + " < 1 AND t." + Q("Status") + " <> ? ORDER BY a." +
                            Q("Task#");
    // The pattern only narrows the rows down; SameSiteKey in the loop below decides which of them
    // are really this account.
    if (!m_db.OpenResultset(sql, {SiteKeyLikePattern(account), type_a, type_b, BatchTaskStatus::Deleted}, &rs))
        return -1;
    std::vector<std::pair<long, std::string>> rows;
    for (; !rs.IsEOF(); rs.MoveNext())
        rows.emplace_back(static_cast<long>(rs.GetField(0).GetValue().GetInt()), rs.GetField(1).GetValue().GetText());
    // The rows are copied out and the resultset closed before the first claim, so no update runs
    // while this read is still open.
    rs.Close();
    for (const auto& [task, stored] : rows) {
        // A row that another instance holds is skipped and the account's next task is tried, in
        // task order.
        if (!SameSiteKey(stored, account) || !ClaimAccount(task, stored)) continue;
        UseTaskChanges(task);
        m_account = stored;
        m_loadedTask = task;
        return task;
    }
    return -1;
}

int CADMSQLServerDB::FindLatestTaskOfType(int type) {
    m_changes.clear();
    m_position = 0;
    m_changesTask = -1;
    CADOResultset rs;
    const std::string sql =
        odbc::selectFirstRows(m_db.GetDialect(),
                              Q("Task#") + " FROM " + Q("BatchTask") + " WHERE " + Q("Type") + " = ? AND " +
                                  Q("Status") + " <> ? ORDER BY " + Q("Task#") + " DESC",
                              1);
    if (!m_db.OpenResultset(sql, {type, BatchTaskStatus::Deleted}, &rs)) return -1;
    if (!rs.IsEOF()) {
        const long task = static_cast<long>(rs.GetField(0).GetValue().GetInt());
        rs.Close();
        // The return value does not matter here: 0 may only mean that the newest task has no
        // records, which still counts as success, so the failure flag is tested instead.
        LoadTaskChanges(task);
        if (m_changesFailed) return -1;
    }
    return 1;
}

int CADMSQLServerDB::SetAccountStatus(int code, const std::string&, long task, const std::string& account) {
    // Task -1 stands for the current task together with the claimed account; the account argument
    // is then ignored.
    const long row_task = task == -1 ? GetCurrentTask() : task;
    // The row LoadAccountTasks handed out keeps its stored text, which may
    // differ in letter case from the caller's account.
    const bool loaded_row = task != -1 && task == m_loadedTask && SameSiteKey(account, m_account);
    // The update matches the account by equality, so it needs the text as stored in the row.
    const std::string& row_account = task == -1 || loaded_row ? m_account : account;
    long long rows = -1;
    const bool ran =
        m_db.Execute("UPDATE " + Q("BatchAccount") + " SET " + Q("Status") + " = ?, " + Q("CompleteDateTime") + " = " +
                         odbc::serverNowExpression(m_db.GetDialect()) + " WHERE " + Q("Task#") + " = ? AND " +
                         Q("Account#") + " = ? AND " + Q("Performer") + " = ?",
                     {code, row_task, row_account, m_tag}, &rows);
    if (!ran || rows < 1) return 0;
    // Only after the row was really written, or the kept figures would run ahead of the table.
    CountOwnResult(code, row_task, row_account);
    return 1;
}

int CADMSQLServerDB::SetTaskStatus(int status, const std::string&, long task) {
    const std::string now = odbc::serverNowExpression(m_db.GetDialect());
    std::string condition;
    // In the order of the question marks: the new status, then the task; the finishing statuses
    // add the task once more for their subquery.
    std::vector<odbc::Value> params{status, task};
    switch (status) {
    case BatchTaskStatus::InProcess: condition = " AND " + Q("Status") + " < 0"; break;
    case BatchTaskStatus::Finished:
    case BatchTaskStatus::FinishedWithErrors:
        // The test for open accounts is part of the update itself, so a finish based on older
        // figures changes nothing while an account is still below 1.
        condition = " AND " + Q("Status") + " < 1 AND NOT EXISTS (SELECT 1 FROM " + Q("BatchAccount") + " WHERE " +
                    Q("Task#") + " = ? AND " + Q("Status") + " < 1)";
        params.push_back(task);
        break;
    case BatchTaskStatus::NoAccounts:
    case BatchTaskStatus::NoInformation: condition = " AND " + Q("Status") + " < 1"; break;
    // Other statuses are written whatever the task's present one is.
    default: break;
    }
    return m_db.Execute("UPDATE " + Q("BatchTask") + " SET " + Q("Status") + " = ?, " + Q("CompleteDateTime") + " = " +
                            now + " WHERE " + Q("Task#") + " = ?" + condition,
                        params);
}

bool CADMSQLServerDB::LockUnfinishedTask(long task, bool& failed) {
    // A no-op update takes the row's lock: an instance finishing the same
    // task waits here and then finds it no longer below 1.
    long long rows = -1;
    failed = !m_db.Execute("UPDATE " + Q("BatchTask") + " SET " + Q("Status") + " = " + Q("Status") + " WHERE " +
                               Q("Task#") + " = ? AND " + Q("Status") + " < 1",
                           {task}, &rows);
    return !failed && rows >= 1;
}

CADMSQLServerDB::Finish CADMSQLServerDB::FinishTask(long task, int max_retries) {
    m_countedTask = -1;  // requeued accounts are not done any more
    SqlTransaction transaction(m_db);
    if (!transaction.IsOpen()) return Finish::Failed;
    bool failed = false;
    if (!LockUnfinishedTask(task, failed)) return failed ? Finish::Failed : Finish::NotNow;
    Counts counts;
    // Counted only once the row lock is held, so two instances finishing the same task cannot both
    // act on the same figures.
    if (!CountAccounts(task, counts)) return Finish::Failed;
    if (counts.notDone > 0) return Finish::NotNow;

    const std::string now = odbc::serverNowExpression(m_db.GetDialect());
    // Accounts at status 100 are not failures here: a task with only those and successes ends as
    // Finished.
    if (counts.failed > 0) {
        CADOResultset rs;
        if (!m_db.OpenResultset("SELECT " + Q("Retries") + " FROM " + Q("BatchTask") + " WHERE " + Q("Task#") + " = ?",
                                {task}, &rs) ||
            rs.IsEOF())
            return Finish::Failed;
        const int retries = ToInt(rs.GetField(0));  // a null count is no retries yet
        rs.Close();
        // With a maximum of 3, stored counts 0, 1 and 2 put the failed accounts back and 3 ends
        // the task, so an account that keeps failing is worked four times.
        if (retries < max_retries) {
            // Both updates must succeed before the commit. Succeeded accounts (status 1) are
            // outside the condition and keep their result; the others lose their performer as
            // well, so that any instance can claim them.
            const bool requeued =
                m_db.Execute("UPDATE " + Q("BatchTask") + " SET " + Q("Retries") + " = ?, " + Q("Status") +
                                 " = ? WHERE " + Q("Task#") + " = ?",
                             {retries + 1, BatchTaskStatus::Waiting, task}) &&
                m_db.Execute("UPDATE " + Q("BatchAccount") + " SET " + Q("Status") + " = ?, " + Q("Performer") +
                                 " = ? WHERE " + Q("Task#") + " = ? AND " + Q("Status") + " > 1 AND " + Q("Status") +
                                 " <> ?",
                             {AccountDownloadStatus::Waiting, kUnclaimed, task, AccountDownloadStatus::Deleted});
            return requeued && transaction.Commit() ? Finish::Requeued : Finish::Failed;
        }
    }
    // Reached when nothing failed or the retries are used up.
    const int status = counts.failed > 0 ? BatchTaskStatus::FinishedWithErrors : BatchTaskStatus::Finished;
    if (!m_db.Execute("UPDATE " + Q("BatchTask") + " SET " + Q("Status") + " = ?, " + Q("CompleteDateTime") + " = " +
                          now + " WHERE " + Q("Task#") + " = ?",
                      {status, task}) ||
        !transaction.Commit())
        return Finish::Failed;
    return status == BatchTaskStatus::Finished ? Finish::Finished : Finish::FinishedWithErrors;
}

bool CADMSQLServerDB::CloseUnfinishedTask(long task) {
    // The accounts are about to change under the kept figures, so the next GetTaskInfo has to
    // count again.
    m_countedTask = -1;
    SqlTransaction transaction(m_db);
    if (!transaction.IsOpen()) return false;
    bool failed = false;
    // A task that is no longer below 1 was ended elsewhere; that is success, with nothing left to
    // write.
    if (!LockUnfinishedTask(task, failed)) return !failed;
    // Its statements fail the transaction when one fails.
    CSQLDataBase(&m_db).FailUnfinishedAccounts(task);
    return transaction.Commit();
}

bool CADMSQLServerDB::SettlePendingTask(long task) {
    CADOResultset rs;
    if (!m_db.OpenResultset("SELECT " + Q("Type") + " FROM " + Q("BatchTask") + " WHERE " + Q("Task#") + " = ?",
                            {task}, &rs))
        return false;
    // A task that is gone or of another type needs no settling and counts as success.
    if (rs.IsEOF() || ToInt(rs.GetField(0)) != BatchTaskType::Pending) return true;
    rs.Close();
    Counts counts;
    if (!CountAccounts(task, counts)) return false;
    // Stays the choice while an account is open; SetTaskStatus then changes only a task still
    // below 0, so repeating the call does no harm.
    int status = BatchTaskStatus::InProcess;
    if (counts.notDone == 0)
        status = counts.failed > 0 ? BatchTaskStatus::FinishedWithErrors : BatchTaskStatus::Finished;
    return SetTaskStatus(status, m_tag, task) != 0;
}
