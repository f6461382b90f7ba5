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

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }
bool IsHexChar(char c) { return IsDigitChar(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool AllChars(const std::string& text, bool (*test)(char)) {
    for (char c : text)
        if (!test(c)) return false;
    return true;
}

// The panel's time (0) or date (1) format of the open site.
int PanelFormat(int which) {
    AppContext* context = AppContext::currentOrNull();
    return context ? context->sitePanel().GetTimeDateFormat(which) : 0;
}

// The decimal numbers of a text whose other characters were blanked.
std::vector<long> ReadNumbers(const std::string& blanked) {
    std::vector<long> numbers;
    std::size_t i = 0;
    while (i < blanked.size()) {
        if (!IsDigitChar(blanked[i])) {
            ++i;
            continue;
        }
        std::size_t start = i;
        while (i < blanked.size() && IsDigitChar(blanked[i])) ++i;
        numbers.push_back(platform::parseLeadingInt(blanked.substr(start, i - start)));
    }
    return numbers;
}

std::string BlankNonDigits(std::string text) {
    for (char& c : text)
        if (!IsDigitChar(c)) c = ' ';
    return text;
}

std::string ConvertDate(const std::string& v) {
    if (v.empty()) return {};
    bool day_first = false;
    for (char c : v) {
        if (c == '/') day_first = true;
        if (c == '-') day_first = false;
    }
    const std::string blanked = BlankNonDigits(v);
    std::vector<long> numbers = ReadNumbers(blanked);
    if (numbers.size() < 3) return {};
    long month = day_first ? numbers[1] : numbers[0];
    long day = day_first ? numbers[0] : numbers[1];
    long year = numbers[2];
    if (year < 100) year += (year >= 90 ? 1900 : 2000);
    // The calendar's range of years, and a day the month has.
    if (year < 100 || year > 9999 || day < 1 || day > platform::DaysInMonth(year, month)) return {};
    switch (PanelFormat(1)) {
    case 0: return platform::format("%02ld-%02ld-%04ld", month, day, year);
    case 1: return platform::format("%02ld/%02ld/%04ld", day, month, year);
    default: return blanked;
    }
}

std::string ConvertTime(std::string v) {
    if (v.empty()) return {};
    v = platform::asciiUpper(v);
    const bool with_seconds = v.size() > 5 && v[2] == ':' && v[5] == ':';
    std::string suffix;
    if (v.size() >= 2 && (v.compare(v.size() - 2, 2, "AM") == 0 || v.compare(v.size() - 2, 2, "PM") == 0)) {
        suffix = v.substr(v.size() - 2);
        v = platform::trimRight(v.substr(0, v.size() - 2));
    }
    std::vector<long> numbers = ReadNumbers(BlankNonDigits(v));
    if (numbers.size() != (with_seconds ? 3u : 2u)) return {};
    long hour = numbers[0], minute = numbers[1], second = with_seconds ? numbers[2] : 0;
    if (suffix == "AM" && hour == 12) hour = 0;
    if (suffix == "PM" && hour >= 1 && hour <= 11) hour += 12;
    if (hour > 23 || minute > 59 || second > 59) return {};
    DateTimeFields fields;
    fields.hour = static_cast<int>(hour);
    fields.minute = static_cast<int>(minute);
    fields.second = static_cast<int>(second);
    const bool is24 = PanelFormat(0) != 0;
    return with_seconds ? CService::FormatTimeWithSeconds(fields, is24) : CService::FormatTime(fields, is24);
}

}  // namespace

int CService::GetFieldDigitCount(std::uint32_t k) {
    if (k & FK_DECIMAL5) return 5;
    if (k & FK_IP_ADDRESS) return 15;
    if (k & FK_SPACE_PADDED) return 16;
    if (k & FK_DIGIT) return 1;
    if (k & FK_BYTE_VALUE) return 3;
    if (k & FK_HEX_DIGITS6) return 6;
    if (k & FK_HEX_DIGITS8) return 8;
    if (k & (FK_DIAL_DIGITS | FK_HEX_DIGITS)) return 4;
    if (k & FK_VARIABLE_LENGTH) return 16;
    return -1;
}

int CService::GetFieldTextWidth(const CTblHeading* column) {
    if (!column) return 0;
    if (column->kindFlags & FK_HEX_WORD) return 10;
    int width = GetFieldDigitCount(column->kindFlags);
    if (width == -1) {
        width = static_cast<int>(column->bitWidth / 8);
        if (column->kindFlags & FK_HEX_DISPLAY) width *= 2;
    }
    if (column->kindFlags & FK_TEXT) {
        if (width > 255)
            width = 255;
        else if (width > 0)
            width -= 1;
    }
    return width;
}

std::string CService::ConvertFieldValue(const std::string& value, int t, std::uint32_t k, int d) const {
    std::string v = platform::trim(value);
    if (d == 0) d = GetFieldDigitCount(k);
    if (t == FieldType::Date) return ConvertDate(v);
    if (t == FieldType::Time) return ConvertTime(v);
    if (t != FieldType::PanelValue) return {};

    if ((k & ~(FK_SORTABLE | FK_PC_ONLY)) == 0) return v;
    const bool variable = (k & FK_VARIABLE_LENGTH) != 0;
    // Lengths count characters; in a legacy code page each is one byte.
    const long length = static_cast<long>(platform::utf8Length(v));
    const bool length_ok = variable ? length <= d : length == d;
    const std::string all_f = d > 0 ? std::string(static_cast<std::size_t>(d), 'F') : std::string();

    auto hex_digits = [&]() -> std::string {
        if (!length_ok) return {};
        if (v.empty()) return all_f;
        return AllChars(v, IsHexChar) ? v : std::string();
    };
    if (k & FK_HEX_DIGITS) return hex_digits();
    if (k & FK_DIAL_DIGITS) {
        if (!length_ok) return {};
        if (k & FK_DIAL_SYMBOLS) {
            if (!AllChars(v, [](char c) { return IsDigitChar(c) || c == '*' || c == '#'; })) return {};
            if (variable && length < d) v.append(static_cast<std::size_t>(d - length), 'F');
            return v;
        }
        if (v.empty()) return all_f;
        return AllChars(v, IsDigitChar) ? v : std::string();
    }
    if (k & FK_IP_ADDRESS) {
        if (length > d) return {};
        std::string dotted = v;
        if (NormalizeIpAddress(dotted)) return dotted;
        std::string back = ConvertIpText(v, false);
        return NormalizeIpAddress(back) ? v : std::string();
    }
    if (k & FK_DECIMAL5) {
        if (length > d) return {};
        return AllChars(v, IsDigitChar) ? v : std::string();
    }
    if (k & FK_TEXT) return length <= d ? v : std::string();
    if (k & (FK_HEX_DIGITS8 | FK_HEX_DIGITS6)) return hex_digits();
    if (k & FK_BYTE_VALUE) {
        if (v.size() < 3) v.insert(0, 3 - v.size(), '0');
        v = v.substr(0, 3);
        if (!AllChars(v, IsDigitChar) || platform::parseLeadingInt(v) > 255) return {};
        return v;
    }
    if (k & FK_DIGIT) {
        if (!length_ok) return {};
        if (v.empty()) return all_f;
        return AllChars(v, IsDigitChar) ? v : std::string();
    }
    if (k & FK_VARIABLE_LENGTH) {
        v = platform::asciiUpper(v);
        if (length > d) return {};
        if (v.empty()) return all_f;
        for (std::size_t i = 0; i < v.size(); ++i)
            if (!(IsHexChar(v[i]) || (i == 0 && v[i] == '+'))) return {};
        return v;
    }
    if (k & FK_HEX_WORD) {
        if (!AllChars(v, IsHexChar) || platform::parseLeadingInt(v) > 65535) return {};
        return v;
    }
    if (k & FK_SPACE_PADDED) {
        if (length > d) return {};
        if (length < d) v.append(static_cast<std::size_t>(d - length), ' ');
        return ToPanelText(v);
    }
    return {};
}

std::string CService::ConvertFieldValue(const std::string& value, const ColumnKind& column, int d) const {
    return column.kind->convert(*this, platform::trim(value), d == 0 ? column.digits : d, column.variable);
}

std::string CService::ConvertFieldValue(const std::string& value, FieldKindId kind, int d) const {
    return ConvertFieldValue(value, ColumnKindOf(kind), d);
}

bool CService::IsDecimalDigit(std::string_view text) { return text.size() == 1 && IsDigitChar(text[0]); }
bool CService::IsHexDigit(std::string_view text) { return text.size() == 1 && IsHexChar(text[0]); }

bool CService::IsHexText(std::string_view text) {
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
        value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    return static_cast<int>(value);
}

void CService::PackHexDigits(const std::string& text, std::vector<std::uint8_t>& bytes) {
    std::string digits = text + (text.size() % 2 == 0 ? "ff" : "f");
    bytes.clear();
    auto nibble = [](char c) -> std::uint8_t {
        if (!IsHexChar(c)) return 0xF;
        return static_cast<std::uint8_t>(IsDigitChar(c) ? c - '0' : platform::asciiLower(c) - 'a' + 10);
    };
    // At most 8 bytes: the callers pass phone numbers and codes.
    for (std::size_t i = 0; i + 1 < digits.size() && bytes.size() < 8; i += 2)
        bytes.push_back(static_cast<std::uint8_t>((nibble(digits[i]) << 4) | nibble(digits[i + 1])));
}

std::string CService::ReverseHexBytes(const std::string& text) {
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
    if (a > 9 || b > 99 || c > 99) return {};
    return std::to_string(a * 10000 + b * 100 + c);
}

bool CService::HasPlusPrefix(const std::string& text, int field_type, std::uint32_t field_kind) {
    return field_type == FieldType::PanelValue && (field_kind & FK_VARIABLE_LENGTH) && !text.empty() && text[0] == '+';
}

bool CService::ContainsDialChar(const std::string& text, int field_type, std::uint32_t field_kind, char c) {
    return field_type == FieldType::PanelValue && (field_kind & FK_VARIABLE_LENGTH) && (field_kind & FK_DIAL_SYMBOLS) &&
           text.find(c) != std::string::npos;
}

void CService::ParseDateTime(const std::string& date, bool day_first, const std::string& time, bool is24,
                             DateTimeFields& out) {
    auto number = [](const std::string& text, std::size_t at, std::size_t n) {
        return static_cast<int>(platform::parseLeadingInt(text.substr(at, n)));
    };
    out.year = out.month = out.day = 0;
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
            if (out.hour == 12) out.hour = 0;
            if (time.size() >= 8 && platform::equalsIgnoringCase(time.substr(6, 2), "PM")) out.hour += 12;
        }
    }
}

std::string CService::GetFileNameFromPath(const std::string& path) {
    std::size_t at = path.find_last_of("/\\");
    return at == std::string::npos ? path : path.substr(at + 1);
}
