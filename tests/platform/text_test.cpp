#include <gtest/gtest.h>

#include <climits>

#include "platform/text.h"
#include "platform/unicode_case.h"

TEST(Text, LeadingNumbersAsSettingsAreRead) {
    struct Case {
        const char* text;
        long value;
    } cases[] = {{"480", 480},
                 {"  -12abc", -12},
                 {"+7", 7},
                 {"", 0},
                 {"abc", 0},
                 {"1e3", 1},
                 {"99999999999999999999999", LONG_MAX},
                 {"\t 42 ", 42}};
    for (const auto& c : cases) EXPECT_EQ(platform::parseLeadingInt(c.text), c.value) << c.text;
}

TEST(Text, EscapesRoundTrip) {
    std::string all = std::string("a\\b\nc\rd\te") + std::string(1, '\0') + "\\n";
    EXPECT_EQ(platform::unescapeText(platform::escapeText(all)), all);
    EXPECT_EQ(platform::escapeText(all).find('\n'), std::string::npos);
    EXPECT_EQ(platform::unescapeText("C:\\x\\"), "C:\\x\\");  // unknown escapes stay
}

TEST(Text, Utf8CountsAndCuts) {
    std::string hebrew = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";  // four letters
    EXPECT_EQ(platform::utf8Length(hebrew), 4u);
    EXPECT_EQ(platform::utf8Prefix(hebrew, 2), "\xD7\xA9\xD7\x9C");
    EXPECT_EQ(platform::utf8Length("\xFF\xFE"
                                   "a"),
              3u);                                               // invalid bytes count one each
    EXPECT_EQ(platform::utf8Prefix("\xE2\x82", 5), "\xE2\x82");  // cut sequence stays inside
}

// One upper-case rule for texts of every alphabet, whatever the locale.
TEST(Text, UnicodeUpperCaseMapsOneCodePointForOne) {
    struct Case {
        const char* text;
        const char* upper;
    } cases[] = {
        {"acme-12.tvx", "ACME-12.TVX"},
        {"çay", "ÇAY"},
        {"köşe", "KÖŞE"},
        {"ıiİ", "IIİ"},        // no Turkish rule of any locale
        {"straße", "STRAßE"},  // ß stays one letter
        {"αβς", "ΑΒΣ"},
        {"жук", "ЖУК"},
        {"Āā", "ĀĀ"},  // every other code point of a block
        {"ǆǅ", "ǄǄ"},
        {"աբ", "ԱԲ"},
        {"של", "של"},                  // no letter case
        {"𐐨", "𐐀"},                    // beyond 16 bits
        {"\xFFxy\xC3", "\xFFXY\xC3"},  // bytes that are not UTF-8 stay
    };
    for (const auto& c : cases) EXPECT_EQ(platform::unicodeUpper(c.text), c.upper) << c.text;
    EXPECT_EQ(platform::upperCodePoint(0x10FFFF), 0x10FFFFu);
    EXPECT_EQ(platform::upperCodePoint(0), 0u);
}
