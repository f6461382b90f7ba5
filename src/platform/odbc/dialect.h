#pragma once
// What differs between the database servers the program talks to: quoting
// of the program's own identifiers, the server's clock, the number of the
// row just inserted, row limits and type names. Values never pass through
// here; they travel as bound parameters.

#include <string>
#include <string_view>

namespace odbc {

enum class Dialect { Standard, SQLite, PostgreSQL, SqlServer };

// From the driver's DBMS name ("SQLite", "PostgreSQL", "Microsoft SQL Server").
Dialect dialectFromDbmsName(std::string_view dbms_name);
// The ODBC driver name the program uses for a dialect ("SQLite3",
// "PostgreSQL Unicode", "FreeTDS"); empty for Standard.
std::string driverNameOf(Dialect dialect);
// The folder name of the dialect's table definitions ("sqlite", ...).
std::string schemaFolderOf(Dialect dialect);

// A table or column name of the program's own schema, quoted so that names
// such as Task# or Status are read as names: "Task#" (SQL Server: [Task#]).
std::string quoteIdentifier(Dialect dialect, std::string_view name);

// An expression for the server's local date and time now, and the same cut
// to the minute (a creation time).
std::string serverNowExpression(Dialect dialect);
std::string serverNowToMinuteExpression(Dialect dialect);

// A query on the same connection that gives the identity number of the row
// the connection inserted last.
std::string lastIdentityQuery(Dialect dialect);

// "SELECT " + the tail limited to its first rows: TOP for SQL Server,
// LIMIT for SQLite and PostgreSQL, FETCH FIRST otherwise. The tail holds the
// column list and everything after it.
std::string selectFirstRows(Dialect dialect, std::string_view select_tail, int rows);

// Column types of the table definitions.
std::string dateTimeTypeName(Dialect dialect);
std::string longTextTypeName(Dialect dialect);

// The query that names the schema new tables go to; empty when the server
// has no schemas.
std::string currentSchemaQuery(Dialect dialect);

// What every new session runs first; empty when nothing.
std::string sessionSetupStatement(Dialect dialect);

}  // namespace odbc
