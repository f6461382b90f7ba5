/*
 * Converts between byte-texts, byte arrays, big-endian integers and dotted IP texts, and passes
 * log lines on to a RollingLog. A call clears lastError_ before it works; a failing conversion
 * records its error through fail and returns an empty or zero value, so callers tell a real zero
 * from a failure by the error. Positions in texts count from 1, positions in byte arrays from 0.
 * Several position and length arguments are references, and the resolved or advanced value goes
 * back to the caller through them.
 */
#include "components/socket/utilities.h"

#include <cctype>
#include <cmath>

#include "components/socket/automation_date.h"
#include "components/socket/rolling_log.h"

namespace QorvSocket {

namespace {

const char* descriptionOf(long number) {
    switch (number) {
    case ErrorNumber::InvalidCall: return "Invalid procedure call or argument";
    case ErrorNumber::Overflow: return "Overflow";
    case ErrorNumber::SubscriptOutOfRange: return "Subscript out of range";
    case ErrorNumber::TypeMismatch: return "Type mismatch";
    default: return "Application-defined or object-defined error";
    }
}

// The leading number of a text: blanks skipped, then digits with at most
// one decimal point; an empty or non-numeric text reads as 0.
double leadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    double value = 0;
    // Zero means no decimal point seen yet; after it, scale is the worth of the next digit. "1.25"
    // adds 1, then 2 * 0.1, then 5 * 0.01. A second point ends the number.
    double scale = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            if (scale == 0) {
                value = value * 10 + (c - '0');
            } else {
                value += (c - '0') * scale;
                scale /= 10;
            }
        } else if (c == '.' && scale == 0) {
            scale = 0.1;
        } else {
            break;
        }
    }
    return value;
}

std::string trimBlanks(const std::string& text) {
    // Spaces alone are trimmed, not tabs. A text of nothing but spaces has no first character to
    // keep and becomes empty.
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// Where char is signed, a byte such as 0xC0 would widen to -64; going through uint8_t keeps it
// 192.
std::uint8_t byteOf(char c) { return static_cast<std::uint8_t>(c); }
char charOf(std::uint32_t code) { return static_cast<char>(static_cast<std::uint8_t>(code)); }

std::int32_t signed16(std::uint32_t high, std::uint32_t low) {
    // The 16-bit cast brings in the sign: bytes 0xFF 0xFE give -2, and 0x9C 0x40 give -25536
    // rather than 40000.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((high << 8) | low));
}

std::int32_t signed32(std::uint32_t b0, std::uint32_t b1, std::uint32_t b2, std::uint32_t b3) {
    // The parts are unsigned, so a top byte of 0x80 or more can be shifted by 24 without signed
    // overflow.
    return static_cast<std::int32_t>((b0 << 24) | (b1 << 16) | (b2 << 8) | b3);
}

bool inRange(const ByteArray& bytes, long first, long count) {
    // The signs are checked before the casts, as a negative value would turn into a huge unsigned
    // one. A count of 0 right at the end of the array is in range.
    return first >= 0 && count >= 0 &&
           static_cast<std::size_t>(first) + static_cast<std::size_t>(count) <= bytes.size();
}

}  // namespace

// An empty clock falls back to CurrentDate, so clock_ can be called without a check.
Utilities::Utilities(Clock clock) : clock_(clock ? std::move(clock) : Clock(CurrentDate)) {}

// Defined here because destroying the log needs the complete RollingLog type.
Utilities::~Utilities() = default;

void Utilities::fail(long number, const char* procedure) {
    lastError_.number = number;
    lastError_.description = descriptionOf(number);
    lastError_.procedure = procedure;
}

bool Utilities::IsIP(std::string& IP) {
    lastError_ = {};
    // The caller's own text is trimmed, whatever the answer turns out to be.
    IP = trimBlanks(IP);
    if (IP.size() > 15) return false;
    for (char c : IP)
        if (!(c == '.' || (c >= '0' && c <= '9'))) return false;
    std::size_t from = 0;
    // The first three pieces must each end in a dot; what follows the third dot is checked after
    // the loop.
    for (int dot = 0; dot < 3; ++dot) {
        const std::size_t at = IP.find('.', from);
        if (at == std::string::npos) return false;
        if (leadingNumber(std::string_view(IP).substr(from, at - from)) > 255) return false;
        from = at + 1;
    }
    return leadingNumber(std::string_view(IP).substr(from)) <= 255;
}

std::string Utilities::Turn4CharsIntoAStringIP(const std::string& The4Chars, long& startfrom) {
    lastError_ = {};
    // 0 stands for the start of the text, and the caller sees it changed to 1. The position is not
    // moved past the four characters read.
    if (startfrom == 0) startfrom = 1;
    // Four characters are needed from a position counted from 1: start 1 in a text of 4 gives 1 +
    // 3 = 4, which just fits.
    if (startfrom < 1 || static_cast<std::size_t>(startfrom) + 3 > The4Chars.size()) {
        fail(ErrorNumber::InvalidCall, "Turn4CharsIntoAStringIP");
        return {};
    }
    std::string result;
    for (long i = 0; i < 4; ++i) {
        if (i > 0) result += '.';
        result += std::to_string(byteOf(The4Chars[static_cast<std::size_t>(startfrom - 1 + i)]));
    }
    return result;
}

std::string Utilities::Turn4CharsIntoAStringIP(const std::string& The4Chars) {
    long startfrom = 0;
    return Turn4CharsIntoAStringIP(The4Chars, startfrom);
}

std::string Utilities::Turn4BytesIntoAStringIP(const ByteArray& The4Bytes, long startfrom) {
    lastError_ = {};
    // Here the start counts from 0, unlike in the text version, and 0 is simply the first byte.
    if (!inRange(The4Bytes, startfrom, 4)) {
        fail(ErrorNumber::SubscriptOutOfRange, "Turn4BytesIntoAStringIP");
        return {};
    }
    std::string result;
    for (long i = 0; i < 4; ++i) {
        if (i > 0) result += '.';
        result += std::to_string(The4Bytes[static_cast<std::size_t>(startfrom + i)]);
    }
    return result;
}

std::string Utilities::TurnStringIPInto4Chars(const std::string& StringIP) {
    lastError_ = {};
    std::string rest = StringIP;
    std::string result;
    for (int round = 0; round < 4; ++round) {
        const std::size_t dot = rest.find('.');
        const std::string piece = dot == std::string::npos ? rest : rest.substr(0, dot + 1);
        // leadingNumber stops at a minus sign, so the value is never negative and the upper limit
        // is the one check needed before the cast.
        const double value = std::nearbyint(leadingNumber(piece));
        if (value > 255) {
            fail(ErrorNumber::InvalidCall, "TurnStringIPInto4Chars");
            return {};
        }
        result += charOf(static_cast<std::uint32_t>(value));
        if (dot != std::string::npos) rest = rest.substr(dot + 1);
    }
    return result;
}

ByteArray Utilities::TurnStringIPInto4Bytes(const std::string& StringIP) {
    lastError_ = {};
    ByteArray result(4, 0);
    std::string rest = StringIP;
    for (int i = 0; i < 4; ++i) {
        const std::size_t dot = rest.find('.');
        const double value = std::nearbyint(leadingNumber(dot == std::string::npos ? rest : rest.substr(0, dot)));
        // A piece over 255 fails with Overflow and an empty array, so a caller must not count on
        // four bytes coming back.
        if (value > 255) {
            fail(ErrorNumber::Overflow, "TurnStringIPInto4Bytes");
            return {};
        }
        // The piece without a dot after it is the last and goes into the last byte, with the
        // skipped ones left at 0: "10.1" gives 10, 0, 0, 1 and "7" gives 0, 0, 0, 7.
        if (dot == std::string::npos) {
            result[3] = static_cast<std::uint8_t>(value);
            break;
        }
        result[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value);
        rest = rest.substr(dot + 1);
    }
    return result;
}

ByteArray Utilities::TurnIntInto2Bytes(long TheInt) {
    lastError_ = {};
    // The whole unsigned 16-bit range is taken, high byte first: 258 gives 1, 2. The reading
    // functions are signed, so 65535 written here reads back as -1.
    if (TheInt < 0 || TheInt > 0xFFFF) {
        fail(ErrorNumber::InvalidCall, "TurnIntInto2Bytes");
        return {};
    }
    return {static_cast<std::uint8_t>(TheInt >> 8), static_cast<std::uint8_t>(TheInt & 0xFF)};
}

std::string Utilities::TurnIntInto2Chars(long TheInt) {
    const ByteArray bytes = TurnIntInto2Bytes(TheInt);
    // The inner call has already set the number and description; just the procedure name is
    // replaced, so that the error names the function the caller used.
    if (lastError_) {
        lastError_.procedure = "TurnIntInto2Chars";
        return {};
    }
    return std::string(bytes.begin(), bytes.end());
}

long Utilities::Turn2CharsIntoAnInt(const std::string& Chars) {
    lastError_ = {};
    if (Chars.size() < 2) {
        fail(ErrorNumber::InvalidCall, "Turn2CharsIntoAnInt");
        return 0;
    }
    // Characters after the second are ignored.
    return signed16(byteOf(Chars[0]), byteOf(Chars[1]));
}

long Utilities::Turn2BytesIntoAnInt(const ByteArray& Bytes, long StartPoint) {
    lastError_ = {};
    if (!inRange(Bytes, StartPoint, 2)) {
        fail(ErrorNumber::SubscriptOutOfRange, "Turn2BytesIntoAnInt");
        return 0;
    }
    const auto at = static_cast<std::size_t>(StartPoint);
    return signed16(Bytes[at], Bytes[at + 1]);
}

ByteArray Utilities::TurnLongInto4Bytes(long TheLong) {
    lastError_ = {};
    // The low 32 bits are kept and negative numbers go out in two's complement, so -2 becomes FF
    // FF FF FE. A value beyond 32 bits is cut without an error.
    const auto value = static_cast<std::uint32_t>(static_cast<std::int32_t>(TheLong));
    return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

std::string Utilities::TurnLongInto4Chars(long TheLong) {
    const ByteArray bytes = TurnLongInto4Bytes(TheLong);
    return std::string(bytes.begin(), bytes.end());
}

long Utilities::Turn4CharsIntoALong(const std::string& Bytes) {
    lastError_ = {};
    // A longer text is accepted and its first four characters are used.
    if (Bytes.size() < 4) {
        fail(ErrorNumber::InvalidCall, "Turn4CharsIntoALong");
        return 0;
    }
    return signed32(byteOf(Bytes[0]), byteOf(Bytes[1]), byteOf(Bytes[2]), byteOf(Bytes[3]));
}

long Utilities::Turn4BytesIntoALong(const ByteArray& Bytes, long StartPoint) {
    lastError_ = {};
    if (!inRange(Bytes, StartPoint, 4)) {
        fail(ErrorNumber::SubscriptOutOfRange, "Turn4BytesIntoALong");
        return 0;
    }
    const auto at = static_cast<std::size_t>(StartPoint);
    return signed32(Bytes[at], Bytes[at + 1], Bytes[at + 2], Bytes[at + 3]);
}

void Utilities::PaintBit(std::uint8_t& TheByte, std::uint8_t BitNumber, bool BitIsTrue) {
    lastError_ = {};
    // Bits are numbered 1 (lowest) to 8. Number 0 leaves the byte as it is without an error, while
    // one above 8 is an error.
    if (BitNumber == 0) return;
    if (BitNumber > 8) {
        fail(ErrorNumber::Overflow, "PaintBit");
        return;
    }
    // Bit 3 gives the mask 4: setting it turns 0x01 into 0x05, clearing it turns 0x05 back into
    // 0x01.
    const auto mask = static_cast<std::uint8_t>(1u << (BitNumber - 1));
    TheByte = BitIsTrue ? static_cast<std::uint8_t>(TheByte | mask) : static_cast<std::uint8_t>(TheByte & ~mask);
}

std::uint8_t Utilities::GetBitValue(std::uint8_t TheByte, std::uint8_t BitNumber) {
    lastError_ = {};
    // A bit number out of range reads as 0 and, unlike in PaintBit, records no error.
    if (BitNumber < 1 || BitNumber > 8) return 0;
    return (TheByte >> (BitNumber - 1)) & 1u;
}

ByteArray Utilities::TurnStringIntoByteArray(const std::string& TheString, long& StartPoint, long& Length) {
    lastError_ = {};
    // An empty text returns before the defaults are filled in, so the caller's StartPoint and
    // Length stay untouched.
    if (TheString.empty()) return {};
    if (StartPoint == 0) StartPoint = 1;
    // Length 0 means up to the end: for "abcde" from 2 it becomes 5 - 2 + 1 = 4. A start more than
    // one past the end makes it negative, which the next check refuses.
    if (Length == 0) Length = static_cast<long>(TheString.size()) - StartPoint + 1;
    if (StartPoint < 1 || Length < 0 ||
        static_cast<std::size_t>(StartPoint - 1) + static_cast<std::size_t>(Length) > TheString.size()) {
        fail(ErrorNumber::InvalidCall, "TurnStringIntoByteArray");
        return {};
    }
    const auto first = TheString.begin() + (StartPoint - 1);
    return ByteArray(first, first + Length);
}

ByteArray Utilities::TurnStringIntoByteArray(const std::string& TheString) {
    long start = 0;
    long length = 0;
    return TurnStringIntoByteArray(TheString, start, length);
}

std::string Utilities::TurnByteArrayIntoString(const ByteArray& Bytes, long StartPoint, long& Length) {
    lastError_ = {};
    // As in the text version, 0 asks for the rest of the array and the caller gets the length
    // worked out. A start equal to the size gives an empty text; one beyond it gives a negative
    // length and fails.
    if (Length == 0) Length = static_cast<long>(Bytes.size()) - 1 - StartPoint + 1;
    if (!inRange(Bytes, StartPoint, Length)) {
        fail(ErrorNumber::SubscriptOutOfRange, "TurnByteArrayIntoString");
        return {};
    }
    const auto first = Bytes.begin() + StartPoint;
    return std::string(first, first + Length);
}

std::string Utilities::TurnByteArrayIntoString(const ByteArray& Bytes) {
    long length = 0;
    return TurnByteArrayIntoString(Bytes, 0, length);
}

std::string Utilities::GetNullTerminatedString(const std::string& TheString, long& StartPoint) {
    lastError_ = {};
    if (StartPoint < 1) {
        fail(ErrorNumber::InvalidCall, "GetNullTerminatedString");
        return {};
    }
    const auto from = static_cast<std::size_t>(StartPoint - 1);
    if (from >= TheString.size()) return {};
    const std::size_t zero = TheString.find('\0', from);
    // Without a zero the rest of the text is the result, and StartPoint keeps its value.
    if (zero == std::string::npos) return TheString.substr(from);
    // One step passes the zero and one turns the index into a position counted from 1. In "ab",
    // zero, "cd" the zero has index 2, so StartPoint becomes 4, the place of "c".
    StartPoint = static_cast<long>(zero) + 2;
    return TheString.substr(from, zero - from);
}

std::string Utilities::GetNullTerminatedStringFromByteArray(const ByteArray& Bytes, long& StartPoint) {
    lastError_ = {};
    if (StartPoint < 0) {
        fail(ErrorNumber::SubscriptOutOfRange, "GetNullTerminatedStringFromByteArray");
        return {};
    }
    std::string result;
    auto i = static_cast<std::size_t>(StartPoint);
    while (i < Bytes.size() && Bytes[i] != 0) result += static_cast<char>(Bytes[i++]);
    // The start moves past the zero, ready for the next text in a list, or to the array's size
    // when no zero was found. A start already beyond the end is brought back to the size as well.
    StartPoint = static_cast<long>(i < Bytes.size() ? i + 1 : Bytes.size());
    return result;
}

void Utilities::LimitStringLineNumber(std::string& TheString, long MaxLines) {
    lastError_ = {};
    if (TheString.empty() || MaxLines < 1 || TheString.find("\r\n") == std::string::npos) return;
    std::size_t at = 0;
    for (long line = 0; line < MaxLines; ++line) {
        // Each search begins after the break found before it, so the loop ends with at on break
        // number MaxLines, or on npos when the text has fewer.
        at = TheString.find("\r\n", line == 0 ? 0 : at + 2);
        if (at == std::string::npos) break;
    }
    if (at != std::string::npos) {
        // The cut takes the last counted break along with the rest: "a", "b", "c" on three lines
        // with MaxLines 2 keeps "a" and "b" with no break after "b".
        TheString.erase(at);
    } else if (TheString.size() >= 2 && TheString.compare(TheString.size() - 2, 2, "\r\n") == 0) {
        // A text with fewer breaks than MaxLines keeps its lines, but one closing break is taken
        // off so that it too ends without one.
        TheString.erase(TheString.size() - 2);
    }
}

enLogStatus Utilities::Log(const std::string& szData, const std::string& szLogNamePrefix, const std::string& szLogPath,
                           int nNewLogFileEveryXHours, long lMaxBytesInFile) {
    lastError_ = {};
    // The log is made at the first call and kept, because its open file and remembered settings
    // must last from call to call. Its failures come back as the status, not through lastError_.
    if (!log_) log_ = std::make_unique<RollingLog>();
    return log_->Write(clock_(), szData, szLogNamePrefix, szLogPath, nNewLogFileEveryXHours, lMaxBytesInFile);
}

}  // namespace QorvSocket
