/*
 * Text helpers that work on bytes and ignore the locale: case changes touch only ASCII letters, so
 * UTF-8 sequences pass through them intact. Escaping and unescaping are inverses for control
 * characters and backslashes. The UTF-8 counting and cutting functions step through text with one
 * decoder, which moves forward even on malformed bytes, so their loops end on any input.
 */
#include "platform/text.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace platform {

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string asciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = asciiLower(c);
    return out;
}

std::string asciiUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    return true;
}

// The length test comes first, so a text shorter than the prefix is refused; an empty prefix
// matches any text.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string trimLeft(std::string_view text) {
    std::size_t b = 0;
    while (b < text.size() && isSpace(text[b])) ++b;
    return std::string(text.substr(b));
}

std::string trimRight(std::string_view text) {
    std::size_t e = text.size();
    while (e > 0 && isSpace(text[e - 1])) --e;
    return std::string(text.substr(0, e));
}

std::string trim(std::string_view text) { return trimLeft(trimRight(text)); }

// Reads blanks, one optional sign and then digits, and stops at the first other character: "
// -42ms" gives -42, while "x5" and an empty text give 0.
long parseLeadingInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        int digit = text[i] - '0';
        // Checked before multiplying, since signed overflow is undefined. With a 64-bit long,
        // 922337203685477580 still accepts the digit 7 but not 8; too large a number gives the
        // limit of its sign.
        if (value > (LONG_MAX - digit) / 10) return negative ? LONG_MIN : LONG_MAX;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    // Measuring uses up the argument list it is given, so it runs on a copy and leaves args fresh
    // for the second pass.
    va_list copy;
    va_copy(copy, args);
    int size = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out;
    // A formatting error gives a negative size and, like an empty result, returns an empty string.
    if (size > 0) {
        // The extra byte holds the terminator, which isn't copied into the result.
        std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), fmt, args);
        out.assign(buffer.data(), static_cast<std::size_t>(size));
    }
    va_end(args);
    return out;
}

// The backslash is doubled too; otherwise a literal backslash followed by n would come back from
// unescapeText as a newline.
std::string escapeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\0': out += "\\0"; break;
        default: out += c;
        }
    }
    return out;
}

std::string unescapeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // A backslash at the very end has no partner and is kept as it is.
        if (c != '\\' || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        char n = text[i + 1];
        switch (n) {
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case '0': out += '\0'; break;
        // An unknown pair keeps both characters, so nothing is lost.
        default:
            out += c;
            out += n;
            break;
        }
        ++i;
    }
    return out;
}

// Decodes the code point at pos and moves pos past it; pos must be below text.size(). Malformed
// input gives 0xFFFFFFFF and moves one byte, so decoding resumes at the next one. For E2 82 AC the
// lead byte gives 2, then 0x82, then 0x20AC.
std::uint32_t utf8Next(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char b0 = byte(pos);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int extra = 0;
    std::uint32_t cp = 0;
    // The smallest code point that needs this length. It exposes overlong forms: C0 80 decodes to
    // 0, below 0x80, and is refused.
    std::uint32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        ++pos;
        return 0xFFFFFFFFu;
    }
    // The last continuation byte must lie inside the text, so a sequence cut off at the end is
    // malformed.
    if (pos + static_cast<std::size_t>(extra) >= text.size()) {
        ++pos;
        return 0xFFFFFFFFu;
    }
    for (int k = 1; k <= extra; ++k) {
        unsigned char b = byte(pos + static_cast<std::size_t>(k));
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFFFFFFu;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Surrogates, 0xD800 to 0xDFFF, belong to UTF-16 and are no characters in UTF-8.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return 0xFFFFFFFFu;
    }
    pos += static_cast<std::size_t>(extra) + 1;
    return cp;
}

// Picks the shortest form, with six bits in each byte after the first: 0xE9 becomes C3 A9.
void utf8Append(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// A malformed byte counts as one, matching the single step of the decoder.
std::size_t utf8Length(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count) utf8Next(text, pos);
    return count;
}

// Cuts only where the decoder stops, so a well-formed character is never split; a limit beyond the
// end returns the whole text.
std::string utf8Prefix(std::string_view text, std::size_t max_code_points) {
    std::size_t pos = 0;
    for (std::size_t n = 0; n < max_code_points && pos < text.size(); ++n) utf8Next(text, pos);
    return std::string(text.substr(0, pos));
}

}  // namespace platform
