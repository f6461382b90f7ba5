// The rule by which the sites store compares accounts: the keys, the LIKE
// patterns that narrow a statement's rows to a key's, and LIKE in our code.

#include <gtest/gtest.h>

#include "sites/site_key.h"

namespace {

TEST(SiteKey, PatternsLetEveryEngineFindTheRowsOfAKey) {
    struct Case {
        const char* text;
        const char* pattern;
    } cases[] = {
        {"ab12", "AB12"},      {"çay", "%AY"},  // a letter beyond ASCII matches anything
        {"kilis", "K%L%"},                      // I and S may stand for dotless i and long s
        {"is_50%", "%!_50!%"},                  // wildcards of the name are escaped
        {"[x]!", "![X]!!"},    {"aççb", "A%B"},
    };
    for (const auto& c : cases) EXPECT_EQ(SiteKeyLikePattern(c.text), c.pattern) << c.text;
    EXPECT_TRUE(SameSiteKey("çay", "ÇAY"));
    EXPECT_TRUE(SameSiteKey("kıs", "KIS"));
    EXPECT_FALSE(SameSiteKey("ab12", "ab12 "));
}

TEST(SiteKey, LikeInOurCodeMatchesKeys) {
    struct Case {
        const char* text;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"ALPHA", "%ph%", true},  {"çAY", "%Ça%", true},  // an account by the older rule
        {"GAMMA", "%ph%", false}, {"K-77", "%k-7%", true},
        {"ABC", "a_c", true},     {"AÇC", "a_c", true},  // '_' is one character, not one byte
        {"ABBC", "a_c", false},   {"ABC", "%", true},
        {"", "%%", true},         {"ABC", "ab", false},
    };
    for (const auto& c : cases) EXPECT_EQ(SiteKeyLike(c.text, c.pattern), c.matches) << c.text << " " << c.pattern;
}

}  // namespace
