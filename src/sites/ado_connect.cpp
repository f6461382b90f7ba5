/*
 * Opens an ODBC link from the stored connection string, fills the server type, database name and
 * table list from the driver, and runs statements on it. The flags m_inTransaction and
 * m_transactionFailed are kept beside the link, not in it, so a transaction that fails or loses
 * its link stays failed until CommitTrans or RollbackTrans ends it, and Execute refuses statements
 * until then. Driver errors stay on the link as diagnostics until a report method turns them into
 * messages. The table list serves to write CREATE TABLE statements for another connection, while
 * CopyTableTo reads rows through a CADORecordset and inserts them over the target's link.
 */
#include "sites/ado_connect.h"

#include "model/service.h"
#include "platform/debug_output.h"
#include "platform/odbc/catalog.h"
#include "platform/odbc/connection_string.h"
#include "platform/presenter.h"
#include "platform/text.h"
#include "sites/ado_recordset.h"
#include "sites/connection_prompt.h"

namespace {

std::string DiagnosticText(const odbc::Diagnostic& record, const std::string& statement) {
    std::string text = "[" + record.source() + "]::" + record.description() + "\n\nSQLState = " + record.sqlState +
                       "\nNative Error = " + std::to_string(record.nativeError);
    if (!statement.empty()) text += "\nSQL Statement = " + statement;
    return text;
}

// Each record becomes a message of its own: three records give three messages and a result of 3,
// an empty list shows nothing and gives 0.
int ReportDiagnostics(const odbc::Diagnostics& diagnostics, const std::string& statement) {
    for (const auto& record : diagnostics) CADOConnect::ShowDatabaseMessage(DiagnosticText(record, statement));
    return static_cast<int>(diagnostics.size());
}

}  // namespace

CADOConnect::CADOConnect() = default;

CADOConnect::~CADOConnect() {
    // Close empties the table list only when there is a link, so the list is emptied once more
    // after it.
    Close(false);
    m_tableDefs.RemoveAll();
}

void CADOConnect::ShowDatabaseMessage(const std::string& text) {
    platform::debugOutput("database: " + text + "\n");
    theService().ShowMessage(text, static_cast<int>(platform::mb::Ok));
}

// An error without a description is dropped without a message.
void CADOConnect::ReportComError(const std::string& source, const std::string& description) {
    if (!description.empty()) ShowDatabaseMessage("[" + source + "]::" + description);
}

void CADOConnect::ReportFirstError(const odbc::Diagnostics& diagnostics) {
    if (!diagnostics.empty()) ReportComError(diagnostics.front().source(), diagnostics.front().description());
}

// Reads the diagnostics the link holds at this moment, so it has to run before another call on the
// link can replace them.
int CADOConnect::ReportErrors(const std::string& statement) {
    if (!m_connection) return 0;
    return ReportDiagnostics(m_connection->diagnostics(), statement);
}

void CADOConnect::ReportFailure(const std::string& statement, bool quiet) {
    if (!quiet) ReportErrors(statement);
}

odbc::Dialect CADOConnect::GetDialect() const {
    return m_connection ? m_connection->dialect() : odbc::Dialect::Standard;
}

// The string is kept even when the open fails, so a later Open(quiet) tries the same database
// again.
int CADOConnect::Open(const std::string& connection_string, bool quiet, bool skip_table_list) {
    m_connectionString = connection_string;
    return Open(quiet, skip_table_list);
}

int CADOConnect::Open(bool quiet, bool skip_table_list) {
    // With no connection string nothing is touched: a link that is open stays open with its
    // tables.
    if (m_connectionString.empty()) return 0;
    // Nothing of a database opened before may stand for this one.
    m_tableDefs.RemoveAll();
    m_dbmsType = Unknown;
    m_databaseName.clear();
    m_provider.clear();
    // Must come before the link is opened again: a transaction still running on it is lost, and
    // its owner has to get false from CommitTrans.
    LinkEnding();
    // An existing connection object is used again, so those who hold it from GetConnectionObject
    // see the newly opened link.
    if (!m_connection) m_connection = std::make_shared<odbc::Connection>();
    // Set before the open so that the time-out already holds for the opening itself.
    m_connection->setStatementTimeoutMs(m_statementTimeoutMs);
    // After a failure the connection object stays, not open, so that ReportErrors and
    // LastFailureTimedOut can still read its diagnostics. This is why IsOpen asks the link and
    // does not just test the pointer.
    if (!m_connection->open(m_connectionString)) {
        ReportFailure({}, quiet);
        return 0;
    }
    m_transactionSupport = m_connection->supportsTransactions();
    m_provider = m_connection->driverName();
    m_dbmsType = DBMSTypeFromName(m_connection->dbmsName());
    SetDatabaseName(m_connection->databaseName());
    // Some drivers name no database; the data source name then stands in for it.
    if (m_databaseName.empty()) SetDatabaseName(m_connection->dataSourceName());
    // The result is not passed on: a link whose tables cannot be listed still counts as open, with
    // an empty list.
    if (!skip_table_list) LoadTablesFromCatalog();
    return 1;
}

void CADOConnect::SetDatabaseName(const std::string& name) {
    std::size_t slash = name.find_last_of("/\\");
    m_databaseName = slash == std::string::npos ? name : name.substr(slash + 1);
}

void CADOConnect::LinkEnding() {
    // Closing the link rolls its transaction back; statements that follow
    // on a new link must not commit without what went before.
    if (m_inTransaction) m_transactionFailed = true;
}

// Gives 1 also when there was no link. The link itself is closed, not just released, so other
// holders of the shared object lose it too. The connection string stays for a later Open.
int CADOConnect::Close(bool /*quiet*/) {
    if (m_connection) {
        // Has to run before the reset: without a link, a count still pending would be read as -1.
        GetRecordsAffected();  // kept past the link
        m_tableDefs.RemoveAll();
        m_connection->close();
        m_connection.reset();
    }
    LinkEnding();
    m_dbmsType = Unknown;
    m_databaseName.clear();
    return 1;
}

bool CADOConnect::IsOpen() const { return m_connection && m_connection->isOpen(); }

// A closed link or a failed transaction gives 0 without a message, whatever quiet says; a message
// comes only from a statement the driver refused.
int CADOConnect::Execute(const std::string& statement, const std::vector<odbc::Value>& params, bool quiet) {
    if (!IsOpen() || IsTransactionFailed()) return 0;
    if (!m_connection->execute(statement, params)) {
        // Reported before FailTransaction, whose rollback runs on the same link and may replace
        // the diagnostics.
        ReportFailure(statement, quiet);
        FailTransaction();
        return 0;
    }
    m_recordsAffectedPending = true;
    // The run number marks whose count the link holds. If this was run 7 and the link has since
    // reached run 8, GetRecordsAffected gives -1 and not the count of the other statement.
    m_recordsAffectedRun = m_connection->executions();
    return 1;
}

// The first call after an Execute asks the link and keeps the answer; later calls return the kept
// number. -1 means the count is no longer known.
long long CADOConnect::GetRecordsAffected() const {
    if (m_recordsAffectedPending) {
        // Another statement run straight on the link since took the count with it.
        const bool ours = m_connection && m_connection->executions() == m_recordsAffectedRun;
        m_recordsAffected = ours ? m_connection->lastRowsAffected() : -1;
        m_recordsAffectedPending = false;
    }
    return m_recordsAffected;
}

// A cancelled dialog or an empty string gives 0 and leaves string and link as they were. Without
// reopen the new string is just stored, and the current link goes on with the old database until
// the next Open.
int CADOConnect::PromptNewConnection(CConnectionPrompt& prompt, bool reopen) {
    std::optional<std::string> chosen = prompt.PromptNew();
    if (!chosen || chosen->empty()) return 0;
    m_connectionString = *chosen;
    if (!reopen) return 1;
    Close(false);
    return Open(false);
}

int CADOConnect::PromptEditConnection(CConnectionPrompt& prompt, bool reopen) {
    if (m_connectionString.empty()) return PromptNewConnection(prompt, reopen);
    std::optional<std::string> chosen = prompt.PromptEdit(m_connectionString);
    if (!chosen || chosen->empty()) return 0;
    m_connectionString = *chosen;
    if (!reopen) return 1;
    // The old link is gone before the new one is tried, so a failed open leaves no connection.
    Close(false);
    return Open(false);
}

// Transactions do not nest and are not counted: a second call while one is running gives true and
// starts nothing, and the first CommitTrans then ends it for both callers.
bool CADOConnect::BeginTrans() {
    if (m_transactionSupport && !m_inTransaction && IsOpen()) {
        m_inTransaction = m_connection->beginTransaction();
        m_transactionFailed = false;
    }
    // A failed transaction that is not yet ended is no transaction to use.
    return m_inTransaction && !m_transactionFailed;
}

// The flags are cleared before the outcome is known, so a new transaction can begin after a failed
// commit as well. A failed transaction gives false without asking the link to commit.
bool CADOConnect::CommitTrans() {
    if (!m_inTransaction) return false;
    const bool failed = m_transactionFailed;
    m_inTransaction = false;
    m_transactionFailed = false;
    // A commit that fails is rolled back by the link.
    return !failed && m_connection && m_connection->commit();
}

void CADOConnect::RollbackTrans() {
    if (!m_inTransaction) return;
    // A failed transaction was already rolled back by FailTransaction or went with its link, so
    // just the flags are left to clear.
    if (!m_transactionFailed && m_connection) m_connection->rollback();
    m_inTransaction = false;
    m_transactionFailed = false;
}

// Leaves m_inTransaction set on purpose: together with the failed flag it makes Execute refuse
// what follows. A second call does nothing.
void CADOConnect::FailTransaction() {
    if (!m_inTransaction || m_transactionFailed) return;
    m_transactionFailed = true;
    // The link may have lost its transaction by itself, so it is asked before the rollback.
    if (m_connection && m_connection->inTransaction()) m_connection->rollback();
}

void CADOConnect::SetStatementTimeoutMs(int timeout_ms) {
    m_statementTimeoutMs = timeout_ms;
    if (m_connection) m_connection->setStatementTimeoutMs(timeout_ms);
}

bool CADOConnect::LastFailureTimedOut() const { return m_connection && odbc::isTimeout(m_connection->diagnostics()); }

// When the item is not there, value is left as it was.
bool CADOConnect::GetConnectionItem(const std::string& key, std::string& value) const {
    auto found = odbc::ConnectionString::parse(m_connectionString).get(key);
    if (!found) return false;
    value = platform::asciiUpper(*found);
    return true;
}

std::string CADOConnect::ConnectionStringForDatabase(int flag, const std::string& database) const {
    if (flag != 0) return {};
    // Works on a parsed copy; the stored connection string does not change.
    auto items = odbc::ConnectionString::parse(m_connectionString);
    if (!items.has("Database")) return {};
    items.set("Database", database);
    return items.text();
}

// The whole name must match, in either case; a server not listed here, such as SQLite, is Unknown.
int CADOConnect::DBMSTypeFromName(const std::string& dbms_name) {
    if (platform::equalsIgnoringCase(dbms_name, "MS Jet") || platform::equalsIgnoringCase(dbms_name, "ACCESS"))
        return Access;
    if (platform::equalsIgnoringCase(dbms_name, "Microsoft SQL Server")) return SqlServer;
    if (platform::equalsIgnoringCase(dbms_name, "DBASE")) return DBase;
    return Unknown;
}

// An empty name is noted in the debug output and gives null, as an unknown table does. Do not keep
// the pointer across Open or Close, which empty the list.
const CADOTableDef* CADOConnect::GetTableDef(const std::string& name) const {
    if (name.empty()) {
        platform::debugOutput(CEmptyNameError().GetMessage() + "\n");
        return nullptr;
    }
    return m_tableDefs.Find(name);
}

int CADOConnect::LoadTablesFromCatalog() {
    if (!IsOpen()) return 0;
    std::vector<odbc::TableInfo> tables;
    odbc::Diagnostics diagnostics;
    if (!odbc::listTables(*m_connection, tables, &diagnostics)) {
        ReportDiagnostics(diagnostics, {});
        return 0;
    }
    // The list of tables is complete before this loop asks the same link for the columns of each
    // one.
    for (std::size_t i = 0; i < tables.size(); ++i) {
        CADOTableDef table;
        table.SetName(tables[i].name);
        table.SetTypeText(tables[i].type);
        table.LoadFieldsFromCatalog(*m_connection);
        m_tableDefs.SetItem(static_cast<int>(i), table);
    }
    return 1;
}

// dialect picks the type names, target the quoting and the date-time and long text types. Leaving
// out the quotes, an Integer key id and a VarChar name of size 20 give CREATE TABLE T ( id INTEGER
// CONSTRAINT pk PRIMARY KEY, name CHAR(20) ).
std::string CADOConnect::CreateTableStatement(const CADOTableDef& table, int dialect, odbc::Dialect target) const {
    if (table.GetType() != CADOTableDef::Table && table.GetType() != CADOTableDef::View) return {};
    const bool access = dialect == AccessNames;
    auto typeName = [&](const CADOField& field) -> std::string {
        switch (field.GetType()) {
        case ado_type::SmallInt: return access ? "SHORT" : "SMALLINT";
        case ado_type::Integer: return access ? "LONG" : "INTEGER";
        case ado_type::TinyInt: return access ? "BYTE" : "SMALLINT";
        case ado_type::BigInt: return "BIGINT";
        case ado_type::Single: return "REAL";
        case ado_type::Double:
        case ado_type::Decimal:
        case ado_type::Numeric: return "DECIMAL";
        case ado_type::Currency: return access ? "CURRENCY" : "DECIMAL(19,4)";
        case ado_type::Date:
        case ado_type::DbTimeStamp: return access ? "TIMESTAMP" : odbc::dateTimeTypeName(target);
        case ado_type::DbDate: return "DATE";
        case ado_type::DbTime: return "TIME";
        case ado_type::Boolean: return access ? "BIT" : "SMALLINT";
        case ado_type::Text:
        case ado_type::Char:
        case ado_type::VarChar:
        case ado_type::VarWChar:
        case ado_type::WChar:
            // A column without a usable size keeps its text whole.
            if (field.GetDefinedSize() > 0 && field.GetDefinedSize() <= 8000)
                return "CHAR(" + std::to_string(field.GetDefinedSize()) + ")";
            // A size of 50 has returned CHAR(50) above; -1 or 9000 goes on to the long text type.
            [[fallthrough]];
        case ado_type::LongVarChar:
        case ado_type::LongVarWChar:
            if (m_dbmsType == Access) return "MEMO";
            return access ? "LONGVARCHAR" : odbc::longTextTypeName(target);
        default: return {};
        }
    };
    auto quote = [&](const std::string& name) { return odbc::quoteIdentifier(target, name); };
    const int key_count = table.GetPrimaryKeyColumnCount();
    // A server that names no key (SQLite) still gets the key, unnamed.
    const std::string constraint =
        table.GetPrimaryKeyName().empty() ? std::string() : " CONSTRAINT " + quote(table.GetPrimaryKeyName());
    std::string sql = "CREATE TABLE " + quote(table.GetName()) + " ( ";
    const auto& fields = table.GetFields();
    for (int i = 0; i < fields.GetCount(); ++i) {
        const CADOField& field = *fields.At(i);
        sql += quote(field.GetName()) + " " + typeName(field);
        // SQL allows one PRIMARY KEY clause in a table, so it stands at the column just when the
        // key is a single column; a longer key gets its own clause after the columns.
        if (field.IsKey() && key_count == 1) sql += constraint + " PRIMARY KEY";
        if (i + 1 < fields.GetCount()) sql += ", ";
    }
    if (key_count > 1) {
        // substr(1) drops the leading space that the constraint text carries for its place behind
        // a column.
        sql += ", " + (constraint.empty() ? std::string() : constraint.substr(1) + " ") + "PRIMARY KEY ( ";
        int written = 0;
        for (int i = 0; i < fields.GetCount(); ++i) {
            const CADOField& field = *fields.At(i);
            if (!field.IsKey()) continue;
            sql += quote(field.GetName()) + " ";
            // Counts key columns and not fields, as keys need not be adjacent: with fields 0 and 2
            // of four as key, the comma follows field 0 and none follows field 2.
            if (++written < key_count) sql += ", ";
        }
        sql += " ) ";
    }
    sql += " ) ";
    return sql;
}

// Tables and views whose statement is empty are skipped. A statement that fails is shown by the
// target's Execute and the loop goes on; the result is true in either case.
bool CADOConnect::CreateTablesIn(CADOConnect& target, int dialect) {
    for (int i = 0; i < m_tableDefs.GetCount(); ++i) {
        std::string sql = CreateTableStatement(*m_tableDefs.At(i), dialect, target.GetDialect());
        if (!sql.empty()) target.Execute(sql, {}, false);
    }
    return true;
}

// 7 at width 2 gives 07. A longer number is never cut: 123 at width 2 stays 123.
std::string CADOConnect::PadNumber(long number, int width) {
    std::string text = std::to_string(number);
    if (width > 0 && static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
    return text;
}

std::string CADOConnect::DateTimeLiteral(const odbc::DateTime& value, bool valid, int kind) const {
    if (!valid) return {};
    const std::string date = PadNumber(value.year, 4) + "-" + PadNumber(value.month, 2) + "-" + PadNumber(value.day, 2);
    const std::string time =
        PadNumber(value.hour, 2) + ":" + PadNumber(value.minute, 2) + ":" + PadNumber(value.second, 2);
    // kDateAndTime is 0 and has no bit to test, so it is compared whole and first. The other kinds
    // are bits, and with both set the date wins.
    if (kind == kDateAndTime) return "{ts'" + date + " " + time + "'}";
    if (kind & kDateOnly) return "{d'" + date + "'}";
    if (kind & kTimeOnly) return "{t'" + time + "'}";
    return {};
}

std::string CADOConnect::NowLiteral() const { return DateTimeLiteral(odbc::DateTime::now(), true, kDateAndTime); }

// The inserts go straight to the target's link and not through its Execute, so its transaction
// flags play no part, and a row count still pending there reads as -1 once a row is inserted.
bool CADOConnect::CopyTableTo(const std::string& source_table, CADOConnect& target, const std::string& statement,
                              const std::string& target_table) {
    if (!IsOpen() || !target.IsOpen()) return false;
    const std::string into = target_table.empty() ? source_table : target_table;
    if (into.empty() || (statement.empty() && source_table.empty())) return false;
    const std::string query =
        statement.empty() ? "SELECT * FROM " + odbc::quoteIdentifier(GetDialect(), source_table) : statement;
    CADORecordset rows;
    // The source is opened before the target's transaction begins, so a bad query leaves the
    // target untouched.
    if (!rows.Open(m_connection, query, {})) {
        ReportFirstError(rows.Diagnostics());
        return false;
    }
    const auto& columns = rows.Columns();
    if (columns.empty()) return false;
    std::string names, markers;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // Columns are matched by name, so the target may hold them in another order. Columns id
        // and name give the list id, name and the markers ?, ?.
        names += (i ? ", " : "") + odbc::quoteIdentifier(target.GetDialect(), columns[i].name);
        markers += i ? ", ?" : "?";
    }
    const std::string insert =
        "INSERT INTO " + odbc::quoteIdentifier(target.GetDialect(), into) + " (" + names + ") VALUES (" + markers + ")";
    odbc::Connection& link = *target.m_connection;
    if (!link.beginTransaction()) {
        ReportFirstError(link.diagnostics());
        return false;
    }
    std::vector<odbc::Value> values(columns.size());
    for (; !rows.IsEOF(); rows.MoveNext()) {
        for (std::size_t i = 0; i < columns.size(); ++i) values[i] = *rows.Cell(static_cast<int>(i));
        if (!link.execute(insert, values)) {
            // The diagnostics are copied first because the rollback may replace them, and shown
            // last so that no transaction stays open while the operator reads the message.
            odbc::Diagnostics why = link.diagnostics();
            link.rollback();
            ReportFirstError(why);
            return false;
        }
    }
    if (!link.commit()) {
        odbc::Diagnostics why = link.diagnostics();
        link.rollback();
        ReportFirstError(why);
        return false;
    }
    return true;
}
