/*
 * Checks the conversion between Windows code pages and UTF-8 in both directions, and the choice of
 * a page from a language name.
 */
#include <gtest/gtest.h>

#include "platform/codepage.h"

TEST(CodePage, EveryByteRoundTripsInEverySupportedPage) {
    std::string all;
    // Byte 0 is included, so both conversions must go by the string's length and not stop at a
    // terminator.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    for (int page = 1250; page <= 1256; ++page) {
        SCOPED_TRACE(page);
        std::string text = platform::decodeCodePage(all, page);
        // Starts as the opposite of the expected result, so a call that leaves it unset fails the
        // check.
        bool lossless = false;
        EXPECT_EQ(platform::encodeCodePage(text, page, &lossless), all);
        EXPECT_TRUE(lossless);
    }
}

TEST(CodePage, KnownCharactersAndUnmappableOnes) {
    EXPECT_EQ(platform::decodeCodePage("\xE0", 1255), "\xD7\x90");      // alef
    EXPECT_EQ(platform::decodeCodePage("\x80", 1252), "\xE2\x82\xAC");  // euro sign
    EXPECT_EQ(platform::decodeCodePage("\xFD", 1254), "\xC4\xB1");      // dotless i
    EXPECT_EQ(platform::encodeCodePage("\xD7\x90", 1255), "\xE0");
    bool lossless = true;
    // The two UTF-8 bytes of alef are one character and give a single question mark.
    EXPECT_EQ(platform::encodeCodePage("a\xD7\x90z", 1252, &lossless), "a?z");  // no Hebrew in 1252
    EXPECT_FALSE(lossless);
    EXPECT_EQ(platform::encodeCodePage("a\xFFz", 1252, &lossless), "a?z");  // not UTF-8
    EXPECT_FALSE(lossless);
}

TEST(CodePage, LanguagesChooseTheirPage) {
    EXPECT_EQ(platform::codePageForLanguage("Hebrew"), 1255);
    // Written in lower case, unlike the other names, so letter case must not matter here.
    EXPECT_EQ(platform::codePageForLanguage("arabic"), 1256);
    EXPECT_EQ(platform::codePageForLanguage("Turkish"), 1254);
    EXPECT_EQ(platform::codePageForLanguage("Greek"), 1253);
    EXPECT_EQ(platform::codePageForLanguage("Russian"), 1251);
    EXPECT_EQ(platform::codePageForLanguage("Polish"), 1250);
    EXPECT_EQ(platform::codePageForLanguage("Spanish"), 1252);
    EXPECT_EQ(platform::codePageForLanguage(""), 1252);
}
