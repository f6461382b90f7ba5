#pragma once
// The shape of the database as the driver's catalog tells it: the tables
// and views of the connection's schema, their columns and primary keys.

#include <string>
#include <string_view>
#include <vector>

#include "platform/odbc/column_info.h"
#include "platform/odbc/diagnostic.h"

namespace odbc {

class Connection;

struct TableInfo {
    std::string name;
    std::string type;  // "TABLE", "VIEW", ...
};

struct PrimaryKeyInfo {
    std::string name;                  // may be empty when the server names none
    std::vector<std::string> columns;  // in key order
};

// False on a driver failure; the records are left in *diagnostics.
bool listTables(Connection& connection, std::vector<TableInfo>& tables, Diagnostics* diagnostics = nullptr);
bool listColumns(Connection& connection, std::string_view table, std::vector<ColumnInfo>& columns,
                 Diagnostics* diagnostics = nullptr);
bool readPrimaryKey(Connection& connection, std::string_view table, PrimaryKeyInfo& key,
                    Diagnostics* diagnostics = nullptr);

}  // namespace odbc
