#pragma once
// One database connection with what the program needs around it: the
// connection string, the kind of server, the list of tables with their
// columns, transactions, and the reporting of the driver's errors to the
// operator. Statements carry their values as parameters.

#include <memory>
#include <string>
#include <vector>

#include "platform/odbc/connection.h"
#include "platform/odbc/value.h"
#include "sites/ado_table_def.h"
#include "sites/collection.h"

class CConnectionPrompt;

class CADOConnect {
public:
    // Kind of database, from the driver's DBMS name.
    enum DBMSType { Unknown = -1, Access = 0, SqlServer = 1, DBase = 3 };
    // Type names of CreateTablesIn.
    enum CreateDialect { StandardNames = 0, AccessNames = 1 };
    // Kinds of DateTimeLiteral.
    static constexpr int kDateAndTime = 0;
    static constexpr int kTimeOnly = 1;
    static constexpr int kDateOnly = 2;

    CADOConnect();
    virtual ~CADOConnect();
    CADOConnect(const CADOConnect&) = delete;
    CADOConnect& operator=(const CADOConnect&) = delete;

    // 1 when open, 0 otherwise; errors are shown unless quiet. The table
    // list is read again unless skipped.
    int Open(const std::string& connection_string, bool quiet, bool skip_table_list = false);
    int Open(bool quiet, bool skip_table_list = false);
    // A literal string must not turn into the quiet flag.
    int Open(const char* connection_string, bool quiet, bool skip_table_list = false) {
        return Open(std::string(connection_string ? connection_string : ""), quiet, skip_table_list);
    }
    int Close(bool quiet);
    bool IsOpen() const;
    // Runs a statement that returns no rows: 1 done, 0 failed.
    int Execute(const std::string& statement, const std::vector<odbc::Value>& params = {}, bool quiet = false);

    std::shared_ptr<odbc::Connection> GetConnectionObject() const { return m_connection; }
    const std::string& GetConnectionString() const { return m_connectionString; }
    void SetConnectionString(std::string text) { m_connectionString = std::move(text); }
    odbc::Dialect GetDialect() const;

    // The connection dialog for a new connection, or on the current string.
    int PromptNewConnection(CConnectionPrompt& prompt, bool reopen);
    int PromptEditConnection(CConnectionPrompt& prompt, bool reopen);

    // One message per driver record of the last failure; the statement, as
    // written with its markers, is shown under each. Returns the count.
    int ReportErrors(const std::string& statement);
    static void ReportComError(const std::string& source, const std::string& description);
    static void ReportFirstError(const odbc::Diagnostics& diagnostics);
    // Every database message goes here: to the operator through the
    // service (which silent mode answers) and to the diagnostics.
    static void ShowDatabaseMessage(const std::string& text);

    // A transaction is all or nothing. A statement of it that fails (also
    // by a lost link or the time-out) fails the whole transaction: what ran
    // is rolled back, the statements after it are refused, and its commit
    // reports the failure. That holds across a close or reopen of the link,
    // until its owner ends it with CommitTrans or RollbackTrans.
    bool BeginTrans();
    // True only when everything since BeginTrans is committed.
    bool CommitTrans();
    void RollbackTrans();
    bool IsInTransaction() const { return m_inTransaction; }
    bool IsTransactionFailed() const { return m_inTransaction && m_transactionFailed; }
    // Marks the open transaction failed and rolls back what it did.
    void FailTransaction();

    // Every driver call on the link ends within this time (odbc::Connection);
    // applies now and at every later open (a SQLite link's lock wait only
    // from its next open).
    void SetStatementTimeoutMs(int timeout_ms);
    int GetStatementTimeoutMs() const { return m_statementTimeoutMs; }
    // Whether the last failure on the link was the statement time-out.
    bool LastFailureTimedOut() const;

    // The value of an item of the connection string, in upper case.
    bool GetConnectionItem(const std::string& key, std::string& value) const;
    // The connection string with its database item replaced; empty when the
    // flag is set or the string names no database.
    std::string ConnectionStringForDatabase(int flag, const std::string& database) const;

    const std::string& GetDatabaseName() const { return m_databaseName; }
    const std::string& GetProvider() const { return m_provider; }
    // Of the last Execute that succeeded; asked of the driver only here.
    long long GetRecordsAffected() const;
    bool GetTransactionSupport() const { return m_transactionSupport; }
    int GetDBMSType() const { return m_dbmsType; }
    static int DBMSTypeFromName(const std::string& dbms_name);

    // Tables: the list read at open; lookups give null when there is none.
    const CCollection<CADOTableDef>& GetTableDefs() const { return m_tableDefs; }
    const CADOTableDef* GetTableDef(int position) const { return m_tableDefs.At(position); }
    const CADOTableDef* GetTableDef(const std::string& name) const;
    int LoadTablesFromCatalog();
    // Creates the tables and views of this connection's list in the target.
    bool CreateTablesIn(CADOConnect& target, int dialect);
    // The statement CreateTablesIn writes for one table (empty for a type it skips).
    std::string CreateTableStatement(const CADOTableDef& table, int dialect, odbc::Dialect target) const;

    // A date and time in the ODBC escape form every driver reads:
    // {ts'YYYY-MM-DD hh:mm:ss'}, {d'YYYY-MM-DD'}, {t'hh:mm:ss'}; empty for a
    // value that is not valid.
    std::string DateTimeLiteral(const odbc::DateTime& value, bool valid, int kind) const;
    std::string NowLiteral() const;
    static std::string PadNumber(long number, int width);

    // Copies the rows of a table (or of a query) into a table of the target
    // connection in one transaction: all rows or none.
    bool CopyTableTo(const std::string& source_table, CADOConnect& target, const std::string& statement = {},
                     const std::string& target_table = {});

private:
    void SetDatabaseName(const std::string& name);
    void ReportFailure(const std::string& statement, bool quiet);
    // The link goes (closed or reopened): a transaction on it is lost.
    void LinkEnding();

    std::shared_ptr<odbc::Connection> m_connection;
    std::string m_connectionString;
    bool m_transactionSupport = true;
    mutable long long m_recordsAffected = 0;
    mutable bool m_recordsAffectedPending = false;  // to be read from the connection
    std::uint64_t m_recordsAffectedRun = 0;         // the connection's execute that made it
    std::string m_databaseName;
    std::string m_provider;
    int m_dbmsType = Unknown;
    CCollection<CADOTableDef> m_tableDefs;
    bool m_inTransaction = false;
    bool m_transactionFailed = false;
    int m_statementTimeoutMs = 60000;
};
