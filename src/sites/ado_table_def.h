#pragma once
// One table of the database schema: its name, type, columns and primary key,
// as the driver's catalog describes them.

#include <string>

#include "sites/ado_field.h"
#include "sites/collection.h"

namespace odbc {
class Connection;
}

class CADOTableDef {
public:
    // Table type codes, from the catalog's type text.
    enum TableType {
        NotSet = 0,
        Alias = 1,
        Table = 2,
        Synonym = 3,
        SystemTable = 4,
        View = 5,
        GlobalTemporary = 6,
        LocalTemporary = 7,
        SystemView = 8,
        Other = 9
    };

    CADOTableDef() = default;
    virtual ~CADOTableDef() = default;
    CADOTableDef(const CADOTableDef&) = default;
    CADOTableDef& operator=(const CADOTableDef&) = default;

    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }
    void SetTypeText(const std::string& type_text);

    const CCollection<CADOField>& GetFields() const { return m_fields; }
    const CADOField* GetField(const std::string& name) const { return m_fields.Find(name); }
    const CADOField* GetField(int position) const { return m_fields.At(position); }
    const std::string& GetPrimaryKeyName() const { return m_primaryKeyName; }
    int GetPrimaryKeyColumnCount() const { return m_primaryKeyColumnCount; }

    // Reads the columns and the primary key of the named table: 1 when done,
    // 0 otherwise (what was read so far stays).
    int LoadFieldsFromCatalog(odbc::Connection& connection);
    // Test and tool access: columns and key as given.
    void AddField(const CADOField& field) { m_fields.SetItem(m_fields.GetCount(), field); }
    void SetPrimaryKey(std::string name, int column_count) {
        m_primaryKeyName = std::move(name);
        m_primaryKeyColumnCount = column_count;
    }
    CADOField* GetFieldForUpdate(const std::string& name) { return m_fields.Find(name); }

private:
    std::string m_name;
    int m_type = NotSet;
    CCollection<CADOField> m_fields;
    int m_primaryKeyColumnCount = 0;
    std::string m_primaryKeyName;
};
