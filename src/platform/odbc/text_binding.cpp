/*
 * Chooses the SQL type and column size a text parameter is declared with, from its length in
 * UTF-16 units or in bytes.
 */
#include "platform/odbc/text_binding.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>

#include "platform/text.h"

namespace odbc {

namespace {

constexpr unsigned long kLongestShortText = 4000;

unsigned long utf16Units(std::string_view utf8) {
    unsigned long units = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        std::uint32_t code_point = platform::utf8Next(utf8, pos);
        // Code points from 0x10000 up take a surrogate pair, so U+1F600 counts 2 and "é" counts 1.
        units += code_point >= 0x10000 && code_point != 0xFFFFFFFF ? 2 : 1;
    }
    return units;
}

}  // namespace

TextBinding textBinding(bool national_text, std::string_view utf8) {
    if (national_text) {
        const unsigned long units = utf16Units(utf8);
        if (units > kLongestShortText) return {SQL_WVARCHAR, 0};
        return {SQL_WVARCHAR, std::max(units, 1UL)};
    }
    // An empty text is declared with size 1; 5000 bytes give SQL_LONGVARCHAR of size 5000.
    const unsigned long bytes = std::max<unsigned long>(utf8.size(), 1);
    return {static_cast<short>(bytes > kLongestShortText ? SQL_LONGVARCHAR : SQL_VARCHAR), bytes};
}

}  // namespace odbc
