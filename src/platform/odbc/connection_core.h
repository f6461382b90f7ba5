#pragma once
// Shared state of one open link: the driver handles and the statements
// still alive on it, so closing the link can free them first (a statement
// handle must not outlive its connection handle).

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <vector>

#include "platform/odbc/diagnostic.h"

namespace odbc::detail {

struct StatementCore {
    SQLHSTMT handle = SQL_NULL_HSTMT;
};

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

    void add(StatementCore* statement) { statements.push_back(statement); }
    void forget(StatementCore* statement) {
        statements.erase(std::remove(statements.begin(), statements.end(), statement), statements.end());
    }
    void freeStatements() {
        for (StatementCore* statement : statements) {
            if (statement->handle != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, statement->handle);
            statement->handle = SQL_NULL_HSTMT;
        }
    }
};

}  // namespace odbc::detail
