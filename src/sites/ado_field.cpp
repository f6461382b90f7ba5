/*
 * Maps ODBC types to the program's type codes and reads a field's value from the recordset that
 * owns it. The reading methods share CurrentCell, which finds the column by name and asks the
 * owner for the cell of its current row, so one field gives another value once the owner has
 * moved. A null cell is then replaced according to the type code.
 */
#include "sites/ado_field.h"

#include <sql.h>
#include <sqlext.h>

#include "sites/ado_recordset.h"

int ado_type::FromSqlType(int sql_type) {
    switch (sql_type) {
    case SQL_SMALLINT: return SmallInt;
    case SQL_INTEGER: return Integer;
    case SQL_REAL: return Single;
    // ODBC's SQL_FLOAT is double precision, unlike SQL_REAL, so it belongs with SQL_DOUBLE.
    case SQL_FLOAT:
    case SQL_DOUBLE: return Double;
    case SQL_BIT: return Boolean;
    case SQL_DECIMAL: return Decimal;
    case SQL_NUMERIC: return Numeric;
    case SQL_TINYINT: return TinyInt;
    case SQL_BIGINT: return BigInt;
    case SQL_GUID: return Guid;
    case SQL_BINARY: return Binary;
    case SQL_VARBINARY: return VarBinary;
    case SQL_LONGVARBINARY: return LongVarBinary;
    case SQL_CHAR: return Char;
    case SQL_WCHAR: return WChar;
    case SQL_VARCHAR: return VarChar;
    case SQL_LONGVARCHAR: return LongVarChar;
    case SQL_WVARCHAR: return VarWChar;
    case SQL_WLONGVARCHAR: return LongVarWChar;
    case SQL_TYPE_DATE:
    case SQL_DATE: return DbDate;
    case SQL_TYPE_TIME:
    case SQL_TIME: return DbTime;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP: return DbTimeStamp;
    // 0 is also the type of a field never set; a null of that type reads as missing.
    default: return 0;
    }
}

CADOField::CADOField(const odbc::ColumnInfo& column, std::shared_ptr<CADORecordset> owner) : CADOField(column) {
    m_owner = std::move(owner);
}

// A size above 2147483647 does not fit an int and becomes -1, the mark for no usable size.
CADOField::CADOField(const odbc::ColumnInfo& column)
    : m_name(column.name),
      m_type(ado_type::FromSqlType(column.sqlType)),
      m_definedSize(column.size > 0x7fffffffL ? -1 : static_cast<int>(column.size)) {}

bool CADOField::IsTextType() const { return IsTextTypeCode(m_type); }

bool CADOField::IsTextTypeCode(int type) {
    switch (type) {
    case ado_type::Text:
    case ado_type::Char:
    case ado_type::WChar:
    case ado_type::VarChar:
    case ado_type::LongVarChar:
    case ado_type::VarWChar:
    case ado_type::LongVarWChar: return true;
    default: return false;
    }
}

// Name and type stay. Without an owner the field reads as missing until SetRecordset gives it a
// new one.
void CADOField::Clear() {
    m_owner.reset();
    m_key = 0;
    m_updatable = true;
    m_definedSize = -1;
}

CADOValue CADOField::NullValueOfType(int type) {
    switch (type) {
    case ado_type::Integer: return CADOValue(odbc::Value(0));
    case ado_type::Single:
    case ado_type::Double:
    case ado_type::Currency:
    case ado_type::Decimal:
    case ado_type::Numeric: return CADOValue(odbc::Value(0.0));
    // A date that is not there stays not there: no clock value stands in.
    case ado_type::Date:
    case ado_type::DbDate:
    case ado_type::DbTime:
    case ado_type::DbTimeStamp: return CADOValue(odbc::Value::null());
    // SmallInt, TinyInt, BigInt and Boolean end here as missing; Integer is the one whole-number
    // type whose null reads as 0.
    default: return IsTextTypeCode(type) ? CADOValue(odbc::Value(std::string())) : CADOValue::Missing();
    }
}

const odbc::Value* CADOField::CurrentCell() const {
    if (!m_owner) return nullptr;
    // The name is looked up again only when the owner's columns have changed; moving to another
    // row keeps the position.
    if (m_column.generation != m_owner->Generation()) m_column = {m_owner->Generation(), m_owner->ColumnIndex(m_name)};
    return m_owner->Cell(m_column.index);
}

CADOValue CADOField::GetValue() const {
    const odbc::Value* cell = CurrentCell();
    if (!cell) return CADOValue::Missing();
    if (cell->isNull()) return NullValueOfType(m_type);
    return CADOValue(*cell);
}

std::string CADOField::GetValueText() const {
    const odbc::Value* cell = CurrentCell();
    if (cell && !cell->isNull()) return cell->toText();
    // Nulls go through GetValue, so a null Integer gives the text of the value 0.
    return GetValue().GetText();
}

// False also when there is no cell at all, so false does not prove that there is a value.
bool CADOField::IsNull() const {
    const odbc::Value* cell = CurrentCell();
    return cell && cell->isNull();
}
