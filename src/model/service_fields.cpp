// Field kinds and value conversion: how a typed, imported or rebuilt value
// of a cell is checked and brought to its stored form.

#include <cstdio>

#include "model/field_kind.h"
#include "model/field_kind_table.h"
#include "model/service.h"
#include "model/site_panel.h"
#include "model/tbl_heading.h"
#include "platform/calendar.h"
#include "platform/text.h"
#include "registry/app_context.h"

namespace {

// Checks cell values and converts them between typed and stored form, with helpers for hex digits,
// IP addresses, dates and paths. The ConvertFieldValue overloads meet in the one that takes a
// ColumnKind, which hands the trimmed text to the kind's own convert function. The other helpers
// are static and work on their arguments alone. Digits and letters are tested as ASCII ranges,
// whatever the locale.
bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }
bool IsHexChar(char c) { return IsDigitChar(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

// The digit count, text width and stored form are the kind's (model/field_kind_table.cpp).
int CService::GetFieldDigitCount(std::uint32_t k) { return FieldKindOf(FieldWords::PanelValue(k)).digits; }

// The width of a column's text as a panel value, whatever its value type.
int CService::GetFieldTextWidth(const CTblHeading* column) {
    if (!column) return 0;
    FieldWords words = FieldWords::Of(*column, nullptr);
    // Changes the local copy only; the column keeps its value type.
    words.valueType = FieldType::PanelValue;
    return ColumnKindOf(words).textWidth;
}

std::string CService::ConvertFieldValue(const std::string& value, int t, std::uint32_t k, int d) const {
    FieldWords words;
    words.valueType = t;
    words.flags = k;
    return ConvertFieldValue(value, ColumnKindOf(words), d);
}

std::string CService::ConvertFieldValue(const std::string& value, const ColumnKind& column, int d) const {
    // A digit count of 0 stands for the column's own, so a caller cannot ask for zero digits.
    return column.kind->convert(*this, platform::trim(value), d == 0 ? column.digits : d, column.variable);
}

std::string CService::ConvertFieldValue(const std::string& value, FieldKindId kind, int d) const {
    return ConvertFieldValue(value, ColumnKindOf(kind), d);
}

bool CService::IsDecimalDigit(std::string_view text) { return text.size() == 1 && IsDigitChar(text[0]); }
bool CService::IsHexDigit(std::string_view text) { return text.size() == 1 && IsHexChar(text[0]); }

bool CService::IsHexText(std::string_view text) {
    // Empty text counts as no hex, which makes HexTextToInt answer -1 for it and not 0.
    if (text.empty()) return false;
    for (char c : text)
        if (!IsHexChar(c)) return false;
    return true;
}

int CService::HexTextToInt(std::string_view text) {
    if (!IsHexText(text)) return -1;
    std::uint32_t value = 0;
    for (char c : text) {
        int digit = IsDigitChar(c) ? c - '0' : (platform::asciiLower(c) - 'a' + 10);
        // Each digit moves the value up four bits: "1F" is 1 * 16 + 15 = 31. The value has 32
        // bits, so only the last eight digits count.
        value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    return static_cast<int>(value);
}

void CService::PackHexDigits(const std::string& text, std::vector<std::uint8_t>& bytes) {
    // The filler completes an odd last byte or adds one of 0xFF: "123" packs to 12 3F and "12" to
    // 12 FF. A text of 16 digits fills the eight bytes and leaves no room for the filler.
    std::string digits = text + (text.size() % 2 == 0 ? "ff" : "f");
    bytes.clear();
    auto nibble = [](char c) -> std::uint8_t {
        // A character that is no hex digit packs as F, the same as the filler.
        if (!IsHexChar(c)) return 0xF;
        return static_cast<std::uint8_t>(IsDigitChar(c) ? c - '0' : platform::asciiLower(c) - 'a' + 10);
    };
    // At most 8 bytes: the callers pass phone numbers and codes.
    for (std::size_t i = 0; i + 1 < digits.size() && bytes.size() < 8; i += 2)
        bytes.push_back(static_cast<std::uint8_t>((nibble(digits[i]) << 4) | nibble(digits[i + 1])));
}

std::string CService::ReverseHexBytes(const std::string& text) {
    // Text of odd length or of a single byte is returned unchanged; "123456" becomes "563412".
    if (text.size() % 2 != 0 || text.size() == 2) return text;
    std::string out;
    for (std::size_t i = text.size(); i >= 2; i -= 2) out += text.substr(i - 2, 2);
    return out;
}

bool CService::NormalizeIpAddress(std::string& text) {
    int parts[4] = {0, 0, 0, 0};
    int count = 0;
    std::size_t i = 0;
    while (count < 4) {
        std::size_t start = i;
        while (i < text.size() && IsDigitChar(text[i])) ++i;
        std::size_t digits = i - start;
        if (digits == 0 || digits > 3) return false;
        parts[count] = static_cast<int>(platform::parseLeadingInt(text.substr(start, digits)));
        if (parts[count] > 255) return false;
        ++count;
        if (count == 4) break;
        if (i >= text.size() || text[i] != '.') return false;
        ++i;
    }
    // Anything after the fourth group, even a blank, makes the address invalid.
    if (i != text.size()) return false;
    text = platform::format("%03d.%03d.%03d.%03d", parts[0], parts[1], parts[2], parts[3]);
    return true;
}

std::string CService::ConvertIpText(const std::string& text, bool to_stored) {
    if (to_stored) {
        std::string out;
        for (char c : text)
            if (c != '.') out += c;
        return out;
    }
    if (text.size() != 12) return {};
    return text.substr(0, 3) + "." + text.substr(3, 3) + "." + text.substr(6, 3) + "." + text.substr(9, 3);
}

std::string CService::ConvertDecimal5(const std::string& text, bool to_stored) {
    if (to_stored) {
        if (platform::parseLeadingInt(text) > kDecimal5Largest) return {};
        long a = 0, b = 0, c = 0;
        auto number = [&](std::size_t at, std::size_t n) { return platform::parseLeadingInt(text.substr(at, n)); };
        // The digits are cut in pairs from the right, and each group is stored as one hex byte:
        // "12345" gives 1, 23 and 45, stored as "01172D"; "123" gives 0, 1 and 23, stored as
        // "000117".
        switch (text.size()) {
        case 1:
        case 2: c = number(0, text.size()); break;
        case 3:
            b = number(0, 1);
            c = number(1, 2);
            break;
        case 4:
            b = number(0, 2);
            c = number(2, 2);
            break;
        case 5:
            a = number(0, 1);
            b = number(1, 2);
            c = number(3, 2);
            break;
        default: break;
        }
        return platform::format("%02lX%02lX%02lX", a & 0xFF, b & 0xFF, c & 0xFF);
    }
    // Back from storage: three bytes, each one decimal group.
    if (text.size() != 6 || !IsHexText(text)) return {};
    int a = HexTextToInt(text.substr(0, 2)), b = HexTextToInt(text.substr(2, 2)), c = HexTextToInt(text.substr(4, 2));
    // Refuses bytes that are no decimal group. "01172D" passes and gives 1 * 10000 + 23 * 100 + 45
    // = 12345; leading zeros of the typed text do not come back.
    if (a > 9 || b > 99 || c > 99) return {};
    return std::to_string(a * 10000 + b * 100 + c);
}

void CService::ParseDateTime(const std::string& date, bool day_first, const std::string& time, bool is24,
                             DateTimeFields& out) {
    auto number = [](const std::string& text, std::size_t at, std::size_t n) {
        return static_cast<int>(platform::parseLeadingInt(text.substr(at, n)));
    };
    // Date and time are cleared separately, so a text too short to read leaves zeros in its own
    // part only. The seconds are not touched.
    out.year = out.month = out.day = 0;
    // Parts are read at fixed positions, so day and month need two digits, as in "05/03/2024". The
    // length tests here and below keep substr from starting past the end, where it would throw.
    if (date.size() >= 9) {
        out.year = number(date, 6, 4);
        out.month = day_first ? number(date, 3, 2) : number(date, 0, 2);
        out.day = day_first ? number(date, 0, 2) : number(date, 3, 2);
    }
    out.hour = out.minute = 0;
    if (time.size() >= 5) {
        out.hour = number(time, 0, 2);
        out.minute = number(time, 3, 2);
        if (!is24) {
            // Hour 12 becomes 0 before PM adds 12, so "12:30 AM" gives hour 0, "12:30 PM" 12 and
            // "01:30 PM" 13. Without a PM mark the hour counts as morning.
            if (out.hour == 12) out.hour = 0;
            if (time.size() >= 8 && platform::equalsIgnoringCase(time.substr(6, 2), "PM")) out.hour += 12;
        }
    }
}

std::string CService::GetFileNameFromPath(const std::string& path) {
    // Either kind of slash separates; a path that ends in one gives an empty name.
    std::size_t at = path.find_last_of("/\\");
    return at == std::string::npos ? path : path.substr(at + 1);
}
