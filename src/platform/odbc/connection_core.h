#pragma once
// Shared state of one open link: the driver handles and the statements
// still alive on it, so closing the link can free them first (a statement
// handle must not outlive its connection handle), and what keeps a driver
// call within the statement time-out.

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "platform/odbc/call_watchdog.h"
#include "platform/odbc/diagnostic.h"
#include "platform/odbc/link_sockets.h"

namespace odbc::detail {

struct StatementCore {
    SQLHSTMT handle = SQL_NULL_HSTMT;
};

// Closes the statement before freeing it: the PostgreSQL driver frees what
// it kept of a statement whose preparation failed only on a close, never on
// the free alone.
inline void freeStatementHandle(SQLHSTMT handle) {
    SQLFreeStmt(handle, SQL_CLOSE);
    SQLFreeHandle(SQL_HANDLE_STMT, handle);
}

struct ConnectionCore {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    bool connected = false;
    // Texts travel as national (UTF-16 on the wire) text: the server would
    // otherwise squeeze them into its own code page (SQL Server).
    bool nationalText = false;
    // Dates bind as "YYYY-MM-DD HH:MM:SS" texts (SQLite).
    bool datesAsText = false;
    std::vector<StatementCore*> statements;

    // No driver call may take longer than this.
    std::chrono::milliseconds statementTimeout{60000};
    // A spare statement whose cancel stops whatever runs on the link (the
    // SQLite driver interrupts the whole database connection); null for
    // drivers that keep the time-out themselves.
    SQLHSTMT interruptHandle = SQL_NULL_HSTMT;
    // The link's sockets, cut when the server does not end a statement
    // that outlived its time-out.
    std::vector<LinkSocket> sockets;
    std::unique_ptr<CallWatchdog> watchdog;

    void add(StatementCore* statement) { statements.push_back(statement); }
    void forget(StatementCore* statement) {
        statements.erase(std::remove(statements.begin(), statements.end(), statement), statements.end());
    }
    void freeStatements() {
        for (StatementCore* statement : statements) {
            if (statement->handle != SQL_NULL_HSTMT) freeStatementHandle(statement->handle);
            statement->handle = SQL_NULL_HSTMT;
        }
    }

    // The time-out as the driver takes it: whole seconds, at least one.
    SQLULEN driverTimeoutSeconds() const {
        return static_cast<SQLULEN>(std::max<long long>(1, (statementTimeout.count() + 999) / 1000));
    }
    // The driver (or the server) is given its own time-out and a little
    // more to end the statement cleanly before the link is cut.
    std::chrono::milliseconds cutAfter() const {
        const std::chrono::milliseconds driver(static_cast<long long>(driverTimeoutSeconds()) * 1000);
        return driver + std::min(statementTimeout, std::chrono::milliseconds(2000));
    }
    void setQueryTimeout(SQLHSTMT handle) const {
        SQLSetStmtAttr(handle, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(driverTimeoutSeconds()), 0);
    }

    // Runs one driver call under the time-out; timed_out tells, of a call
    // that failed, whether it outlived the time-out (or was ended for it).
    // Every driver call comes through here: it reads only the coarse clock,
    // which is cheap, and a call that succeeded only once.
    template <class Call>
    SQLRETURN timed(bool& timed_out, Call&& call) {
        const std::int64_t started = CallWatchdog::now_ns();
        if (watchdog) watchdog->start(started, statementTimeout, cutAfter());
        const SQLRETURN rc = call();
        timed_out = watchdog && watchdog->finish();
        // Not acted on (no thread, or it had not woken yet): a failed call
        // that surely outlived the time-out (by more than the clock's lag).
        if (!timed_out && !SQL_SUCCEEDED(rc)) {
            const std::int64_t elapsed_ns = CallWatchdog::now_ns() - started;
            timed_out = elapsed_ns - CallWatchdog::resolution_ns() >=
                        std::chrono::duration_cast<std::chrono::nanoseconds>(statementTimeout).count();
        }
        return rc;
    }

    // The watchdog's steps (on its thread, while a call is under way).
    void interrupt() const {
        if (interruptHandle != SQL_NULL_HSTMT) SQLCancel(interruptHandle);
    }
    void cut() const { cutSockets(sockets); }
};

}  // namespace odbc::detail
