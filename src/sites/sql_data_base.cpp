/*
 * Keeps the state of batch tasks in the tables BatchTask and BatchAccount, with task numbers and
 * new values bound as parameters. An account's Status carries its result: 0 and below is
 * unfinished, 1 succeeded, above 1 failed, except 100, which marks a deleted account and is in no
 * count. Each public method first gets an open link from Connection(), and the reads end in
 * QueryNumber.
 */
#include "sites/sql_data_base.h"

#include "model/tarv_app.h"
#include "sites/ado_resultset.h"
#include "sites/sql_connection.h"

namespace {

constexpr long kDeleted = 100;
constexpr long kGeneralError = 99;
constexpr long kWaiting = -1;
constexpr long kFinishedWithErrors = 2;

}  // namespace

// A connection given to the constructor wins even when it is closed: the result is then null, with
// no fall back to the application's.
CSQLConnection* CSQLDataBase::Connection() const {
    CSQLConnection* connection = m_connection ? m_connection : theApp().m_pSQLConnection;
    return connection && connection->IsConnected() ? connection : nullptr;
}

// Column and condition go into the SQL text as they stand, so callers must quote names in them;
// table is quoted here. A failed statement and a missing row both give -1.
long CSQLDataBase::QueryNumber(const char* column, const char* table, const char* condition, long task) {
    CSQLConnection* db = Connection();
    if (!db) return -1;
    const std::string sql = "SELECT " + std::string(column) + " FROM " + db->Quote(table) + " WHERE " +
                            db->Quote("Task#") + " = ?" + condition;
    CADOResultset resultset;
    long result = -1;
    if (db->OpenResultset(sql, {task}, &resultset)) {
        if (!resultset.IsEOF()) result = static_cast<long>(resultset.GetField(0).GetValue().GetInt());
        resultset.Close();
    }
    return result;
}

void CSQLDataBase::SetTaskRetries(long task, long retries) {
    CSQLConnection* db = Connection();
    if (!db) return;
    CADOResultset resultset;
    db->OpenResultset("UPDATE " + db->Quote("BatchTask") + " SET " + db->Quote("Retries") + " = ? WHERE " +
                          db->Quote("Task#") + " = ?",
                      {retries, task}, &resultset);
    resultset.Close();
}

long CSQLDataBase::GetTaskRetries(long task) {
    CSQLConnection* db = Connection();
    return db ? QueryNumber(db->Quote("Retries").c_str(), "BatchTask", "", task) : -1;
}

long CSQLDataBase::GetTaskType(long task) {
    CSQLConnection* db = Connection();
    return db ? QueryNumber(db->Quote("Type").c_str(), "BatchTask", "", task) : -1;
}

long CSQLDataBase::CountAccounts(long task, int kind) {
    CSQLConnection* db = Connection();
    if (!db) return -1;
    const std::string status = db->Quote("Status");
    std::string condition;
    // For accounts with Status -1, 0, 1, 2, 99 and 100, NotDone counts 2, Done 3 (1, 2, 99),
    // Failed 2 (2, 99) and Succeeded 1.
    switch (kind) {
    case NotDone: condition = " AND " + status + " <= 0"; break;
    case Done: condition = " AND " + status + " > 0 AND " + status + " <> 100"; break;
    case Failed: condition = " AND " + status + " > 1 AND " + status + " <> 100"; break;
    case Succeeded: condition = " AND " + status + " = 1"; break;
    default: return -1;
    }
    return QueryNumber("COUNT(*) AS Res", "BatchAccount", condition.c_str(), task);
}

void CSQLDataBase::FailUnfinishedAccounts(long task) {
    CSQLConnection* db = Connection();
    if (!db) return;
    const std::string status = db->Quote("Status");
    const std::string task_column = db->Quote("Task#");
    // The test on Status leaves accounts that already have a result alone. The others get 99,
    // which counts as Failed, so RequeueFailedAccounts can pick them up later.
    db->Execute("UPDATE " + db->Quote("BatchAccount") + " SET " + status + " = ? WHERE " + task_column + " = ? AND " +
                    status + " < 1",
                {kGeneralError, task});
    db->Execute("UPDATE " + db->Quote("BatchTask") + " SET " + status + " = ? WHERE " + task_column + " = ? AND " +
                    status + " < 1",
                {kFinishedWithErrors, task});
}

void CSQLDataBase::RequeueFailedAccounts(long task) {
    CSQLConnection* db = Connection();
    // A failed count gives -1 and stops here too, so a task is set back to waiting only when it is
    // known to have failed accounts.
    if (!db || CountAccounts(task, Failed) < 1) return;
    const std::string status = db->Quote("Status");
    const std::string task_column = db->Quote("Task#");
    db->Execute("UPDATE " + db->Quote("BatchTask") + " SET " + status + " = ? WHERE " + task_column + " = ?",
                {kWaiting, task});
    // This condition must select the same accounts as the Failed kind of CountAccounts, which
    // decided above that there is work to do.
    db->Execute("UPDATE " + db->Quote("BatchAccount") + " SET " + status + " = ?, " + db->Quote("Performer") +
                    " = ? WHERE " + task_column + " = ? AND " + status + " > 1 AND " + status + " <> ?",
                {kWaiting, "NO", task, kDeleted});
}
