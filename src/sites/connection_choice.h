#pragma once
// What the operator chose in the connection dialog, and the ODBC connection
// string built from it (and read back from a stored one).

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CConnectionChoice {
public:
    enum Kind { SQLiteFile = 0, PostgreSQL = 1, SqlServer = 2, DataSource = 3, OtherDriver = 4 };
    static constexpr int kSQLiteLockWaitMs = 5000;

    Kind kind = SQLiteFile;
    std::string file;    // SQLite: the database file
    std::string server;  // host name or address
    std::string port;    // empty: the server's default
    std::string database;
    std::string user;
    std::string password;
    std::string dataSource;  // a configured data source name
    std::string driver;      // an installed driver, for OtherDriver
    // Items of a stored string that the dialog does not show (SSLmode,
    // Encrypt, a longer Timeout, ...): written back as they were, as long
    // as the kind of database is the one they were read with.
    std::vector<std::pair<std::string, std::string>> otherItems;
    Kind otherItemsKind = SQLiteFile;

    std::string BuildConnectionString() const;
    static CConnectionChoice FromConnectionString(const std::string& connection_string);

    // Why the choice cannot make a connection string that works (in the
    // operator's language); empty when it can.
    std::string Problem() const;
    // The SQLite driver reads a path up to the first ";" and takes braces
    // literally, so a path holding ";", "{" or "}", or one that begins or
    // ends with a blank, cannot be given to it.
    static bool IsUsableSQLitePath(std::string_view path);

    // The string with its password shown as "*****", for display.
    static std::string MaskPassword(const std::string& connection_string);
    // Opens a link with the string and closes it again: empty text when it
    // worked, else the driver's reason. *program_tables, when given, gets
    // how many of the program's tables the database holds (-1: unknown).
    static std::string TestConnection(const std::string& connection_string, int* program_tables = nullptr);
    // Creates the program's tables in the database from the definitions
    // below db_folder (db/<kind>/tables.sql): empty text when done, else
    // the reason.
    static std::string CreateTables(const std::string& connection_string, const std::filesystem::path& db_folder);
};
