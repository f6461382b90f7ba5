/*
 * Tests one typed character, refusing anything beyond ASCII before it is narrowed to char for the
 * hex-digit test.
 */
#include "shell/edit_ex_filter.h"

#include <string>

#include "model/service.h"

bool EditExAcceptsChar(std::uint32_t character) {
    constexpr std::uint32_t kBackspace = 8;
    if (character == kBackspace || character == '.') return true;
    if (character > 0x7F) return false;
    return CService::IsHexDigit(std::string(1, static_cast<char>(character)));
}
