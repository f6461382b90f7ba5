/*
 * Converts numbers, byte-texts and byte arrays for the wire, and moves program texts into and out
 * of its code page. Numbers are split and joined high byte first through unsigned types, so a sign
 * bit cannot spill into neighbouring bytes. Input that is too short gives 0, an empty text or no
 * change, not an error, so a caller that must tell a missing number from a real 0 has to check the
 * length itself. The code page is read from Library() at each conversion, so SetWireCodePage
 * affects the texts converted after it.
 */
#include "components/gateway_client/mdl_utitlities.h"

#include <chrono>
#include <random>

#include "components/gateway_client/library_state.h"
#include "platform/codepage.h"

namespace Portway::mdlUtitlities {

namespace {

// The cast keeps bytes from 0x80 up positive where char is signed: 0xFF gives 255, not 4294967295.
std::uint32_t byteAt(const std::string& text, std::size_t i) { return static_cast<std::uint8_t>(text[i]); }

}  // namespace

ByteArray StringToBytes(const std::string& text) { return ByteArray(text.begin(), text.end()); }

std::string BytesToString(const ByteArray& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string IntTo2Chars(std::int16_t value) {
    // Going through uint16_t keeps the bit pattern of negative values: 258 becomes 01 02 and -2
    // becomes FF FE.
    const auto bits = static_cast<std::uint16_t>(value);
    return {static_cast<char>(bits >> 8), static_cast<char>(bits & 0xFF)};
}

std::string LongTo4Chars(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    return {static_cast<char>(bits >> 24), static_cast<char>((bits >> 16) & 0xFF),
            static_cast<char>((bits >> 8) & 0xFF), static_cast<char>(bits & 0xFF)};
}

std::int32_t TwoCharsToInt(const std::string& text) {
    if (text.size() < 2) return 0;
    // The 16 bits are read as signed before they widen to 32, so FF FE gives -2, not 65534.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((byteAt(text, 0) << 8) | byteAt(text, 1)));
}

std::int32_t FourCharsToLong(const std::string& text) {
    if (text.size() < 4) return 0;
    return static_cast<std::int32_t>((byteAt(text, 0) << 24) | (byteAt(text, 1) << 16) | (byteAt(text, 2) << 8) |
                                     byteAt(text, 3));
}

std::int32_t TwoBytesToInt(const ByteArray& bytes, std::int32_t i) {
    // The negative test comes first, as the cast would turn -1 into a huge index. With three
    // bytes, i may be 0 or 1; i = 2 lacks its second byte.
    if (i < 0 || static_cast<std::size_t>(i) + 1 >= bytes.size()) return 0;
    const auto at = static_cast<std::size_t>(i);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((bytes[at] << 8) | bytes[at + 1]));
}

// Keeps the low 16 bits and reads them as signed: 65537 gives 1 and 40000 gives -25536.
std::int16_t LowWordToInt(std::int64_t value) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(value)); }

std::string PadWithZeros(const std::string& text, const std::string& pattern) {
    // Only the length of the pattern counts: "7" with "000" gives "007", and a longer text comes
    // back uncut.
    if (text.size() >= pattern.size()) return text;
    return std::string(pattern.size() - text.size(), '0') + text;
}

std::string FourCharsToIP(const std::string& text, std::int16_t& start) {
    if (start == 0) start = 1;
    // With a 1-based start, start + 3 is the position of the fourth byte, so a text of 8 bytes
    // accepts starts 1 to 5.
    if (start < 1 || static_cast<std::size_t>(start) + 3 > text.size()) return {};
    const auto first = static_cast<std::size_t>(start - 1);
    std::string ip;
    for (std::size_t i = 0; i < 4; ++i) {
        if (i > 0) ip += '.';
        ip += std::to_string(byteAt(text, first + i));
    }
    return ip;
}

std::int32_t RandomLong() {
    static std::mt19937 generator(static_cast<std::uint32_t>(
        std::chrono::steady_clock::now().time_since_epoch().count() ^ std::random_device{}()));
    std::uniform_int_distribution<std::int32_t> distribution(1, 1'999'999'999);
    return distribution(generator);
}

void AppendBytes(ByteArray& destination, const ByteArray& source, std::int32_t start, std::int32_t count) {
    // For a source of 5 bytes, start 2 and count 2 append elements 2 and 3; start 2 and count 0
    // append elements 2 to 4; start 4 and count 2 would end at 6, so nothing is appended.
    if (start < 0 || count < 0) return;
    auto first = static_cast<std::size_t>(start);
    std::size_t last = 0;  // one past the end
    if (count != 0) {
        last = first + static_cast<std::size_t>(count);
        if (last > source.size()) return;
    } else {
        if (first >= source.size()) first = 0;
        last = source.size();
    }
    destination.insert(destination.end(), source.begin() + static_cast<std::ptrdiff_t>(first),
                       source.begin() + static_cast<std::ptrdiff_t>(last));
}

void ParseField(Variant& result, std::int32_t type, std::string& text, std::int16_t position) {
    if (text.empty() || position < 1) return;
    const auto from = static_cast<std::size_t>(position - 1);
    if (from > text.size()) return;
    if (type == 1) {
        const std::size_t zero = text.find('\0', from);
        // Without a zero byte the rest of the text is the field, and the text itself stays whole.
        if (zero == std::string::npos) {
            result = Variant(text.substr(from));
            return;
        }
        result = Variant(text.substr(from, zero - from));
        // Erasing starts at 0, not at the field, so anything before the position goes too.
        text.erase(0, zero + 1);
    } else if (type == 3) {
        // The length is tested first because FourCharsToLong would report a short field as 0. From
        // 00 00 01 02 41 at position 1 the result is 258 and the text keeps 41.
        if (from + 4 > text.size()) return;
        result = Variant(FourCharsToLong(text.substr(from, 4)));
        text.erase(0, from + 4);
    }
}

std::optional<std::string> TextToWire(const std::string& utf8) {
    bool lossless = true;
    std::string wire = platform::encodeCodePage(utf8, Library().codePage, &lossless);
    if (!lossless) return std::nullopt;
    return wire;
}

std::optional<std::string> WireTexts(std::initializer_list<std::string> utf8_texts) {
    std::string joined;
    for (const std::string& text : utf8_texts) {
        const auto wire = TextToWire(text);
        if (!wire) return std::nullopt;
        // The loop refers to the list's own elements, so the address identifies the first one.
        // Testing joined for emptiness instead would lose the separator after an empty first text.
        if (&text != utf8_texts.begin()) joined += '\0';
        joined += *wire;
    }
    return joined;
}

std::string WireToText(const std::string& wire) { return platform::decodeCodePage(wire, Library().codePage); }

void SetWireCodePage(int code_page) {
    if (platform::isSupportedCodePage(code_page)) Library().codePage = code_page;
}

}  // namespace Portway::mdlUtitlities
