/*
 * Converts values between integer, real, text and date forms for binding and reading back. Each
 * conversion switches on the kind held and answers 0, an empty text or a zero date where the kind
 * has nothing to give.
 */
#include "platform/odbc/value.h"

#include <charconv>
#include <cmath>
#include <ctime>
#include <system_error>

#include "platform/text.h"

namespace odbc {

std::string DateTime::toText() const {
    return platform::format("%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
}

bool DateTime::isValid() const {
    static constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is checked before it is used as an index into the table.
    if (year < 1 || year > 9999 || month < 1 || month > 12) return false;
    // 2000 and 2024 are leap years, 1900 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int days = kDaysInMonth[month - 1] + (month == 2 && leap ? 1 : 0);
    return day >= 1 && day <= days && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 &&
           second <= 59;
}

DateTime DateTime::now() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

std::int64_t Value::toInteger() const {
    switch (kind()) {
    case Kind::Integer: return std::get<std::int64_t>(data_);
    case Kind::Real: {
        double v = std::get<double>(data_);
        // llround has no defined result outside the 64-bit range. The limit lies just below 2^63,
        // about 9.223e18; anything at or past it, an infinity or a NaN gives 0.
        if (!std::isfinite(v) || std::fabs(v) >= 9.2e18) return 0;
        return static_cast<std::int64_t>(std::llround(v));
    }
    case Kind::Text: return platform::parseLeadingInt(std::get<std::string>(data_));
    default: return 0;
    }
}

double Value::toReal() const {
    switch (kind()) {
    case Kind::Integer: return static_cast<double>(std::get<std::int64_t>(data_));
    case Kind::Real: return std::get<double>(data_);
    case Kind::Text: {
        // The leading number, as strtod would read it in the "C" locale.
        std::string_view text = std::get<std::string>(data_);
        std::size_t start = text.find_first_not_of(" \t\n\r\v\f");
        if (start == std::string_view::npos) return 0.0;
        text.remove_prefix(start);
        // from_chars does not accept a leading plus, so it is removed here. "+5" reads as 5, while
        // "+-5" keeps its plus and gives 0.
        if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
        double value = 0.0;
        auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        return result.ec == std::errc() ? value : 0.0;
    }
    default: return 0.0;
    }
}

std::string Value::toText() const {
    switch (kind()) {
    case Kind::Integer: return std::to_string(std::get<std::int64_t>(data_));
    case Kind::Real: {
        char buffer[32] = {};
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 is written as "0.3". The
        // longest such text fits well within 32 bytes.
        auto result =
            std::to_chars(buffer, buffer + sizeof buffer, std::get<double>(data_), std::chars_format::general, 15);
        return std::string(buffer, result.ptr);
    }
    case Kind::Text: return std::get<std::string>(data_);
    case Kind::DateTime: return std::get<DateTime>(data_).toText();
    default: return {};
    }
}

DateTime Value::toDateTime() const { return kind() == Kind::DateTime ? std::get<DateTime>(data_) : DateTime{}; }

}  // namespace odbc
