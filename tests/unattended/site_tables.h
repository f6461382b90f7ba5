#pragma once
// Small configuration tables for the change-line tests: a one-row table,
// a table with a row per record, and the lookup the task source is given.

#include <map>
#include <string>

#include "model/table_def.h"
#include "model/tdf_records.h"
#include "unattended/change_line.h"

class SiteTables {
public:
    SiteTables() {
        Add("Phone Numbers", 0x01, {{"Primary Phone", 0}, {"Secondary Phone", 0}}, 1);
        // Zone names may be set to blanks (a padded text column).
        Add("Zones", 0x02, {{"Zone Name", 0x10000}, {"Zone Type", 0}}, 30);
    }
    TableFinder Finder() const {
        return [this](const std::string& name) -> const CTableDef* {
            auto found = m_tables.find(name);
            return found == m_tables.end() ? nullptr : &found->second;
        };
    }

private:
    void Add(const std::string& name, std::uint32_t flags,
             std::initializer_list<std::pair<const char*, std::uint32_t>> columns, int rows) {
        CTableDef& table = m_tables[name];
        table.SetName(name);
        table.SetFlags(flags);
        for (const auto& [title, kind] : columns) {
            TdfColumnRecord column;
            column.name = title;
            column.kindFlags = kind;
            table.AddHeading(column);
        }
        for (int i = 0; i < rows; ++i) table.AddRow(table.GetHeadingCount());
    }

    std::map<std::string, CTableDef> m_tables;
};
