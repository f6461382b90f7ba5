/*
 * Owns the ODBC environment and connection handles and runs the program's statements, transactions
 * and start-up queries over them. open() connects, sets up the watchdog and then calls readInfo(),
 * where the dialect found picks the session setup and the schema query; close() takes this down
 * again and is run by open() and the destructor too. execute() reuses prepared statements from a
 * map, while queryValue() prepares a new one each time. lastRun_ and recent_ point into that map,
 * so they have to be cleared or moved on whenever their entry is destroyed.
 */
#include "platform/odbc/connection.h"

#include "platform/odbc/connection_core.h"
#include "platform/odbc/link_deadlines.h"

namespace odbc {

namespace {

// At the limit the whole map is dropped, not just the oldest entry: the 33rd distinct text ends up
// in it alone.
constexpr std::size_t kPreparedCacheSize = 32;

// For text items only. A failed request gives an empty string, which readInfo() keeps as the
// value.
std::string infoText(SQLHDBC dbc, SQLUSMALLINT what) {
    char buffer[512] = {};
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetInfo(dbc, what, buffer, sizeof buffer, &length))) return {};
    return buffer;
}

}  // namespace

Connection::Connection() : core_(std::make_shared<detail::ConnectionCore>()) {}

Connection::~Connection() {
    close();
    if (core_->env != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, core_->env);
}

bool Connection::fail(short handle_type, void* handle) {
    diagnostics_ = readDiagnostics(handle_type, handle);
    // A failure leaves at least one record, even when the handle has none to give.
    if (diagnostics_.empty()) diagnostics_.push_back(layerDiagnostic("HY000", "The driver manager reported a failure"));
    return false;
}

bool Connection::failLink(bool timed_out) {
    if (!timed_out) return fail(SQL_HANDLE_DBC, core_->dbc);
    diagnostics_.assign(1, timeoutDiagnostic(core_->statementTimeout));
    return false;
}

bool Connection::open(const std::string& connection_string) {
    close();
    diagnostics_.clear();
    connectionString_ = connection_string;
    if (core_->env == SQL_NULL_HENV) {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &core_->env))) {
            core_->env = SQL_NULL_HENV;
            diagnostics_.push_back(layerDiagnostic("HY001", "The ODBC driver manager cannot be used"));
            return false;
        }
        // The version has to be set before a connection handle is allocated from the environment.
        // The environment is then kept for later reopenings.
        SQLSetEnvAttr(core_->env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    }
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, core_->env, &core_->dbc))) {
        core_->dbc = SQL_NULL_HDBC;
        return fail(SQL_HANDLE_ENV, core_->env);
    }
    SQLSetConnectAttr(core_->dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(kLoginTimeoutSeconds), 0);
    std::string effective = withLinkDeadlines(connection_string, statementTimeoutMs());
    // Taken before the connect, so that the sockets that appear during it can be told apart from
    // those already there.
    const std::vector<LinkSocket> sockets_before = openStreamSockets();
    // The length goes in as a signed 16-bit number: 40000 would turn into -25536, hence the limit
    // of 32767.
    SQLRETURN rc = SQLDriverConnect(core_->dbc, nullptr, reinterpret_cast<SQLCHAR*>(effective.data()),
                                    static_cast<SQLSMALLINT>(std::min<std::size_t>(effective.size(), 32767)), nullptr,
                                    0, nullptr, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        fail(SQL_HANDLE_DBC, core_->dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, core_->dbc);
        core_->dbc = SQL_NULL_HDBC;
        return false;
    }
    // Set before readInfo(), since its schema query goes through newStatement(), which refuses a
    // closed connection.
    core_->connected = true;
    core_->sockets = socketsOpenedSince(sockets_before);
    // A raw pointer, because the core owns the watchdog: a shared_ptr held by these actions would
    // keep the core alive for ever.
    detail::ConnectionCore* core = core_.get();
    core_->watchdog = std::make_unique<CallWatchdog>([core] { core->interrupt(); }, [core] { core->cut(); });
    readInfo();
    return true;
}

void Connection::readInfo() {
    dbmsName_ = infoText(core_->dbc, SQL_DBMS_NAME);
    driverName_ = infoText(core_->dbc, SQL_DRIVER_NAME);
    databaseName_ = infoText(core_->dbc, SQL_DATABASE_NAME);
    dataSourceName_ = infoText(core_->dbc, SQL_DATA_SOURCE_NAME);
    searchPatternEscape_ = infoText(core_->dbc, SQL_SEARCH_PATTERN_ESCAPE);
    dialect_ = dialectFromDbmsName(dbmsName_);
    core_->nationalText = dialect_ == Dialect::SqlServer;
    core_->datesAsText = dialect_ == Dialect::SQLite;
    // The SQLite driver keeps no time-out of its own; its cancel interrupts
    // the whole database connection, so a spare statement can carry it
    // without touching the one that runs.
    if (dialect_ == Dialect::SQLite &&
        !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, core_->dbc, &core_->interruptHandle)))
        core_->interruptHandle = SQL_NULL_HSTMT;
    SQLUSMALLINT capable = SQL_TC_NONE;
    supportsTransactions_ = SQL_SUCCEEDED(SQLGetInfo(core_->dbc, SQL_TXN_CAPABLE, &capable, sizeof capable, nullptr)) &&
                            capable != SQL_TC_NONE;
    if (std::string setup = sessionSetupStatement(dialect_); !setup.empty()) executeDirect(setup);
    currentSchema_.clear();
    if (std::string query = currentSchemaQuery(dialect_); !query.empty()) {
        if (auto schema = queryValue(query)) currentSchema_ = schema->toText();
    }
    // Failures among these queries do not fail open(), so their records are dropped.
    diagnostics_.clear();
}

// Reads the pending count while its statement still exists, then drops the pointer; with nothing
// pending the stored number stands.
void Connection::settleLastRun() {
    if (lastRun_ == nullptr) return;
    lastRowsAffected_ = lastRun_->rowsAffected();
    lastRun_ = nullptr;
}

void Connection::forgetPrepared() {
    // Comes first, because clearing the map destroys the statement that lastRun_ points to.
    settleLastRun();
    recent_ = nullptr;
    prepared_.clear();
}

std::int64_t Connection::lastRowsAffected() {
    settleLastRun();
    return lastRowsAffected_;
}

void Connection::close() {
    forgetPrepared();
    if (core_->dbc == SQL_NULL_HDBC) return;
    core_->freeStatements();
    // ODBC refuses to disconnect while a transaction is open, so it is rolled back first, and
    // before the watchdog goes, so that this call is still timed.
    if (core_->connected && inTransaction_) {
        bool timed_out = false;
        core_->timed(timed_out, [&] { return SQLEndTran(SQL_HANDLE_DBC, core_->dbc, SQL_ROLLBACK); });
    }
    // Nothing may act on the handles once they are being freed.
    core_->watchdog.reset();
    if (core_->interruptHandle != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, core_->interruptHandle);
    core_->interruptHandle = SQL_NULL_HSTMT;
    if (core_->connected) SQLDisconnect(core_->dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, core_->dbc);
    core_->dbc = SQL_NULL_HDBC;
    core_->connected = false;
    core_->sockets.clear();
    inTransaction_ = false;
}

void Connection::setStatementTimeoutMs(int timeout_ms) {
    // Zero and negative values become 1 ms, so they cannot stand for no limit.
    core_->statementTimeout = std::chrono::milliseconds(std::max(1, timeout_ms));
}

int Connection::statementTimeoutMs() const { return static_cast<int>(core_->statementTimeout.count()); }

bool Connection::isOpen() const { return core_->connected; }

bool Connection::executeDirect(const std::string& sql) {
    // Not prepared: SQL Server runs a prepared text in a scope of its own,
    // and a SET made there would end with it.
    SQLHSTMT handle = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, core_->dbc, &handle))) return false;
    core_->setQueryTimeout(handle);
    bool timed_out = false;
    SQLRETURN rc = core_->timed(timed_out, [&] {
        return SQLExecDirect(handle, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())),
                             static_cast<SQLINTEGER>(sql.size()));
    });
    detail::freeStatementHandle(handle);
    // SQL_NO_DATA is how ODBC 3 reports an update or delete that touched no row, which is no
    // failure.
    return SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA;
}

std::unique_ptr<Statement> Connection::newStatement() {
    diagnostics_.clear();
    if (!core_->connected) {
        diagnostics_.push_back(layerDiagnostic("08003", "The connection is not open"));
        return nullptr;
    }
    auto statement = std::make_unique<Statement>(core_);
    if (!statement->usable()) {
        diagnostics_ = statement->diagnostics();
        return nullptr;
    }
    return statement;
}

std::unique_ptr<Statement> Connection::prepare(std::string_view sql) {
    auto statement = newStatement();
    if (!statement) return nullptr;
    if (!statement->prepare(sql)) {
        // The statement is destroyed on return, so its records are copied out first.
        diagnostics_ = statement->diagnostics();
        return nullptr;
    }
    return statement;
}

bool Connection::execute(std::string_view sql, const std::vector<Value>& params, std::int64_t* rows_affected) {
    if (rows_affected) *rows_affected = -1;
    ++executions_;
    Statement* statement = nullptr;
    // recent_ is tested first: when it is null, recentSql_ may view a key that is gone.
    if (recent_ != nullptr && recentSql_ == sql && recent_->usable()) {
        statement = recent_;  // the same text again, as in a loop of inserts
    } else {
        auto found = prepared_.find(sql);
        if (found != prepared_.end() && found->second->usable()) {
            statement = found->second.get();
        } else {
            // insert_or_assign() below destroys the unusable statement, so a count still pending
            // on it is read now.
            if (found != prepared_.end() && found->second.get() == lastRun_) settleLastRun();
            auto fresh = prepare(sql);
            if (!fresh) return false;
            // The fresh statement is not in the map yet and survives the clearing; found is set
            // anew below.
            if (prepared_.size() >= kPreparedCacheSize) forgetPrepared();
            statement = fresh.get();
            found = prepared_.insert_or_assign(std::string(sql), std::move(fresh)).first;
        }
        recent_ = statement;
        // Views the map's own key, which stays in place as long as the entry does; the caller's
        // text may not last.
        recentSql_ = found->first;
    }
    bool ok = statement->execute(params);
    // A kept statement cannot run again while a cursor from this run is open.
    statement->closeCursor();
    // When a different statement fails, the pending count of the earlier success is left alone.
    if (!ok) {
        // Its last count went with this run.
        if (lastRun_ == statement) {
            lastRun_ = nullptr;
            lastRowsAffected_ = -1;
        }
        diagnostics_ = statement->diagnostics();
        // A statement that failed may be the reason the link broke; keep
        // nothing prepared from before.
        recent_ = nullptr;
        prepared_.erase(std::string(sql));
        return false;
    }
    diagnostics_.clear();
    if (rows_affected) *rows_affected = statement->rowsAffected();
    lastRun_ = statement;
    return true;
}

std::optional<Value> Connection::queryValue(std::string_view sql, const std::vector<Value>& params) {
    auto statement = prepare(sql);
    if (!statement) return std::nullopt;
    if (!statement->execute(params)) {
        diagnostics_ = statement->diagnostics();
        return std::nullopt;
    }
    if (!statement->fetch()) {
        if (statement->failed()) diagnostics_ = statement->diagnostics();
        // With empty diagnostics this means that the query ran and gave no row; newStatement()
        // cleared them at the start.
        return std::nullopt;
    }
    return statement->read(0);
}

bool Connection::beginTransaction() {
    diagnostics_.clear();
    if (!core_->connected || inTransaction_) return false;
    bool timed_out = false;
    SQLRETURN rc = core_->timed(timed_out, [&] {
        return SQLSetConnectAttr(core_->dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
    });
    if (!SQL_SUCCEEDED(rc)) return failLink(timed_out);
    inTransaction_ = true;
    return true;
}

bool Connection::endTransaction(bool commit_it) {
    diagnostics_.clear();
    if (!core_->connected || !inTransaction_) {
        diagnostics_.push_back(layerDiagnostic("25000", "No transaction is open"));
        return false;
    }
    bool timed_out = false;
    SQLRETURN rc = core_->timed(
        timed_out, [&] { return SQLEndTran(SQL_HANDLE_DBC, core_->dbc, commit_it ? SQL_COMMIT : SQL_ROLLBACK); });
    bool ok = SQL_SUCCEEDED(rc);
    if (!ok) {
        // Reads the records before the rollback, which would replace them on the handle.
        failLink(timed_out);
        // Switching back to auto-commit would commit what failed to commit.
        core_->timed(timed_out, [&] { return SQLEndTran(SQL_HANDLE_DBC, core_->dbc, SQL_ROLLBACK); });
    }
    core_->timed(timed_out, [&] {
        return SQLSetConnectAttr(core_->dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    });
    // Cleared after a failed commit too: the rollback has been tried by then, and
    // beginTransaction() would otherwise refuse to start another.
    inTransaction_ = false;
    return ok;
}

bool Connection::commit() { return endTransaction(true); }
bool Connection::rollback() { return endTransaction(false); }

}  // namespace odbc
