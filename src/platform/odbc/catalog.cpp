/*
 * Asks the driver's catalog functions for tables, columns and primary keys and turns their rows
 * into plain structs. Each query clears its output, takes a fresh statement from the connection,
 * makes one catalog call and fetches until no row comes. The end of that loop may also be a
 * failure, so failed() is asked before success is reported. Column and key rows are then sorted by
 * the position they carry.
 */
#include "platform/odbc/catalog.h"

#include <algorithm>

#include "platform/odbc/connection.h"

namespace odbc {

namespace {

// Catalog arguments are patterns: '_' and '%' in a name match anything
// unless escaped.
std::string escapePattern(const Connection& connection, std::string_view name) {
    const std::string& escape = connection.searchPatternEscape();
    if (escape.empty()) return std::string(name);
    std::string out;
    for (char c : name) {
        // With a backslash as escape, my_table becomes my\_table; unescaped it would match
        // myXtable as well. The escape character is itself escaped, or it would act on the
        // character after it.
        if (c == '_' || c == '%' || escape.find(c) != std::string::npos) out += escape;
        out += c;
    }
    return out;
}

// Returns false so that a caller can copy the records and leave in one expression. Without a
// statement the records are the connection's, where newStatement() leaves them when it gives null.
bool failWith(const Statement* statement, const Connection& connection, Diagnostics* diagnostics) {
    if (diagnostics) *diagnostics = statement ? statement->diagnostics() : connection.diagnostics();
    return false;
}

}  // namespace

bool listTables(Connection& connection, std::vector<TableInfo>& tables, Diagnostics* diagnostics) {
    tables.clear();
    auto statement = connection.newStatement();
    if (!statement) return failWith(nullptr, connection, diagnostics);
    if (!statement->catalogTables(escapePattern(connection, connection.currentSchema()), "TABLE,VIEW"))
        return failWith(statement.get(), connection, diagnostics);
    while (statement->fetch()) {
        TableInfo table{statement->read(2).toText(), statement->read(3).toText()};
        // SQLite keeps its own bookkeeping in tables it calls ordinary ones.
        if (connection.dialect() == Dialect::SQLite && table.name.rfind("sqlite_", 0) == 0) table.type = "SYSTEM TABLE";
        tables.push_back(std::move(table));
    }
    // Rows fetched before a failure stay in tables; listColumns() leaves its output empty in that
    // case.
    return !statement->failed() || failWith(statement.get(), connection, diagnostics);
}

bool listColumns(Connection& connection, std::string_view table, std::vector<ColumnInfo>& columns,
                 Diagnostics* diagnostics) {
    columns.clear();
    auto statement = connection.newStatement();
    if (!statement) return failWith(nullptr, connection, diagnostics);
    if (!statement->catalogColumns(escapePattern(connection, connection.currentSchema()),
                                   escapePattern(connection, table)))
        return failWith(statement.get(), connection, diagnostics);
    std::vector<std::pair<long, ColumnInfo>> ordered;
    while (statement->fetch()) {
        std::vector<Value> row;
        statement->readRow(row);
        // Indexes up to 10 are read unconditionally below, so a row needs 11 cells; index 16 has
        // its own test.
        if (row.size() < 11) break;
        ColumnInfo info;
        info.name = row[3].toText();
        info.sqlType = static_cast<int>(row[4].toInteger());
        info.size = row[6].isNull() ? -1 : static_cast<long>(row[6].toInteger());
        info.decimals = static_cast<int>(row[8].toInteger());
        // ODBC reports 0 for no nulls, 1 for nullable and 2 for unknown, so unknown counts as
        // nullable.
        info.nullable = row[10].toInteger() != 0;
        // Without a position cell the arrival index stands in: the third row gets 2.
        long position = row.size() > 16 ? static_cast<long>(row[16].toInteger()) : static_cast<long>(ordered.size());
        ordered.emplace_back(position, std::move(info));
    }
    if (statement->failed()) return failWith(statement.get(), connection, diagnostics);
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [position, info] : ordered) columns.push_back(std::move(info));
    return true;
}

bool readPrimaryKey(Connection& connection, std::string_view table, PrimaryKeyInfo& key, Diagnostics* diagnostics) {
    key = PrimaryKeyInfo{};
    auto statement = connection.newStatement();
    if (!statement) return failWith(nullptr, connection, diagnostics);
    // Not a pattern: the table name is taken as written.
    if (!statement->catalogPrimaryKeys(connection.currentSchema(), table))
        return failWith(statement.get(), connection, diagnostics);
    std::vector<std::pair<long, std::string>> ordered;
    while (statement->fetch()) {
        std::vector<Value> row;
        statement->readRow(row);
        if (row.size() < 6) break;
        ordered.emplace_back(static_cast<long>(row[4].toInteger()), row[3].toText());
        if (key.name.empty()) key.name = row[5].toText();
    }
    if (statement->failed()) return failWith(statement.get(), connection, diagnostics);
    // For a key on (b, a), rows arriving as a with sequence 2 and b with 1 come out as b, a. A
    // table without a key gives no columns and still true.
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [sequence, column] : ordered) key.columns.push_back(std::move(column));
    return true;
}

}  // namespace odbc
