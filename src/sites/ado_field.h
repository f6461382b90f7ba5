#pragma once
// One column of a result set or of a table definition. A field of a result
// set reads the value of the row its result set stands on at the moment it
// is asked; a field of a table definition has no rows.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/odbc/column_info.h"
#include "sites/ado_value.h"

class CADORecordset;

// The data type codes the program tells apart (the codes stored callers
// know); ODBC types map onto them.
namespace ado_type {
constexpr int SmallInt = 2;
constexpr int Integer = 3;
constexpr int Single = 4;
constexpr int Double = 5;
constexpr int Currency = 6;
constexpr int Date = 7;
constexpr int Text = 8;
constexpr int Boolean = 11;
constexpr int Decimal = 14;
constexpr int TinyInt = 16;
constexpr int BigInt = 20;
constexpr int Guid = 72;
constexpr int Binary = 128;
constexpr int Char = 129;
constexpr int WChar = 130;
constexpr int Numeric = 131;
constexpr int DbDate = 133;
constexpr int DbTime = 134;
constexpr int DbTimeStamp = 135;
constexpr int VarChar = 200;
constexpr int LongVarChar = 201;
constexpr int VarWChar = 202;
constexpr int LongVarWChar = 203;
constexpr int VarBinary = 204;
constexpr int LongVarBinary = 205;

int FromSqlType(int sql_type);
}  // namespace ado_type

class CADOField {
public:
    CADOField() = default;
    // A column of a query result, read from the given rows.
    CADOField(const odbc::ColumnInfo& column, std::shared_ptr<CADORecordset> owner);
    // A column of a table definition.
    explicit CADOField(const odbc::ColumnInfo& column);
    virtual ~CADOField() = default;
    CADOField(const CADOField&) = default;
    CADOField& operator=(const CADOField&) = default;

    // The value in the owner's current row. A null reads as the neutral
    // value of the column's type (0, 0.0, empty text); a null date reads as
    // null; a null of any other type, an unknown column or no current row
    // read as missing.
    CADOValue GetValue() const;
    bool IsNull() const;
    // GetValue().GetText(), without the copy of the value in between.
    std::string GetValueText() const;

    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) {
        m_name = std::move(name);
        m_column = {};
    }
    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }
    int GetDefinedSize() const { return m_definedSize; }
    void SetDefinedSize(int size) { m_definedSize = size; }
    bool IsKey() const { return m_key != 0; }
    void SetKey(bool key) { m_key = key ? 1 : 0; }
    bool IsUpdatable() const { return m_updatable; }
    void SetUpdatable(bool updatable) { m_updatable = updatable; }
    bool IsTextType() const;
    static bool IsTextTypeCode(int type);
    void SetRecordset(std::shared_ptr<CADORecordset> owner) {
        m_owner = std::move(owner);
        m_column = {};
    }
    // Drops the owner and the key mark.
    void Clear();

    // The value a null reads as, by type code.
    static CADOValue NullValueOfType(int type);

private:
    const odbc::Value* CurrentCell() const;

    std::string m_name;
    int m_type = 0;
    int m_key = 0;
    int m_definedSize = -1;
    bool m_updatable = true;
    std::shared_ptr<CADORecordset> m_owner;
    // The position of the column in the owner's rows, found by name once
    // for each generation of the owner's columns.
    struct ColumnCache {
        std::uint64_t generation = 0;
        int index = -1;
    };
    mutable ColumnCache m_column;
};
