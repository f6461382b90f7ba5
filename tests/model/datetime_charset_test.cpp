/*
 * Checks the date and time texts and the conversion of letters to and from the panel's character
 * codes. The formatting checks hand DateTimeFields to static CService functions; the others go
 * through theService() of a TestContext, where the stored "Language" selects the charset and the
 * code page. ToPanelText converts a whole UTF-8 text and puts '*' for what the panel cannot show,
 * while ToPanelChar and FromPanelCharCode work on single codes. The two ways can treat the same
 * letter differently, so one does not stand in for the other.
 */
#include <gtest/gtest.h>

#include "model/service.h"
#include "platform/text.h"
#include "support/test_context.h"

namespace {

DateTimeFields Fields(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    DateTimeFields f;
    f.year = year;
    f.month = month;
    f.day = day;
    f.hour = hour;
    f.minute = minute;
    f.second = second;
    return f;
}

// Names a character by its code where a literal would be invisible, as with 0x7F.
std::string Utf8(std::uint32_t code_point) {
    std::string text;
    platform::utf8Append(text, code_point);
    return text;
}

}  // namespace

TEST(DateTimeTexts, FormatsDatesAndTimes) {
    // The flag changes order and separator together: 5 March is 5/3 with true and 3-5 with false.
    // Neither pads with zeros.
    EXPECT_EQ(CService::FormatDate(Fields(2024, 3, 5), true), "5/3/2024");
    EXPECT_EQ(CService::FormatDate(Fields(2024, 3, 5), false), "3-5-2024");
    // Hour 24 is accepted: it stays "24:00" on one clock and becomes 12 AM on the other. Hour 25
    // or minute 60 gives an empty text instead of a wrapped time.
    struct Case {
        int hour, minute;
        const char* is24;
        const char* twelve;
    } cases[] = {{0, 5, "00:05", "12:05 AM"},
                 {12, 30, "12:30", "12:30 PM"},
                 {13, 7, "13:07", "01:07 PM"},
                 {24, 0, "24:00", "12:00 AM"},
                 {25, 0, "", ""},
                 {10, 60, "", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(CService::FormatTime(Fields(0, 0, 0, c.hour, c.minute), true), c.is24) << c.hour << ":" << c.minute;
        EXPECT_EQ(CService::FormatTime(Fields(0, 0, 0, c.hour, c.minute), false), c.twelve)
            << c.hour << ":" << c.minute;
    }
    EXPECT_EQ(CService::FormatTimeWithSeconds(Fields(0, 0, 0, 9, 8, 7), true), "09:08:07");
    EXPECT_EQ(CService::FormatTimeWithSeconds(Fields(0, 0, 0, 9, 8, 7), false), "09:08:07 AM");
    // Seconds do not count: 9:08:01 and 9:08:59 compare as equal.
    EXPECT_EQ(CService::CompareDateTime(Fields(2024, 3, 5, 9, 8, 1), Fields(2024, 3, 5, 9, 8, 59)), 0);
    EXPECT_EQ(CService::CompareDateTime(Fields(2024, 3, 6), Fields(2024, 3, 5, 23, 59)), 1);
    EXPECT_EQ(CService::CompareDateTime(Fields(2023, 12, 31), Fields(2024, 1, 1)), -1);
}

TEST(DateTimeTexts, TodayAndNowComeFromTheProgramsClock) {
    TestContext test;
    // The expected texts are in UTC, so the zone is pinned; tzset() makes the C library take up
    // the new value.
    setenv("TZ", "UTC", 1);
    tzset();
    theService().SetWallClock(1772546700);  // 2026-03-03 14:05 UTC
    EXPECT_EQ(theService().GetTodayText(true), "3/3/2026");
    EXPECT_EQ(theService().GetNowText(true), "14:05");
    // The program's clock moves with the test loop: ten minutes after 14:05 is 02:15 PM.
    test.loop.advance(10 * 60 * 1000);
    EXPECT_EQ(theService().GetNowText(false), "02:15 PM");
}

TEST(DateTimeTexts, TwentyFourHourClockFromTheLocale) {
    TestContext test;
    // LC_ALL outranks LC_TIME and LANG, so the machine's own locale cannot decide the result.
    setenv("LC_ALL", "C", 1);
    EXPECT_TRUE(theService().Is24HourClock());
    EXPECT_EQ(theService().GetTimePickerFormat(), "HH:mm");
    unsetenv("LC_ALL");
}

TEST(PanelCharset, TurkishLetters) {
    TestContext test;
    theService().WriteSetting("Settings", "Language", "turkish");
    EXPECT_EQ(theService().GetPanelCharset(), PanelCharset::Turkish);
    // In a text ö becomes the capital Ö and the dotless ı has no place, so it turns into '*'. The
    // single-character call below leaves ö alone.
    EXPECT_EQ(theService().ToPanelText("şöyle ı"), "şÖyle *");
    EXPECT_EQ(theService().ToPanelChar(0x15F), 7);        // ş
    EXPECT_EQ(theService().FromPanelCharCode(0), 0xC7u);  // Ç
    EXPECT_EQ(theService().ToPanelChar(0xF6), 0xF6);      // ö is stored as itself
}

TEST(PanelCharset, SpanishLetters) {
    TestContext test;
    theService().WriteSetting("Settings", "Language", "Spanish");
    // Accented capitals lose their accent, while ñ in the next check survives.
    EXPECT_EQ(theService().ToPanelText("ÁNGEL_5$"), "ANGEL*5*");
    EXPECT_EQ(theService().ToPanelText("niño"), "niño");
    EXPECT_EQ(theService().ToPanelChar(0xF1), 2);    // ñ
    EXPECT_EQ(theService().ToPanelChar(0xC9), 'E');  // É
    // Code 0 is no letter here, although it is Ç in the Turkish set.
    EXPECT_EQ(theService().FromPanelCharCode(0), 0u);
    EXPECT_EQ(theService().FromPanelCharCode(7), 0xD1u);  // Ñ
    // These letters have codes of their own and survive the round trip. É is left out because it
    // becomes a plain E and cannot come back.
    for (std::uint32_t letter : {0xF3u, 0xF1u, 0xE1u, 0xE9u, 0xEDu, 0xFAu, 0xD1u})
        EXPECT_EQ(theService().FromPanelCharCode(theService().ToPanelChar(letter)), letter);
}

TEST(PanelCharset, PlainSetForOtherLanguages) {
    for (const char* language : {"English", "French"}) {
        TestContext test;
        theService().WriteSetting("Settings", "Language", language);
        // The text call replaces é with '*', yet the single-character call below keeps it as 0xE9.
        EXPECT_EQ(theService().ToPanelText("a?b@c_d" + Utf8(0x7F) + Utf8(0xE9)), "a*b*c*d**");
        EXPECT_EQ(theService().ToPanelText(""), "");
        EXPECT_EQ(theService().ToPanelChar(0xE9), 0xE9);  // é in code page 1252
        EXPECT_EQ(theService().FromPanelCharCode(0xE9), 0xE9u);
        EXPECT_EQ(theService().FromPanelCharCode(3), 3u);
    }
}

TEST(PanelCharset, LegacyCodePageFollowsTheLanguageUnlessSet) {
    TestContext test;
    theService().WriteSetting("Settings", "Language", "Hebrew");
    EXPECT_EQ(theService().GetLegacyCodePage(), 1255);
    theService().WriteSetting("Settings", "LegacyCodePage", "1251");
    EXPECT_EQ(theService().GetLegacyCodePage(), 1251);
    // 437 is not accepted as a setting, so the page falls back to Hebrew's 1255, whereas 1251 was
    // taken.
    theService().WriteSetting("Settings", "LegacyCodePage", "437");
    EXPECT_EQ(theService().GetLegacyCodePage(), 1255);
}

// A language chosen during a run takes effect at the next start: the texts
// of the open site keep the code page and the charset they were read in.
TEST(PanelCharset, TheRunKeepsTheLanguageItStartedWith) {
    TestContext test;
    theService().WriteSetting("Settings", "Language", "Hebrew");
    // Must stand between the two writes: it pins Hebrew, and 1255 and Plain below are Hebrew's
    // answers although Spanish is stored by then.
    theService().FixRunLanguage();
    theService().WriteSetting("Settings", "Language", "Spanish");
    EXPECT_EQ(theService().GetLegacyCodePage(), 1255);
    EXPECT_EQ(theService().GetPanelCharset(), PanelCharset::Plain);
}
