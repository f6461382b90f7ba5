#pragma once
// Conversions between byte arrays, byte-texts (a std::string whose every
// char stands for one byte) and big-endian numbers, with which the library
// builds its requests and reads the replies; and the conversion of the
// program's UTF-8 texts to and from the single-byte code page of the wire.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

#include "components/gateway_client/portway_api.h"

namespace Portway::mdlUtitlities {

PORTWAY_API ByteArray StringToBytes(const std::string& text);
PORTWAY_API std::string BytesToString(const ByteArray& bytes);
PORTWAY_API std::string IntTo2Chars(std::int16_t value);
PORTWAY_API std::string LongTo4Chars(std::int32_t value);
// 0 for a text of fewer than 2 characters.
PORTWAY_API std::int32_t TwoCharsToInt(const std::string& text);
// 0 for a text of fewer than 4 characters.
PORTWAY_API std::int32_t FourCharsToLong(const std::string& text);
// 0 when element i + 1 does not exist.
PORTWAY_API std::int32_t TwoBytesToInt(const ByteArray& bytes, std::int32_t i);
PORTWAY_API std::int16_t LowWordToInt(std::int64_t value);
PORTWAY_API std::string PadWithZeros(const std::string& text, const std::string& pattern);
// Dotted decimal of the four characters from a 1-based start (0 reads as 1
// and is written back); empty when the text is too short.
PORTWAY_API std::string FourCharsToIP(const std::string& text, std::int16_t& start);
// 1 to 1999999999.
PORTWAY_API std::int32_t RandomLong();
// Appends source[start .. start + count - 1], or from start to the end when
// count is 0 (a start past the end then means 0). Reads nothing outside source.
PORTWAY_API void AppendBytes(ByteArray& destination, const ByteArray& source, std::int32_t start, std::int32_t count);
// Takes one field from the text at a 1-based position: type 1 a text up to a
// zero byte (the text keeps what follows it), type 3 a 4-byte number (the
// text keeps what follows it). Other types, or a field that is not there,
// leave result and text as they were.
PORTWAY_API void ParseField(Variant& result, std::int32_t type, std::string& text, std::int16_t position);

// A text of the program (UTF-8) as the byte-text the wire carries, in the
// library's code page; none when a character cannot be carried.
PORTWAY_API std::optional<std::string> TextToWire(const std::string& utf8);
// Texts as the wire carries them one after another, each ended by a zero
// byte but the last; none when one of them cannot be carried.
std::optional<std::string> WireTexts(std::initializer_list<std::string> utf8_texts);
PORTWAY_API std::string WireToText(const std::string& wire);
// The code page of the wire texts, for every client object (1252 unless set;
// one the platform does not know is ignored).
PORTWAY_API void SetWireCodePage(int code_page);

}  // namespace Portway::mdlUtitlities
