#pragma once
// What a controller needs to check a typed value against a field kind: the
// value's stored form, or empty text when it is not valid for the kind.

#include <cstdint>
#include <string>

struct ColumnKind;
enum class FieldKindId : std::uint8_t;

class FieldConversion {
public:
    virtual ~FieldConversion() = default;
    virtual std::string ConvertFieldValue(const std::string& value, int field_type, std::uint32_t field_kind,
                                          int digit_count) const = 0;
    // A column's kind (a digit count of 0: the column's own), and a kind by
    // name, for values that are not a column's.
    virtual std::string ConvertFieldValue(const std::string& value, const ColumnKind& column,
                                          int digit_count = 0) const = 0;
    virtual std::string ConvertFieldValue(const std::string& value, FieldKindId kind, int digit_count = 0) const = 0;
};
