#pragma once
// One value crossing the database border: a bound parameter or a cell read
// back. Texts are UTF-8; a binary cell reads as a text of its raw bytes.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace odbc {

struct DateTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;

    // "YYYY-MM-DD HH:MM:SS", the form every server reads back.
    std::string toText() const;
    // A real date and time of the years 1 to 9999. All zero is the value of
    // no date (a null binds that way); anything else out of range is
    // refused when bound (22007).
    bool isValid() const;
    bool isZero() const { return *this == DateTime{}; }
    // The local date and time now.
    static DateTime now();
    bool operator==(const DateTime&) const = default;
};

class Value {
public:
    enum class Kind { Null, Integer, Real, Text, DateTime };

    Value() = default;
    Value(int v) : data_(static_cast<std::int64_t>(v)) {}
    Value(long v) : data_(static_cast<std::int64_t>(v)) {}
    Value(long long v) : data_(static_cast<std::int64_t>(v)) {}
    Value(double v) : data_(v) {}
    Value(std::string v) : data_(std::move(v)) {}
    Value(std::string_view v) : data_(std::string(v)) {}
    Value(const char* v) : data_(std::string(v ? v : "")) {}
    Value(const DateTime& v) : data_(v) {}

    static Value null() { return Value(); }

    Kind kind() const { return static_cast<Kind>(data_.index()); }
    bool isNull() const { return kind() == Kind::Null; }

    // Conversions never fail: a text reads as its leading number, a null as
    // 0 or empty text, a date as its text form. Numbers are written and read
    // with "." whatever the locale.
    std::int64_t toInteger() const;
    double toReal() const;
    std::string toText() const;
    // The date of a DateTime value; all zero for any other kind.
    DateTime toDateTime() const;
    // The text of a Text value, without a copy; null for any other kind.
    const std::string* textOrNull() const { return std::get_if<std::string>(&data_); }

    bool operator==(const Value&) const = default;

private:
    std::variant<std::monostate, std::int64_t, double, std::string, DateTime> data_;
};

}  // namespace odbc
