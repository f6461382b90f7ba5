// The field kinds of panel values: texts in the panel's character set, digit
// strings packed two a byte, three-digit byte values, addresses, device
// numbers, and numbers in a few bits of a byte.

#include <optional>

#include "model/field_kind.h"
#include "model/service.h"
#include "model/table_def.h"
#include "model/tbl_heading.h"
#include "panel/cell_codec_kinds.h"
#include "panel/panel.h"
#include "platform/text.h"
#include "registry/app_context.h"

namespace cell_codec {

namespace {

// ---- shared by the kinds below

// Every character of a text as the digit it stands for ('0'..'9' 0..9,
// 'A'..'F' 10..15), blanks left out. Other characters give other values:
// the kinds that pack digits take the text as the grid stored it.
std::vector<std::uint8_t> DigitValues(const std::string& text) {
    std::vector<std::uint8_t> values;
    for (char c : platform::asciiUpper(text)) {
        if (c == ' ') continue;
        const int digit = static_cast<unsigned char>(c) >= 'A' ? c - 0x37 : c - 0x30;
        values.push_back(static_cast<std::uint8_t>(digit));
    }
    return values;
}

// Two digits a byte, the first in the high half; an unpaired last element
// (the end mark) stays a byte of its own. Fixed-length values get zeros in
// front up to two digits a byte. Cut to the cell's width.
std::vector<std::uint8_t> PackDigits(std::vector<std::uint8_t> values, std::uint32_t width, bool zeros_in_front) {
    const std::size_t digits = std::size_t{width} * 2;
    if (zeros_in_front && values.size() < digits) values.insert(values.begin(), digits - values.size(), 0);
    if (values.size() > 1) {
        std::vector<std::uint8_t> packed;
        for (std::size_t i = 0; i < values.size(); i += 2) {
            if (i + 1 < values.size())
                packed.push_back(static_cast<std::uint8_t>(((values[i] & 0xF) << 4) | (values[i + 1] & 0xF)));
            else
                packed.push_back(values[i]);
        }
        values = std::move(packed);
    }
    if (values.size() > width) values.resize(width);
    return values;
}

// The reverse: two upper-case hex digits a byte, cut to the column's digits.
std::string HexDigitsOf(const Cell& cell, const std::vector<std::uint8_t>& bytes) {
    std::string text;
    for (std::uint8_t b : bytes) text += platform::format("%02X", b);
    const std::size_t digits = cell.heading.bitWidth / 4;
    if (text.size() > digits) text.resize(digits);
    return text;
}

// A panel value's text is never longer than the column's text width.
Decoded Shown(const Cell& cell, std::string text) {
    const int width = CService::GetFieldTextWidth(&cell.heading);
    if (width != -1 && static_cast<long>(platform::utf8Length(text)) > width)
        text = platform::utf8Prefix(text, static_cast<std::size_t>(width));
    return TextOf(std::move(text));
}

std::vector<std::uint8_t> PanelCharsOf(const std::string& text) {
    const CService& service = theService();
    const PanelCharset charset = service.GetPanelCharset();
    const int code_page = service.GetLegacyCodePage();
    std::vector<std::uint8_t> bytes;
    std::size_t pos = 0;
    while (pos < text.size()) bytes.push_back(CService::ToPanelChar(platform::utf8Next(text, pos), charset, code_page));
    return bytes;
}

// ---- zero-terminated text: one character a byte, up to the first zero
// byte (tested before any mapping: the end must not read back as a letter),
// at most one less than its bytes.

Encoded EncodeZeroTerminated(const Cell&, const std::string& text) { return BytesOf(PanelCharsOf(text)); }

Decoded DecodeZeroTerminated(const Cell& cell, const std::vector<std::uint8_t>& bytes) {
    const long characters = static_cast<long>(ByteWidth(cell)) - 1;
    const CService& service = theService();
    const PanelCharset charset = service.GetPanelCharset();
    const int code_page = service.GetLegacyCodePage();
    std::string text;
    for (std::size_t i = 0; static_cast<long>(i) < characters && i < bytes.size() && bytes[i] != 0; ++i)
        platform::utf8Append(text, CService::FromPanelCharCode(bytes[i], charset, code_page));
    return Shown(cell, text);
}

// ---- space-padded text: all of its 16 bytes, a zero byte included (a
// letter on some panels), filled with blanks when written. A code that is
// no letter of the panel's set shows as the blank the text is padded with.

constexpr std::size_t kSpacePaddedBytes = 16;

Encoded EncodeSpacePadded(const Cell& cell, const std::string& text) {
    std::vector<std::uint8_t> bytes = PanelCharsOf(text);
    if (bytes.size() < ByteWidth(cell)) bytes.resize(ByteWidth(cell), ' ');
    return BytesOf(std::move(bytes));
}

Decoded DecodeSpacePadded(const Cell& cell, const std::vector<std::uint8_t>& bytes) {
    const CService& service = theService();
    const PanelCharset charset = service.GetPanelCharset();
    const int code_page = service.GetLegacyCodePage();
    std::string text;
    for (std::size_t i = 0; i < kSpacePaddedBytes; ++i) {
        const std::uint32_t c = i < bytes.size() ? CService::FromPanelCharCode(bytes[i], charset, code_page) : ' ';
        platform::utf8Append(text, c < 0x20 || c == 0x7F ? ' ' : c);
    }
    return Shown(cell, text);
}

// ---- hex digits: two a byte, zeros in front.

Encoded EncodeHexDigits(const Cell& cell, const std::string& text) {
    return BytesOf(PackDigits(DigitValues(text), ByteWidth(cell), true));
}

Decoded DecodeHexDigits(const Cell& cell, const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty()) return NoValue();
    return Shown(cell, HexDigitsOf(cell, bytes));
}

// ---- a phone-style number: digits two a byte, ended by an F digit when
// shorter than the cell; an F in front is an empty number, shown as all F.

Encoded EncodePhoneDigits(const Cell& cell, const std::string& text) {
    std::vector<std::uint8_t> values = DigitValues(text);
    if (values.size() < std::size_t{ByteWidth(cell)} * 2) values.push_back(0xFF);  // the end mark
    return BytesOf(PackDigits(std::move(values), ByteWidth(cell), false));
}

Decoded DecodePhoneDigits(const Cell& cell, const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty()) return NoValue();
    std::string text = HexDigitsOf(cell, bytes);
    const std::size_t f = text.find('F');
    if (f == 0)
        text.assign(text.size(), 'F');
    else if (f != std::string::npos)
        text.resize(f);
    if (text.empty()) return NoValue();
    return Shown(cell, text);
}

// ---- an IPv4 address: its 12 decimal digits two a byte, shown dotted.

Encoded EncodeIpAddress(const Cell& cell, const std::string& text) {
    std::string stored = text;
    std::string dotted = text;
    if (CService::NormalizeIpAddress(dotted)) {
        stored = CService::ConvertIpText(dotted, true);
    } else {
        std::string back = CService::ConvertIpText(text, false);
        if (!CService::NormalizeIpAddress(back)) stored.clear();
    }
    return EncodeHexDigits(cell, stored);
}

Decoded DecodeIpAddress(const Cell& cell, const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty()) return NoValue();
    std::string text = CService::ConvertIpText(HexDigitsOf(cell, bytes), false);
    std::string check = text;
    if (!CService::NormalizeIpAddress(check)) text.clear();
    return Shown(cell, text);
}

// ---- a decimal number of up to five digits, as three bytes of decimal
// groups.

Encoded EncodeDecimal5(const Cell& cell, const std::string& text) {
    return EncodeHexDigits(cell, CService::ConvertDecimal5(text, true));
}

Decoded DecodeDecimal5(const Cell& cell, const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty()) return NoValue();
    return Shown(cell, CService::ConvertDecimal5(HexDigitsOf(cell, bytes), false));
}

// ---- a byte value of three decimal digits (0 to 255), each group of three
// digits one byte.

Encoded EncodeByteValue(const Cell&, const std::string& text) {
    std::vector<std::uint8_t> values = DigitValues(text);
    if (values.size() < 3) values.insert(values.begin(), 3 - values.size(), 0);
    if (values.size() > 1 && values.size() % 3 == 0) {
        std::vector<std::uint8_t> packed;
        for (std::size_t i = 0; i + 2 < values.size(); i += 3)
            packed.push_back(static_cast<std::uint8_t>(values[i] * 100 + values[i + 1] * 10 + values[i + 2]));
        values = std::move(packed);
    }
    return BytesOf(std::move(values));
}

Decoded DecodeByteValue(const Cell& cell, const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty()) return NoValue();
    return Shown(cell, platform::format("%03d", bytes[0]));
}

// ---- digits one a byte, unpacked: each byte the digit value of one
// character of the text, read back as that character. A variable-length
// value ends at its end mark; any byte that no character of such a value
// writes ends it as well.

Encoded EncodePlainDigits(const Cell& cell, const std::string& text) {
    std::vector<std::uint8_t> values = DigitValues(text);
    if ((cell.heading.kindFlags & FK_VARIABLE_LENGTH) && values.size() < ByteWidth(cell)) values.push_back(0xFF);
    return BytesOf(std::move(values));
}

// The character whose digit value a byte is: digits and letters, and the
// dial symbols and leading plus the digit kinds accept.
std::optional<char> PlainDigitOf(std::uint8_t value) {
    if (value <= 9) return static_cast<char>('0' + value);
    if (value <= 35) return static_cast<char>('A' + value - 10);
    for (char symbol : {'*', '#', '+'})
        if (value == static_cast<std::uint8_t>(symbol - 0x30)) return symbol;
    return std::nullopt;
}

Decoded DecodePlainDigits(const Cell& cell, const std::vector<std::uint8_t>& bytes) {
    const bool variable = (cell.heading.kindFlags & FK_VARIABLE_LENGTH) != 0;
    std::string text;
    for (std::uint8_t b : bytes) {
        if (variable && b == 0xFF) break;  // the end mark
        const std::optional<char> c = PlainDigitOf(b);
        if (!c) break;
        text += *c;
    }
    return Shown(cell, text);
}

// ---- a device number: the device tables show "number - code", the code
// being the low 13 bits of the row's word (the low byte alone for device
// 50 of the zones table). Written back, the code goes into those bits and
// the word's other bits stay as the image holds them; elsewhere the column
// is written as its digits.

bool ShowsDeviceCode(const Cell& cell) {
    return cell.table.GetId() == TableId::Zones || cell.table.GetKind() == TableId::Devices;
}

// Where the code is read: the row's word, ten bytes a row.
std::uint32_t DeviceWordAddress(const Cell& cell) {
    return cell.heading.address + static_cast<std::uint32_t>(cell.record) * 10;
}

int DeviceNumberOf(const Cell& cell) {
    return cell.panel.GetDeviceTypeEntry(&cell.table, cell.record + 1, nullptr, nullptr);
}

bool CodeIsLowByteOnly(const Cell& cell, int device_number) {
    return cell.table.GetId() == TableId::Zones && device_number == 50;
}

// The code of a "number - code" text.
std::optional<long> DeviceCodeOf(const std::string& text) {
    const std::size_t dash = text.find('-');
    if (dash == std::string::npos) return std::nullopt;
    const std::string code = platform::trim(text.substr(dash + 1));
    if (code.empty() || code.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return platform::parseLeadingInt(code);
}

Encoded EncodeDeviceNumber(const Cell& cell, const std::string& text) {
    const std::optional<long> code = ShowsDeviceCode(cell) ? DeviceCodeOf(text) : std::nullopt;
    if (code && cell.address == DeviceWordAddress(cell)) {
        const std::uint8_t high = cell.panel.ImageByte(cell.address + 1);
        if (CodeIsLowByteOnly(cell, DeviceNumberOf(cell)))
            return BytesOf({static_cast<std::uint8_t>(*code & 0xFF), high});
        const auto word = static_cast<std::uint16_t>((*code & 0x1FFF) | ((high << 8) & 0xE000));
        return BytesOf({static_cast<std::uint8_t>(word & 0xFF), static_cast<std::uint8_t>(word >> 8)});
    }
    return (cell.heading.kindFlags & FK_HEX_DISPLAY) ? EncodeHexDigits(cell, text) : EncodePlainDigits(cell, text);
}

Decoded DecodeDeviceNumber(const Cell& cell, const std::vector<std::uint8_t>& bytes) {
    Decoded decoded =
        (cell.heading.kindFlags & FK_HEX_DISPLAY) ? DecodeHexDigits(cell, bytes) : DecodePlainDigits(cell, bytes);
    if (decoded.result != Decoded::Result::Text || !ShowsDeviceCode(cell)) return decoded;
    const std::uint32_t a = DeviceWordAddress(cell);
    const int number = DeviceNumberOf(cell);
    int value = ((cell.panel.ImageByte(a + 1) << 8) | cell.panel.ImageByte(a)) & 0x1FFF;
    if (CodeIsLowByteOnly(cell, number)) value = cell.panel.ImageByte(a);
    return TextOf(platform::format("%03d - %04d", number, value));
}

// ---- a number in the bits of a bit field: decimal, or hex digits with the
// hex display. A text that is no number of those digits, or a number the
// bits cannot hold, is refused.

Encoded EncodeBitNumber(const Cell& cell, const std::string& text) {
    const bool hex = (cell.heading.kindFlags & FK_HEX_DISPLAY) != 0;
    const int base = hex ? 16 : 10;
    const int largest = LargestBitValue(cell.mask);
    int value = 0;
    for (char c : platform::asciiUpper(text)) {
        if (c == ' ') continue;
        int digit = base;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit >= base) return {Encoded::Result::TooWide, {}};
        value = value * base + digit;
        if (value > largest) return {Encoded::Result::TooWide, {}};
    }
    return BytesOf({static_cast<std::uint8_t>(value)});
}

Decoded DecodeBitNumber(const Cell& cell, const std::vector<std::uint8_t>& bytes) {
    const int value = bytes.empty() ? 0 : bytes[0];
    if (!(cell.heading.kindFlags & FK_HEX_DISPLAY)) return TextOf(std::to_string(value));
    const int digits = static_cast<int>((cell.heading.bitWidth + 3) / 4);
    return TextOf(platform::format("%0*X", digits > 0 ? digits : 1, value));
}

}  // namespace

// The texts and the five-digit decimal name their ranges in the table of
// field kinds.
const FieldCodec kZeroTerminatedText{"zero-terminated text", EncodeZeroTerminated, DecodeZeroTerminated};
const FieldCodec kSpacePaddedText{"space-padded text", EncodeSpacePadded, DecodeSpacePadded};
const FieldCodec kIpAddress{"IP address", EncodeIpAddress, DecodeIpAddress};
const FieldCodec kDecimal5{"five-digit decimal", EncodeDecimal5, DecodeDecimal5};
const FieldCodec kByteValue{"byte value", EncodeByteValue, DecodeByteValue};
const FieldCodec kPhoneDigits{"phone digits", EncodePhoneDigits, DecodePhoneDigits};
const FieldCodec kHexDigits{"hex digits", EncodeHexDigits, DecodeHexDigits};
const FieldCodec kDeviceNumber{"device number", EncodeDeviceNumber, DecodeDeviceNumber};
const FieldCodec kPlainDigits{"plain digits", EncodePlainDigits, DecodePlainDigits};
const FieldCodec kBitNumber{"bit-field number", EncodeBitNumber, DecodeBitNumber};

}  // namespace cell_codec
