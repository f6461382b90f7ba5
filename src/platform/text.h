#pragma once
// Small text helpers shared by every layer. Texts are UTF-8.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// ASCII-only case folding: the names it is used on (sections, entries, file
// names the program itself builds) are ASCII.
char asciiLower(char c);
std::string asciiLower(std::string_view text);
std::string asciiUpper(std::string_view text);
bool equalsIgnoringCase(std::string_view a, std::string_view b);
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix);

std::string trim(std::string_view text);  // blanks, tabs, CR, LF, VT, FF
std::string trimRight(std::string_view text);
std::string trimLeft(std::string_view text);

// The leading decimal number of a text: optional white space and sign, then
// digits up to the first non-digit; 0 when there are no digits. Saturates
// instead of overflowing.
long parseLeadingInt(std::string_view text);

// printf-style formatting into a std::string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Backslash escapes for one-line storage: \\ \n \r \t \0. An unknown escape
// is kept as written.
std::string escapeText(std::string_view text);
std::string unescapeText(std::string_view text);

// UTF-8: number of code points, and a prefix of at most that many code
// points. Bytes that are not valid UTF-8 count as one code point each.
std::size_t utf8Length(std::string_view text);
std::string utf8Prefix(std::string_view text, std::size_t max_code_points);
// Decodes one code point at pos and advances pos; invalid bytes give
// 0xFFFFFFFF and advance by one.
std::uint32_t utf8Next(std::string_view text, std::size_t& pos);
void utf8Append(std::string& out, std::uint32_t code_point);

}  // namespace platform
