/*
 * Converts between UTF-8 and the single-byte Windows code pages 1250 to 1256. Bytes below 0x80 are
 * the same in each page and are copied; the upper 128 go through a table when decoding and through
 * a reverse map of that same table when encoding. Both directions treat an unsupported page as
 * 1252, so they stay consistent with each other.
 */
#include "platform/codepage.h"

#include <array>
#include <unordered_map>

#include "platform/codepage_tables.h"
#include "platform/text.h"

namespace platform {

namespace {

const std::uint16_t* upperHalf(int code_page) {
    using namespace codepage_tables;
    switch (code_page) {
    case 1250: return kCp1250;
    case 1251: return kCp1251;
    case 1253: return kCp1253;
    case 1254: return kCp1254;
    case 1255: return kCp1255;
    case 1256: return kCp1256;
    // Serves 1252 itself as well as any unsupported page.
    default: return kCp1252;
    }
}

// Reverse map of one page, built once on first use.
const std::unordered_map<std::uint32_t, unsigned char>& reverseMap(int code_page) {
    // One slot for each page from 1250 to 1256; a further page needs larger arrays and a wider
    // range in isSupportedCodePage.
    static std::array<std::unordered_map<std::uint32_t, unsigned char>, 7> maps;
    static std::array<bool, 7> built{};
    // The slot is the page's distance from 1250: 1255 uses slot 5, and an unsupported page uses
    // slot 2, that of 1252.
    int index = isSupportedCodePage(code_page) ? code_page - 1250 : 2;
    if (!built[static_cast<std::size_t>(index)]) {
        auto& map = maps[static_cast<std::size_t>(index)];
        const std::uint16_t* table = upperHalf(1250 + index);
        // Entry i of the table belongs to byte 0x80 + i, so the map leads from a code point back
        // to its byte.
        for (int i = 0; i < 128; ++i) map[table[i]] = static_cast<unsigned char>(0x80 + i);
        built[static_cast<std::size_t>(index)] = true;
    }
    return maps[static_cast<std::size_t>(index)];
}

}  // namespace

bool isSupportedCodePage(int code_page) { return code_page >= 1250 && code_page <= 1256; }

std::string decodeCodePage(std::string_view bytes, int code_page) {
    const std::uint16_t* table = upperHalf(code_page);
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        auto b = static_cast<unsigned char>(c);
        if (b < 0x80)
            out += c;
        else
            utf8Append(out, table[b - 0x80]);
    }
    return out;
}

std::string encodeCodePage(std::string_view utf8, int code_page, bool* lossless) {
    const auto& map = reverseMap(code_page);
    std::string out;
    out.reserve(utf8.size());
    bool exact = true;
    for (std::size_t pos = 0; pos < utf8.size();) {
        // utf8Next moves pos forward itself, which is why the loop header has no step.
        std::uint32_t cp = utf8Next(utf8, pos);
        if (cp < 0x80) {
            out += static_cast<char>(cp);
            continue;
        }
        auto it = map.find(cp);
        if (it == map.end()) {
            // One '?' stands for the whole character, so the output can be shorter than the UTF-8
            // input.
            out += '?';
            exact = false;
        } else {
            out += static_cast<char>(it->second);
        }
    }
    if (lossless) *lossless = exact;
    return out;
}

int codePageForLanguage(std::string_view language) {
    static const std::unordered_map<std::string, int> pages = {
        {"hebrew", 1255},    {"arabic", 1256},    {"turkish", 1254},  {"greek", 1253},      {"russian", 1251},
        {"ukrainian", 1251}, {"bulgarian", 1251}, {"serbian", 1251},  {"belarusian", 1251}, {"macedonian", 1251},
        {"kazakh", 1251},    {"polish", 1250},    {"czech", 1250},    {"slovak", 1250},     {"hungarian", 1250},
        {"slovenian", 1250}, {"croatian", 1250},  {"romanian", 1250}, {"albanian", 1250},
    };
    // The keys are lower case, so the name is trimmed and lowered first: " Greek " finds 1253. A
    // name not listed gives 1252.
    auto it = pages.find(asciiLower(trim(language)));
    return it == pages.end() ? 1252 : it->second;
}

}  // namespace platform
