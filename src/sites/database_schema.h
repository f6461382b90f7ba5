#pragma once
// Creating the program's tables in an empty database from the definitions
// the project ships for each kind of server (db/<kind>/tables.sql).

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/odbc/dialect.h"

namespace odbc {
class Connection;
}

// The tables the program reads and writes.
const std::vector<std::string>& DatabaseTableNames();

// db/<kind>/tables.sql below the folder; empty for a server we ship none for.
std::filesystem::path SchemaFileFor(const std::filesystem::path& db_folder, odbc::Dialect dialect);

// The statements of a script: each ends with ";" at the end of a line;
// lines that begin with "--" are comments.
std::vector<std::string> SplitSqlScript(std::string_view script);

// Runs the definitions for the connection's server in one transaction. False
// with a reason when anything failed.
bool CreateDatabaseTables(odbc::Connection& connection, const std::filesystem::path& db_folder, std::string* error);

// How many of the program's tables the database holds; -1 when its table
// list cannot be read.
int CountDatabaseTables(odbc::Connection& connection);
