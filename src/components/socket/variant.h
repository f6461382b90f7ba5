#pragma once
// A value of an automation interface: empty, a 32-bit integer, a double, a
// byte-text, a byte array or an array of values.

#include <cstdint>
#include <string>
#include <vector>

#include "components/socket/qorv_socket_api.h"

namespace QorvSocket {

class QORVSOCKET_API Variant {
public:
    enum class Type { Empty, Long, Double, Text, Bytes, Array };

    Variant() = default;
    Variant(std::int32_t value);           // NOLINT: values convert as they do in automation
    Variant(double value);                 // NOLINT
    Variant(std::string value);            // NOLINT
    Variant(const char* value);            // NOLINT
    Variant(ByteArray value);              // NOLINT
    Variant(std::vector<Variant> values);  // NOLINT

    Type type() const { return type_; }
    bool isEmpty() const { return type_ == Type::Empty; }
    bool isNumber() const { return type_ == Type::Long || type_ == Type::Double; }

    // The number (0 for other kinds; a double rounds half to even).
    std::int32_t toLong() const;
    double toDouble() const;
    // The text, the bytes or the elements (empty for other kinds).
    const std::string& text() const { return text_; }
    const ByteArray& bytes() const { return bytes_; }
    const std::vector<Variant>& array() const { return array_; }

    // Numbers compare by value, texts byte by byte; a number sorts before
    // a text, and Empty before both.
    friend QORVSOCKET_API int compare(const Variant& a, const Variant& b);
    friend bool operator==(const Variant& a, const Variant& b) { return compare(a, b) == 0; }
    friend bool operator<(const Variant& a, const Variant& b) { return compare(a, b) < 0; }

private:
    Type type_ = Type::Empty;
    std::int32_t long_ = 0;
    double double_ = 0;
    std::string text_;
    ByteArray bytes_;
    std::vector<Variant> array_;
};

QORVSOCKET_API int compare(const Variant& a, const Variant& b);

}  // namespace QorvSocket
