#pragma once
// How a text parameter is declared to the driver: its SQL type and column
// size. National text (SQL Server) is measured in UTF-16 units, as the
// server counts nvarchar; past 4000 of them it is declared as a wide
// varchar of size 0, which the server takes as nvarchar(max).

#include <string_view>

namespace odbc {

struct TextBinding {
    short sqlType = 0;
    unsigned long columnSize = 0;
};

TextBinding textBinding(bool national_text, std::string_view utf8);

}  // namespace odbc
