#pragma once
// The application's one database connection. Every statement of the
// program runs through it, with its values as parameters; a statement that
// fails is retried once after a full reconnection. Which database is used is
// the setting "DB Settings" of section "Advance" (empty: none); a string
// with a password is kept protected in the profile. A SQLite database (the
// embedded one) is made with the program's tables on first use.

#include <memory>
#include <string>
#include <vector>

#include "platform/odbc/value.h"
#include "sites/ado_connect.h"

class CADOResultset;
class CConnectionPrompt;

class CSQLConnection {
public:
    static constexpr const char* kSection = "Advance";
    static constexpr const char* kEntry = "DB Settings";

    CSQLConnection();
    virtual ~CSQLConnection();
    CSQLConnection(const CSQLConnection&) = delete;
    CSQLConnection& operator=(const CSQLConnection&) = delete;

    int Connect(const std::string& connection_string);
    int Disconnect();
    int IsConnected() const { return m_open; }
    int Reconnect();

    // A statement without rows: 1 done, 0 failed. A failure is tried once
    // more on a new link, except inside a transaction (the failure ends it,
    // see CADOConnect) and after the statement time-out; those failures are
    // shown at once. Rows affected (when given) gets the number of rows the
    // statement changed, -1 when it failed: a conditional update decides by it.
    int Execute(const std::string& statement, const std::vector<odbc::Value>& params = {},
                long long* rows_affected = nullptr);
    // Opens the result set on the connection with the statement.
    int OpenResultset(const std::string& statement, CADOResultset* resultset);
    int OpenResultset(const std::string& statement, const std::vector<odbc::Value>& params, CADOResultset* resultset);

    // Lets the operator choose a database; 1 when one was chosen (and, when
    // asked to, stored: a choice that cannot be stored is shown and gives 0).
    static int SelectNewDatabase(CConnectionPrompt& prompt, std::string* chosen, bool store);
    // The server's current local date and time as "YYYY-MM-DD HH:MM:SS";
    // empty without a database.
    std::string GetServerDateTime();
    std::string GetConnectionString() const { return m_connection.GetConnectionString(); }
    // How long one driver call may take (60 s unless set).
    void SetStatementTimeoutMs(int timeout_ms) { m_connection.SetStatementTimeoutMs(timeout_ms); }
    CADOConnect* GetConnection() { return &m_connection; }

    // How statements name the program's tables and columns on this server.
    odbc::Dialect GetDialect() const { return m_connection.GetDialect(); }
    std::string Quote(const std::string& name) const;

    // The stored choice of database, and storing one (protected when it
    // carries a password).
    static std::string ReadStoredConnectionString();
    static bool StoreConnectionString(const std::string& connection_string);

private:
    // Execute without the row count.
    int Run(const std::string& statement, const std::vector<odbc::Value>& params);
    // A SQLite file that does not exist yet and will be made by the open:
    // true then (the default embedded file's folder is made first).
    static bool PrepareEmbeddedDatabase(const std::string& connection_string);
    // A SQLite database made by this open gets the program's tables from
    // the definitions in the home folder.
    void GiveEmbeddedDatabaseTables(bool new_file);

    CADOConnect m_connection;
    int m_open = 0;
};
