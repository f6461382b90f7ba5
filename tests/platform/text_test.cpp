#include <gtest/gtest.h>

#include <climits>

#include "platform/text.h"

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
