#pragma once
// One change line of a task text file: "table|field|record|data" for a
// table with a row per record, "table|field|data" for the other tables and
// for "Special Input". The data ends at the first ';' (a comment follows).

#include <functional>
#include <string>
#include <string_view>

#include "unattended/change_record.h"

class CTableDef;

// The open site's table of a name; null when the site has none.
using TableFinder = std::function<const CTableDef*(const std::string& name)>;

inline constexpr std::string_view kSpecialInput = "Special Input";

struct ChangeLine {
    int refusal = 0;  // 0 accepted, else the ChangeResult that refuses it
    CRecord change;
};

ChangeLine ParseChangeLine(std::string_view line, const TableFinder& find_table);
