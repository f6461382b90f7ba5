// The date members of Utilities: six values, year - 2000 first.

#include "components/socket/automation_date.h"
#include "components/socket/utilities.h"

namespace QorvSocket {

// The byte version clears and sets lastError_, so only the procedure name is replaced here, to
// name the member the caller used.
std::string Utilities::TurnDateInto6Chars(Date TheDate) {
    const ByteArray bytes = TurnDateInto6Bytes(TheDate);
    if (lastError_) {
        lastError_.procedure = "TurnDateInto6Chars";
        return {};
    }
    return std::string(bytes.begin(), bytes.end());
}

ByteArray Utilities::TurnDateInto6Bytes(Date TheDate) {
    lastError_ = {};
    const DateParts parts = PartsOfDate(TheDate);
    // The year is stored as one unsigned byte, so year - 2000 must lie in 0 to 255; 2024 is stored
    // as 24.
    if (parts.year < 2000 || parts.year > 2255) {
        fail(ErrorNumber::InvalidCall, "TurnDateInto6Bytes");
        return {};
    }
    return {static_cast<std::uint8_t>(parts.year - 2000), static_cast<std::uint8_t>(parts.month),
            static_cast<std::uint8_t>(parts.day),         static_cast<std::uint8_t>(parts.hour),
            static_cast<std::uint8_t>(parts.minute),      static_cast<std::uint8_t>(parts.second)};
}

// Leaves lastError_ alone, so that each caller can report a rejected date under its own name.
bool Utilities::sixValuesToDate(const int values[6], Date& out) {
    const DateParts parts{values[0] + 2000, values[1], values[2], values[3], values[4], values[5]};
    return DateFromParts(parts, out);
}

Date Utilities::Turn6CharsIntoADate(const std::string& Chars) {
    lastError_ = {};
    if (Chars.size() < 6) {
        fail(ErrorNumber::InvalidCall, "Turn6CharsIntoADate");
        return 0;
    }
    int values[6] = {};
    // The cast to an unsigned byte matters where char is signed: a year byte of 200 must give
    // 2200, not -56 and so 1944. Characters after the sixth are ignored.
    for (int i = 0; i < 6; ++i) values[i] = static_cast<std::uint8_t>(Chars[static_cast<std::size_t>(i)]);
    Date date = 0;
    if (!sixValuesToDate(values, date)) fail(ErrorNumber::TypeMismatch, "Turn6CharsIntoADate");
    return date;
}

Date Utilities::Turn6BytesIntoADate(const ByteArray& TheBytes, long StartPoint) {
    lastError_ = {};
    // The negative test has to come before the cast, since -1 would become a huge unsigned value
    // and wrap around when 6 is added. A StartPoint of 4 needs at least 10 bytes.
    if (StartPoint < 0 || static_cast<std::size_t>(StartPoint) + 6 > TheBytes.size()) {
        fail(ErrorNumber::SubscriptOutOfRange, "Turn6BytesIntoADate");
        return 0;
    }
    int values[6] = {};
    for (int i = 0; i < 6; ++i) values[i] = TheBytes[static_cast<std::size_t>(StartPoint + i)];
    Date date = 0;
    if (!sixValuesToDate(values, date)) fail(ErrorNumber::TypeMismatch, "Turn6BytesIntoADate");
    return date;
}

}  // namespace QorvSocket
