/*
 * Turns the catalog's type text into a type code and fills a table definition from the driver's
 * catalog. Columns come first, then the primary key, whose columns are looked up among the fields
 * just added and marked there. The table name must be set before loading, since both catalog reads
 * go by it.
 */
#include "sites/ado_table_def.h"

#include "platform/odbc/catalog.h"
#include "platform/odbc/connection.h"
#include "platform/text.h"

void CADOTableDef::SetTypeText(const std::string& type_text) {
    static const struct {
        const char* text;
        TableType type;
    } kTypes[] = {{"ALIAS", Alias},
                  {"TABLE", Table},
                  {"SYNONYM", Synonym},
                  {"SYSTEM TABLE", SystemTable},
                  {"VIEW", View},
                  {"GLOBAL TEMPORARY", GlobalTemporary},
                  {"LOCAL TEMPORARY", LocalTemporary},
                  {"SYSTEM VIEW", SystemView}};
    m_type = Other;
    for (const auto& entry : kTypes)
        if (platform::equalsIgnoringCase(type_text, entry.text)) m_type = entry.type;
}

int CADOTableDef::LoadFieldsFromCatalog(odbc::Connection& connection) {
    if (m_name.empty()) return 0;
    std::vector<odbc::ColumnInfo> columns;
    if (!odbc::listColumns(connection, m_name, columns)) return 0;
    for (const auto& column : columns) AddField(CADOField(column));
    odbc::PrimaryKeyInfo key;
    if (!odbc::readPrimaryKey(connection, m_name, key)) return 0;
    // A table without a primary key still counts as loaded.
    if (key.columns.empty()) return 1;
    for (const auto& column : key.columns) {
        CADOField* field = m_fields.Find(column);
        if (!field) return 0;  // a key over a column the table does not list
        field->SetKey(true);
    }
    // Name and count are set only after every key column was found.
    m_primaryKeyName = platform::trimRight(key.name);
    m_primaryKeyColumnCount = static_cast<int>(key.columns.size());
    return 1;
}
