#pragma once
// What the operator chose in the connection dialog, and the ODBC connection
// string built from it (and read back from a stored one).

#include <string>

class CConnectionChoice {
public:
    enum Kind { SQLiteFile = 0, PostgreSQL = 1, SqlServer = 2, DataSource = 3, OtherDriver = 4 };
    static constexpr int kSQLiteLockWaitMs = 5000;

    Kind kind = SQLiteFile;
    std::string file;        // SQLite: the database file
    std::string server;      // host name or address
    std::string port;        // empty: the server's default
    std::string database;
    std::string user;
    std::string password;
    std::string dataSource;  // a configured data source name
    std::string driver;      // an installed driver, for OtherDriver

    std::string BuildConnectionString() const;
    static CConnectionChoice FromConnectionString(const std::string& connection_string);

    // The string with its password shown as "*****", for display.
    static std::string MaskPassword(const std::string& connection_string);
    // Opens a link with the string and closes it again: empty text when it
    // worked, else the driver's reason.
    static std::string TestConnection(const std::string& connection_string);
};
