/*
 * Builds tagged values, converts them to numbers and defines one ordering over every kind. A
 * constructor sets the tag and fills the one matching member, leaving the others at their
 * defaults. The comparison relies on that, and the equality and less-than operators, and through
 * them the array search, sort and merge, rest on it.
 */
#include "components/socket/variant.h"

#include <cmath>

namespace QorvSocket {

Variant::Variant(std::int32_t value) : type_(Type::Long), long_(value) {}
Variant::Variant(double value) : type_(Type::Double), double_(value) {}
Variant::Variant(std::string value) : type_(Type::Text), text_(std::move(value)) {}
Variant::Variant(const char* value) : type_(Type::Text), text_(value ? value : "") {}
Variant::Variant(ByteArray value) : type_(Type::Bytes), bytes_(std::move(value)) {}
Variant::Variant(std::vector<Variant> values) : type_(Type::Array), array_(std::move(values)) {}

std::int32_t Variant::toLong() const {
    if (type_ == Type::Long) return long_;
    // The range test comes before the cast because converting a double that does not fit is
    // undefined. NaN, infinities and magnitudes of 2147483647.0 or more give 0.
    if (type_ == Type::Double && std::isfinite(double_) && std::fabs(double_) < 2147483647.0)
        return static_cast<std::int32_t>(std::nearbyint(double_));
    return 0;
}

double Variant::toDouble() const {
    if (type_ == Type::Long) return long_;
    if (type_ == Type::Double) return double_;
    return 0;
}

int compare(const Variant& a, const Variant& b) {
    auto rank = [](const Variant& v) {
        if (v.isEmpty()) return 0;
        if (v.isNumber()) return 1;
        if (v.type() == Variant::Type::Text) return 2;
        return 3;
    };
    const int ra = rank(a);
    const int rb = rank(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    switch (ra) {
    case 1: {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    case 2: return a.text() < b.text() ? -1 : (b.text() < a.text() ? 1 : 0);
    case 3:
        // Bytes and arrays share this rank. Byte arrays compare element by element, so {1,1} sorts
        // before {9}; value arrays compare by length first, so {9} sorts before {1,1}.
        if (a.bytes() != b.bytes()) return a.bytes() < b.bytes() ? -1 : 1;
        if (a.array().size() != b.array().size()) return a.array().size() < b.array().size() ? -1 : 1;
        for (std::size_t i = 0; i < a.array().size(); ++i) {
            const int c = compare(a.array()[i], b.array()[i]);
            if (c != 0) return c;
        }
        return 0;
    default: return 0;
    }
}

}  // namespace QorvSocket
