/*
 * Creates the tables of an empty database from a script on disk, and counts how many of them a
 * database holds. The connection's dialect picks the script, which is cut into statements that run
 * in file order. Creation stops at the first failure and reports the reason; the count matches the
 * server's table list against one fixed list of names.
 */
#include "sites/database_schema.h"

#include "platform/files.h"
#include "platform/odbc/catalog.h"
#include "platform/odbc/connection.h"
#include "platform/text.h"

const std::vector<std::string>& DatabaseTableNames() {
    static const std::vector<std::string> names = {"PanelSite",     "StatusTable",          "BatchTask",
                                                   "BatchAccount",  "BatchTaskInformation", "ZoneDefinition",
                                                   "EventLogsTable"};
    return names;
}

std::filesystem::path SchemaFileFor(const std::filesystem::path& db_folder, odbc::Dialect dialect) {
    std::string kind = odbc::schemaFolderOf(dialect);
    // An empty path is the sign for an unsupported server; CreateDatabaseTables turns it into an
    // error before it touches the disk.
    return kind.empty() ? std::filesystem::path() : db_folder / kind / "tables.sql";
}

std::vector<std::string> SplitSqlScript(std::string_view script) {
    std::vector<std::string> statements;
    std::string current;
    std::size_t pos = 0;
    // The bound includes size() and pos moves past the line break, so a last line without one is
    // still read: for "a;\nb" (size 4) pos goes 0, 3, 5 and the loop ends.
    while (pos <= script.size()) {
        std::size_t end = script.find('\n', pos);
        if (end == std::string_view::npos) end = script.size();
        std::string line = platform::trim(script.substr(pos, end - pos));
        pos = end + 1;
        // Only whole-line comments go. Text after a ";" on the same line keeps the statement open
        // into the next line.
        if (line.empty() || line.rfind("--", 0) == 0) continue;
        if (!current.empty()) current += '\n';
        current += line;
        if (line.back() == ';') {
            current.pop_back();
            statements.push_back(platform::trim(current));
            current.clear();
        }
    }
    // A last statement without its ";" still counts.
    if (!platform::trim(current).empty()) statements.push_back(platform::trim(current));
    return statements;
}

bool CreateDatabaseTables(odbc::Connection& connection, const std::filesystem::path& db_folder, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (!connection.isOpen()) return fail("the database is not open");
    std::filesystem::path file = SchemaFileFor(db_folder, connection.dialect());
    if (file.empty()) return fail("no table definitions for the server \"" + connection.dbmsName() + "\"");
    std::string read_error;
    auto script = platform::readFile(file, 1 << 20, &read_error);
    if (!script) return fail("cannot read " + file.string() + ": " + read_error);
    const auto statements = SplitSqlScript(*script);
    if (statements.empty()) return fail(file.string() + " holds no statement");
    // All three servers take table definitions inside a transaction, so a
    // failure leaves no half-made schema behind.
    const bool atomic = connection.beginTransaction();
    // When no transaction could be started the statements run all the same, and nothing here takes
    // back those done before a failure.
    for (const auto& statement : statements) {
        if (!connection.execute(statement)) {
            // Taken before the rollback, which uses the same connection and may replace its
            // diagnostics.
            std::string why = connection.diagnostics().empty() ? std::string("failed")
                                                               : connection.diagnostics().front().description();
            if (atomic) connection.rollback();
            return fail(why + "\n" + statement);
        }
    }
    if (atomic && !connection.commit()) return fail("the definitions could not be committed");
    return true;
}

int CountDatabaseTables(odbc::Connection& connection) {
    std::vector<odbc::TableInfo> tables;
    if (!odbc::listTables(connection, tables)) return -1;
    int count = 0;
    for (const auto& name : DatabaseTableNames())
        for (const auto& table : tables)
            if (platform::equalsIgnoringCase(table.name, name)) {
                ++count;
                // A name the server lists twice, say in two schemas, counts once, so the result
                // never exceeds the length of the name list.
                break;
            }
    return count;
}
