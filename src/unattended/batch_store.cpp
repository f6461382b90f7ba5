/*
 * Builds the SQL behind the batch task list over one shared connection, with table and column
 * names quoted by Q and the caller's values bound as parameters. The three changing methods open a
 * SqlTransaction first and commit last, so an early return leaves without a commit. The Load
 * methods empty the caller's list and copy rows by column position, so the order of a SELECT list
 * and the GetField indexes must change together. Deleted tasks stay in the table under their own
 * status, which LoadTasks and LoadPendingTasks filter out.
 */
#include "unattended/batch_store.h"

#include "platform/odbc/dialect.h"
#include "sites/ado_resultset.h"
#include "sites/site_key.h"
#include "sites/sql_connection.h"
#include "sites/sql_data_base.h"
#include "unattended/batch_codes.h"
#include "unattended/sql_transaction.h"

namespace {

// Goes into Performer of each new account row and means that nobody has claimed the account yet.
constexpr const char* kUnclaimed = "NO";

// SaveTask asks this twice, for the starting status and for storing the accounts, so a task that
// starts waiting is also one whose accounts are stored.
bool TakesAccounts(int type) { return type == BatchTaskType::Immediate || type == BatchTaskType::Pending; }

}  // namespace

std::string BatchStore::Q(const char* name) const { return m_db.Quote(name); }

long BatchStore::SaveTask(const BatchTaskDraft& draft) {
    const std::string identity = odbc::lastIdentityQuery(m_db.GetDialect());
    SqlTransaction transaction(m_db);
    // Without a query for the new number the lines and accounts could not be tied to their task,
    // so this returns before the first insert.
    if (identity.empty() || !transaction.IsOpen()) return -1;
    const int status = TakesAccounts(draft.type) ? BatchTaskStatus::Waiting : BatchTaskStatus::Finished;
    // The creation time is SQL text evaluated by the database server, not a bound value, so tasks
    // saved from computers with different clocks still share one clock.
    if (!m_db.Execute("INSERT INTO " + Q("BatchTask") + " (" + Q("Description") + ", " + Q("CreateDateTime") + ", " +
                          Q("CreateBy") + ", " + Q("Type") + ", " + Q("Status") + ") VALUES (?, " +
                          odbc::serverNowToMinuteExpression(m_db.GetDialect()) + ", ?, ?, ?)",
                      {draft.description, draft.createdBy, draft.type, status}))
        return -1;
    // The number of this connection's own row, read right after its insert.
    CADOResultset rs;
    if (!m_db.OpenResultset(identity, {}, &rs) || rs.IsEOF()) return -1;
    const long task = static_cast<long>(rs.GetField(0).GetValue().GetInt());
    // Closed before the inserts below use the same connection, because some ODBC drivers refuse a
    // new statement while a result is still open.
    rs.Close();
    // Only a positive number counts as a task. Returning here leaves the inserted row uncommitted.
    if (task <= 0) return -1;

    for (const CRecord& line : draft.lines)
        if (!m_db.Execute("INSERT INTO " + Q("BatchTaskInformation") + " (" + Q("Task#") + ", " + Q("TableName") +
                              ", " + Q("Field") + ", " + Q("Record") + ", " + Q("Data") + ") VALUES (?, ?, ?, ?, ?)",
                          {task, line.TableName, line.Field, line.Record, line.Data}))
            return -1;
    // For the other types the draft's accounts are passed over without an error.
    if (TakesAccounts(draft.type))
        for (const std::string& account : draft.accounts)
            if (!m_db.Execute("INSERT INTO " + Q("BatchAccount") + " (" + Q("Account#") + ", " + Q("Task#") + ", " +
                                  Q("Status") + ", " + Q("Performer") + ") VALUES (?, ?, ?, ?)",
                              {account, task, AccountDownloadStatus::Waiting, kUnclaimed}))
                return -1;
    // The number is handed out only after the commit succeeded, so the caller does not get one for
    // a task that was not stored.
    return transaction.Commit() ? task : -1;
}

// The SELECT starts with Status but BatchTaskRow starts with the number, hence the field order 1,
// 2, 4, 3, 0 below.
bool BatchStore::LoadTasks(std::vector<BatchTaskRow>& tasks) {
    tasks.clear();
    CADOResultset rs;
    if (!m_db.OpenResultset("SELECT " + Q("Status") + ", " + Q("Task#") + ", " + Q("CreateBy") + ", " +
                                Q("Description") + ", " + Q("Type") + " FROM " + Q("BatchTask") + " WHERE " +
                                Q("Status") + " <> ? ORDER BY " + Q("Task#"),
                            {BatchTaskStatus::Deleted}, &rs))
        return false;
    for (; !rs.IsEOF(); rs.MoveNext())
        tasks.push_back({static_cast<long>(rs.GetField(1).GetValue().GetInt()), rs.GetField(2).GetValue().GetText(),
                         static_cast<int>(rs.GetField(4).GetValue().GetInt()), rs.GetField(3).GetValue().GetText(),
                         static_cast<int>(rs.GetField(0).GetValue().GetInt())});
    return true;
}

// True with an empty list means that no line carries this number, whether or not the task exists;
// false means that the query failed.
bool BatchStore::LoadTaskLines(long task, std::vector<CRecord>& lines) {
    lines.clear();
    CADOResultset rs;
    if (!m_db.OpenResultset("SELECT " + Q("TableName") + ", " + Q("Field") + ", " + Q("Record") + ", " + Q("Data") +
                                " FROM " + Q("BatchTaskInformation") + " WHERE " + Q("Task#") + " = ?",
                            {task}, &rs))
        return false;
    for (; !rs.IsEOF(); rs.MoveNext())
        lines.push_back({rs.GetField(0).GetValue().GetText(), rs.GetField(1).GetValue().GetText(),
                         rs.GetField(2).GetValue().GetText(), rs.GetField(3).GetValue().GetText()});
    return true;
}

// Returns the task's account rows in every status, finished and deleted ones included; a caller
// that wants only waiting ones must filter.
bool BatchStore::LoadTaskAccounts(long task, std::vector<BatchAccountRow>& accounts) {
    accounts.clear();
    CADOResultset rs;
    if (!m_db.OpenResultset("SELECT " + Q("Account#") + ", " + Q("Status") + " FROM " + Q("BatchAccount") + " WHERE " +
                                Q("Task#") + " = ?",
                            {task}, &rs))
        return false;
    for (; !rs.IsEOF(); rs.MoveNext())
        accounts.push_back({rs.GetField(0).GetValue().GetText(), static_cast<int>(rs.GetField(1).GetValue().GetInt())});
    return true;
}

// The && chain stops at the first failure, so Commit is reached only when both updates were
// accepted. Only account rows below 0 change: a row at -1 becomes deleted, while a row at 1 keeps
// its result.
bool BatchStore::DeleteTask(long task) {
    SqlTransaction transaction(m_db);
    return transaction.IsOpen() &&
           m_db.Execute("UPDATE " + Q("BatchTask") + " SET " + Q("Status") + " = ? WHERE " + Q("Task#") + " = ?",
                        {BatchTaskStatus::Deleted, task}) &&
           m_db.Execute("UPDATE " + Q("BatchAccount") + " SET " + Q("Status") + " = ? WHERE " + Q("Task#") +
                            " = ? AND " + Q("Status") + " < 0",
                        {AccountDownloadStatus::Deleted, task}) &&
           transaction.Commit();
}

// The helper gets this object's connection, which puts its two updates inside the transaction
// opened here. On another connection they would be stored on their own and Commit could not answer
// for them.
bool BatchStore::ReCreateTask(long task) {
    SqlTransaction transaction(m_db);
    if (!transaction.IsOpen()) return false;
    // Their statements fail the transaction when one fails, so the commit
    // tells whether both happened.
    CSQLDataBase bookkeeping(&m_db);
    bookkeeping.RequeueFailedAccounts(task);
    bookkeeping.SetTaskRetries(task, 0);
    return transaction.Commit();
}

bool BatchStore::LoadPendingTasks(const std::string& account, std::vector<BatchTaskRow>& tasks) {
    tasks.clear();
    // An empty account is waiting in no task: that is success with an empty list, and no query
    // runs.
    if (account.empty()) return true;
    CADOResultset rs;
    // The pattern narrows the rows; the key rule decides in code.
    const std::string sql = "SELECT a." + Q("Task#") + ", t." + Q("CreateBy") + ", t." + Q("Type") + ", t." +
                            Q("Description") + ", a." + Q("Status") + ", a." + Q("Account#") + " FROM " +
                            Q("BatchAccount") + " a JOIN " + Q("BatchTask") + " t ON t." + Q("Task#") + " = a." +
                            Q("Task#") + " WHERE UPPER(a." + Q("Account#") + ") LIKE ? ESCAPE '!' AND a." +
                            Q("Status") + " < 1 AND t." + Q("Status") + " <> ? ORDER BY a." + Q("Task#");
    // The '!' in the ESCAPE clause has to be the character that SiteKeyLikePattern puts before a
    // wildcard; change both together.
    if (!m_db.OpenResultset(sql, {SiteKeyLikePattern(account), BatchTaskStatus::Deleted}, &rs)) return false;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        // Account# is selected only for this test and is not passed on to the caller.
        if (!SameSiteKey(rs.GetField(5).GetValue().GetText(), account)) continue;
        tasks.push_back({static_cast<long>(rs.GetField(0).GetValue().GetInt()), rs.GetField(1).GetValue().GetText(),
                         static_cast<int>(rs.GetField(2).GetValue().GetInt()), rs.GetField(3).GetValue().GetText(),
                         static_cast<int>(rs.GetField(4).GetValue().GetInt())});
    }
    return true;
}
