#pragma once
// The value a field hands to its caller: a database value, or "missing"
// (no current row, an unknown column, or a null the column's type has no
// neutral value for). Missing and null read as empty text and 0.

#include <cstdint>
#include <string>

#include "platform/odbc/value.h"

class CADOValue {
public:
    CADOValue() = default;  // missing
    explicit CADOValue(const odbc::Value& value) : m_value(value), m_missing(false) {}
    explicit CADOValue(odbc::Value&& value) : m_value(std::move(value)), m_missing(false) {}

    static CADOValue Missing() { return CADOValue(); }

    bool IsMissing() const { return m_missing; }
    bool IsNull() const { return !m_missing && m_value.isNull(); }
    const odbc::Value& Value() const { return m_value; }

    // The text form: numbers in decimal, dates as "YYYY-MM-DD HH:MM:SS",
    // missing and null as empty text.
    std::string GetText() const { return m_value.toText(); }
    // The leading number of the text form, 0 when there is none.
    std::int64_t GetInt() const { return m_value.toInteger(); }
    double GetReal() const { return m_value.toReal(); }

private:
    odbc::Value m_value;
    bool m_missing = true;
};
