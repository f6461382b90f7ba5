#include "platform/odbc/value.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "platform/text.h"

namespace odbc {

std::string DateTime::toText() const {
    return platform::format("%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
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
    case Kind::Text: return std::strtod(std::get<std::string>(data_).c_str(), nullptr);
    default: return 0.0;
    }
}

std::string Value::toText() const {
    switch (kind()) {
    case Kind::Integer: return std::to_string(std::get<std::int64_t>(data_));
    case Kind::Real: return platform::format("%.15g", std::get<double>(data_));
    case Kind::Text: return std::get<std::string>(data_);
    case Kind::DateTime: return std::get<DateTime>(data_).toText();
    default: return {};
    }
}

DateTime Value::toDateTime() const {
    return kind() == Kind::DateTime ? std::get<DateTime>(data_) : DateTime{};
}

}  // namespace odbc
