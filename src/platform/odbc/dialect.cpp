/*
 * Picks the SQL text or name that suits each server, by a switch on the dialect in nearly every
 * function. dialectFromDbmsName() makes the choice once from the name the driver reports; the
 * other functions take its result and keep no state. Standard is the fallback for an unknown
 * server: it gets generic SQL where there is some and an empty string where there is none, so
 * callers have to test for empty before running a query.
 */
#include "platform/odbc/dialect.h"

#include "platform/text.h"

namespace odbc {

Dialect dialectFromDbmsName(std::string_view dbms_name) {
    // SQLite and PostgreSQL match by prefix, so a name with something after it still counts; SQL
    // Server has to match in full.
    if (platform::startsWithIgnoringCase(dbms_name, "SQLite")) return Dialect::SQLite;
    if (platform::startsWithIgnoringCase(dbms_name, "PostgreSQL")) return Dialect::PostgreSQL;
    if (platform::equalsIgnoringCase(dbms_name, "Microsoft SQL Server")) return Dialect::SqlServer;
    return Dialect::Standard;
}

std::string driverNameOf(Dialect dialect) {
    switch (dialect) {
    case Dialect::SQLite: return "SQLite3";
    case Dialect::PostgreSQL: return "PostgreSQL Unicode";
    case Dialect::SqlServer: return "FreeTDS";
    default: return {};
    }
}

std::string schemaFolderOf(Dialect dialect) {
    switch (dialect) {
    case Dialect::SQLite: return "sqlite";
    case Dialect::PostgreSQL: return "postgresql";
    case Dialect::SqlServer: return "sqlserver";
    default: return {};
    }
}

// Only the closing quote needs doubling: for SQL Server a]b becomes [a]]b], and a "[" inside stays
// single. Elsewhere a"b becomes "a""b".
std::string quoteIdentifier(Dialect dialect, std::string_view name) {
    const char open = dialect == Dialect::SqlServer ? '[' : '"';
    const char close = dialect == Dialect::SqlServer ? ']' : '"';
    std::string out(1, open);
    for (char c : name) {
        // A zero character could end the statement text early in a driver that takes it as a C
        // string, so it is left out.
        if (c == '\0') continue;
        out += c;
        if (c == close) out += c;  // a closing quote inside a name is doubled
    }
    out += close;
    return out;
}

std::string serverNowExpression(Dialect dialect) {
    switch (dialect) {
    // SQLite's 'now' is UTC; without 'localtime' the result would be off by the zone's offset.
    case Dialect::SQLite: return "datetime('now','localtime')";
    case Dialect::PostgreSQL: return "LOCALTIMESTAMP(0)";
    case Dialect::SqlServer: return "GETDATE()";
    default: return "LOCALTIMESTAMP";
    }
}

std::string serverNowToMinuteExpression(Dialect dialect) {
    switch (dialect) {
    case Dialect::SQLite: return "strftime('%Y-%m-%d %H:%M:00','now','localtime')";
    case Dialect::PostgreSQL: return "date_trunc('minute', LOCALTIMESTAMP)";
    case Dialect::SqlServer: return "CAST(GETDATE() AS smalldatetime)";
    default: return "LOCALTIMESTAMP";
    }
}

// Both PostgreSQL's and SQL Server's answers belong to the session, so the query has to run on the
// connection that did the insert, before another insert there changes it.
std::string lastIdentityQuery(Dialect dialect) {
    switch (dialect) {
    case Dialect::SQLite: return "SELECT last_insert_rowid()";
    case Dialect::PostgreSQL: return "SELECT lastval()";
    // The session's last identity: the statement ran in a scope of its own.
    case Dialect::SqlServer: return "SELECT CAST(@@IDENTITY AS BIGINT)";
    default: return {};
    }
}

std::string selectFirstRows(Dialect dialect, std::string_view select_tail, int rows) {
    // A negative count is taken as 0, which asks for no rows.
    std::string count = std::to_string(rows < 0 ? 0 : rows);
    switch (dialect) {
    // TOP goes before the column list and the other forms go after the tail. With the tail "Name
    // FROM T ORDER BY Name" and 5 rows this gives "SELECT TOP 5 Name FROM T ORDER BY Name", and
    // SQLite gets the same tail followed by "LIMIT 5". The tail must therefore not end in a
    // semicolon.
    case Dialect::SqlServer: return "SELECT TOP " + count + " " + std::string(select_tail);
    case Dialect::SQLite:
    case Dialect::PostgreSQL: return "SELECT " + std::string(select_tail) + " LIMIT " + count;
    default: return "SELECT " + std::string(select_tail) + " FETCH FIRST " + count + " ROWS ONLY";
    }
}

// In SQL Server TIMESTAMP is a row version number, not a date and time, hence the separate name.
std::string dateTimeTypeName(Dialect dialect) { return dialect == Dialect::SqlServer ? "DATETIME" : "TIMESTAMP"; }

std::string longTextTypeName(Dialect dialect) {
    switch (dialect) {
    case Dialect::SqlServer: return "NVARCHAR(MAX)";  // national, as every text column there
    case Dialect::SQLite:
    case Dialect::PostgreSQL: return "TEXT";
    default: return "LONGVARCHAR";
    }
}

std::string currentSchemaQuery(Dialect dialect) {
    switch (dialect) {
    case Dialect::PostgreSQL: return "SELECT current_schema()";
    case Dialect::SqlServer: return "SELECT SCHEMA_NAME()";
    // SQLite and Standard have no query here and give an empty string.
    default: return {};
    }
}

std::string sessionSetupStatement(Dialect dialect) {
    // SQL Server reads a date text by the login's language unless told.
    return dialect == Dialect::SqlServer ? "SET DATEFORMAT ymd" : std::string();
}

}  // namespace odbc
