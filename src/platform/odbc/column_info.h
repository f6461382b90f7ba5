#pragma once
// One column of a result or of a table, as the driver describes it.

#include <string>

namespace odbc {

struct ColumnInfo {
    std::string name;
    int sqlType = 0;  // SQL_INTEGER, SQL_VARCHAR, ... (sqlext.h)
    long size = -1;   // declared size in characters or digits; -1 when unknown
    int decimals = 0;
    bool nullable = true;
};

}  // namespace odbc
