/*
 * Compares two UTF-8 texts one code point at a time, folding both sides to small letters through
 * fixed ranges. Folding maps one code point to one, so the texts are walked in step without
 * building folded copies.
 */
#include "model/text_fold.h"

#include "platform/text.h"

std::uint32_t FoldLetterCase(std::uint32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 0x20;
    if (c < 0x80) return c;
    // 0xC9 becomes 0xE9; 0xD7 is the multiplication sign and has no small form.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;    // Latin-1
    if (c >= 0x100 && c <= 0x137 && (c & 1) == 0) return c + 1;  // Latin Extended-A, even/odd pairs
    // Here the capital is the odd one of the pair (0x139 becomes 0x13A); the parity turns at 0x14A
    // and again at 0x179.
    if (c >= 0x139 && c <= 0x148 && (c & 1) == 1) return c + 1;
    if (c >= 0x14A && c <= 0x177 && (c & 1) == 0) return c + 1;
    if (c == 0x178) return 0xFF;
    if (c >= 0x179 && c <= 0x17E && (c & 1) == 1) return c + 1;
    if (c == 0x130) return 'i';                                   // dotted capital I
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;  // Greek
    if (c >= 0x388 && c <= 0x38A) return c + 0x25;
    if (c == 0x386) return 0x3AC;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 0x3F;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;  // Cyrillic
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    if (c >= 0x490 && c <= 0x4BF && (c & 1) == 0) return c + 1;
    return c;
}

bool EqualsIgnoringCaseUtf8(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const std::size_t at_a = i, at_b = j;
        std::uint32_t ca = platform::utf8Next(a, i);
        std::uint32_t cb = platform::utf8Next(b, j);
        if (ca == 0xFFFFFFFFu || cb == 0xFFFFFFFFu) {  // not UTF-8: compare the bytes
            if (a[at_a] != b[at_b]) return false;
            // Both positions restart one byte past this step's beginning, however far the decoder
            // moved them.
            i = at_a + 1;
            j = at_b + 1;
            continue;
        }
        if (FoldLetterCase(ca) != FoldLetterCase(cb)) return false;
    }
    // A text that is only the beginning of the other is not equal.
    return i == a.size() && j == b.size();
}
