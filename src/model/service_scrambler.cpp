// The code-cell scrambler of the site file: each access-code character is
// stored as the character at its position in one of four substitute
// alphabets, drawn at random on every save.

#include "model/service.h"

namespace {

// Plain alphabet, then substitute alphabets 1 to 4. No character occurs
// twice in the substitutes, so descrambling is unambiguous, and none of them
// is a hex digit or a dial symbol, so such a text outside the plain
// alphabet is stored and read unchanged.
constexpr char kCodeAlphabetTable[80 + 1] =
    "0123456789ABCDEF"
    "GHIJKLMNOPQRSTUV"
    "ghijklmnopqrstuv"
    "WXYZwxyz!$%&(),-"
    "./:;<=>?@[]^_{}~";

}  // namespace

void CService::BuildCodeAlphabets() {
    for (std::size_t a = 0; a < m_codeAlphabets.size(); ++a)
        for (std::size_t i = 0; i < kAlphabetSize; ++i)
            m_codeAlphabets[a][i] = kCodeAlphabetTable[a * kAlphabetSize + i];
}

char CService::ScrambleCodeChar(char c) {
    const auto& plain = m_codeAlphabets[0];
    for (std::size_t p = 0; p < kAlphabetSize; ++p) {
        if (plain[p] != c) continue;
        const std::size_t r = static_cast<std::size_t>(m_scrambleRandom() % 4);
        return m_codeAlphabets[r + 1][p];
    }
    return c;
}

char CService::DescrambleCodeChar(char c) const {
    for (std::size_t a = 1; a < m_codeAlphabets.size(); ++a)
        for (std::size_t p = 0; p < kAlphabetSize; ++p)
            if (m_codeAlphabets[a][p] == c) return m_codeAlphabets[0][p];
    return c;
}
