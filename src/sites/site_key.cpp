/*
 * Compares names by their upper-cased form and matches them against LIKE patterns.
 * SiteKeyLikePattern builds a deliberately loose pattern for a database, whose rows SameSiteKey
 * can then check exactly, while SiteKeyLike does the matching itself, one code point at a time.
 */
#include "sites/site_key.h"

#include <cstdint>
#include <vector>

#include "platform/text.h"
#include "platform/unicode_case.h"

namespace {

std::vector<std::uint32_t> CodePoints(std::string_view text) {
    std::vector<std::uint32_t> points;
    for (std::size_t pos = 0; pos < text.size();) {
        // utf8Next moves pos on, so the start is kept to find a bad byte again: a lone E7 becomes
        // 1100E7, above the last Unicode value 10FFFF.
        const std::size_t at = pos;
        std::uint32_t point = platform::utf8Next(text, pos);
        // A byte that is not UTF-8 stands for itself, apart from any letter.
        if (point == 0xFFFFFFFFu) point = 0x110000u + static_cast<unsigned char>(text[at]);
        points.push_back(point);
    }
    return points;
}

}  // namespace

std::string SiteKey(std::string_view text) { return platform::unicodeUpper(text); }

bool SameSiteKey(std::string_view a, std::string_view b) { return SiteKey(a) == SiteKey(b); }

std::string SiteKeyLikePattern(std::string_view text) {
    const std::string key = SiteKey(text);
    std::string pattern;
    bool wild = false;
    for (std::size_t pos = 0; pos < key.size();) {
        const std::size_t at = pos;
        const std::uint32_t point = platform::utf8Next(key, pos);
        if (point >= 0x80 || point == 'I' || point == 'S') {
            if (!wild) pattern += '%';
            wild = true;
            continue;
        }
        wild = false;
        const char c = key[at];
        // '[' is a wildcard to some engines.
        if (c == '%' || c == '_' || c == '[' || c == kLikeEscape) pattern += kLikeEscape;
        pattern += c;
    }
    return pattern;
}

// The escape character has no special meaning here; '!' matches only itself.
bool SiteKeyLike(std::string_view text, std::string_view pattern) {
    const std::vector<std::uint32_t> t = CodePoints(SiteKey(text));
    const std::vector<std::uint32_t> p = CodePoints(SiteKey(pattern));
    // Iterative match with one backtrack point, as for '*' in file names.
    std::size_t i = 0, j = 0, star = p.size(), mark = 0;
    while (i < t.size()) {
        if (j < p.size() && (p[j] == '_' || (p[j] != '%' && p[j] == t[i]))) {
            ++i;
            ++j;
        } else if (j < p.size() && p[j] == '%') {
            star = j++;
            mark = i;
        } else if (star != p.size()) {
            // On a mismatch the last '%' takes one more character and matching resumes behind it:
            // with "%AC", "ABAC" fails at B, then matches from its second A.
            j = star + 1;
            i = ++mark;
        } else {
            return false;
        }
    }
    while (j < p.size() && p[j] == '%') ++j;
    return j == p.size();
}
