#pragma once
// One link to a database through the unixODBC driver manager. Statements
// carry their values as bound parameters; the texts the program passes are
// its own fixed statements. Calls never throw: a failure is a false result
// and the driver's records in diagnostics().

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/odbc/diagnostic.h"
#include "platform/odbc/dialect.h"
#include "platform/odbc/statement.h"
#include "platform/odbc/value.h"

namespace odbc {

namespace detail {
struct ConnectionCore;
}

class Connection {
public:
    static constexpr int kLoginTimeoutSeconds = 15;

    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the link; an open link is closed first. A PostgreSQL link gets
    // client-side deadlines (link_deadlines.h); a SQL Server session reads
    // date texts as year, month, day.
    bool open(const std::string& connection_string);
    // Closes the link and frees every statement still on it.
    void close();
    bool isOpen() const;

    // No driver call may take longer: the driver is asked to keep the
    // time-out, and a call that outlives it is interrupted (SQLite) or, when
    // the server does not end it either, its link is cut. Such a call fails
    // with HYT00. 60 s unless set; kept across reopening. The SQLite
    // driver's lock wait is bounded by it from the next open.
    void setStatementTimeoutMs(int timeout_ms);
    int statementTimeoutMs() const;

    // A new statement of its own (for a query read row by row); null when
    // the connection is closed or the text cannot be prepared.
    std::unique_ptr<Statement> prepare(std::string_view sql);
    // An unprepared statement for the catalog calls.
    std::unique_ptr<Statement> newStatement();
    // Runs a statement that returns no rows. The prepared form of recent
    // texts is kept, so running one text again costs no new preparation.
    bool execute(std::string_view sql, const std::vector<Value>& params = {}, std::int64_t* rows_affected = nullptr);
    // The rows the last execute() that succeeded changed, read from the
    // driver only now (-1 when it cannot tell, or when that statement ran
    // again and failed). For callers that may want the count afterwards
    // without paying for it on every statement.
    std::int64_t lastRowsAffected();
    // How many times execute() has run on this connection: tells a caller
    // whether the last one is still its own.
    std::uint64_t executions() const { return executions_; }
    // The first cell of the first row; nothing when the query failed or
    // gave no row.
    std::optional<Value> queryValue(std::string_view sql, const std::vector<Value>& params = {});

    // Transactions: between begin and commit or rollback nothing is
    // committed by itself.
    bool supportsTransactions() const { return supportsTransactions_; }
    bool beginTransaction();
    bool commit();
    bool rollback();
    bool inTransaction() const { return inTransaction_; }

    const std::string& connectionString() const { return connectionString_; }
    const std::string& dbmsName() const { return dbmsName_; }
    const std::string& driverName() const { return driverName_; }
    const std::string& databaseName() const { return databaseName_; }
    const std::string& dataSourceName() const { return dataSourceName_; }
    Dialect dialect() const { return dialect_; }
    // The schema the program's tables live in; empty when the server has none.
    const std::string& currentSchema() const { return currentSchema_; }
    // The character that escapes '_' and '%' in catalog name patterns.
    const std::string& searchPatternEscape() const { return searchPatternEscape_; }

    // The records of the last call that failed.
    const Diagnostics& diagnostics() const { return diagnostics_; }

private:
    bool fail(short handle_type, void* handle);
    // A failed call on the connection handle: its records, or the time-out.
    bool failLink(bool timed_out);
    bool executeDirect(const std::string& sql);
    bool endTransaction(bool commit_it);
    void readInfo();

    std::shared_ptr<detail::ConnectionCore> core_;
    // Reads the count of lastRun_ before its statement goes.
    void settleLastRun();
    void forgetPrepared();

    std::map<std::string, std::unique_ptr<Statement>, std::less<>> prepared_;
    // The statement execute() ran last, found without a lookup when its
    // text comes again; recentSql_ is its key in prepared_.
    Statement* recent_ = nullptr;
    std::string_view recentSql_;
    Statement* lastRun_ = nullptr;  // its count not read yet
    std::int64_t lastRowsAffected_ = -1;
    std::uint64_t executions_ = 0;
    std::string connectionString_;
    std::string dbmsName_;
    std::string driverName_;
    std::string databaseName_;
    std::string dataSourceName_;
    std::string currentSchema_;
    std::string searchPatternEscape_;
    Dialect dialect_ = Dialect::Standard;
    bool supportsTransactions_ = false;
    bool inTransaction_ = false;
    Diagnostics diagnostics_;
};

}  // namespace odbc
