#include <gtest/gtest.h>

#include <cstdlib>

#include "model/service.h"
#include "model/site_fixture.h"
#include "panel/panel.h"
#include "panel/panel_memory_access.h"

namespace {

// A newer PS model: table 1 with the two formats, table 0 with the
// installation and diagnostic stamps (16, 17) and the time zone (20).
std::string ClockModel(int subtype = 3) {
    return "model: name = Clock PS; type = 7; subtype = " + std::to_string(subtype) +
           "\n"
           "table: id = 0; name = Account; flags = single; kind = 0; rows = 1\n"
           "column: name = Field {n}; type = panel-value; repeat = 20\n"
           "column: name = Time Zone; type = panel-value\n"
           "table: id = 1; name = System; flags = single; kind = 1; rows = 1\n"
           "column: name = Spare {n}; type = panel-value; kind = hex-display; address = 0x300; bits = 8; repeat = 8; "
           "address-step = 1\n"
           "column: name = Time Format; type = option-list; kind = bits; address = 0x310; bits = 1; offset = 3; "
           "options = 12@0|24@1\n"
           "column: name = Date Format; type = option-list; kind = bits; address = 0x310; bits = 2; offset = 4; "
           "options = MDY@0|DMY@1\n";
}

// The panel's answer to a clock read: the bytes it would send.
class ClockMemory : public PanelMemoryAccess {
public:
    bool SendMemoryMessage(std::uint8_t, std::uint32_t, const std::vector<std::uint8_t>&) override { return true; }
    bool WriteMemoryBlock(std::uint32_t, const std::vector<std::uint8_t>&) override { return true; }
    bool ReadMemory(std::uint8_t command, std::uint32_t address, int blocks) override {
        ++reads;
        if (!answer || command != 0x5A || address != 248 || blocks != 1) return false;
        thePanel().Image().Write(248, clock);
        return true;
    }
    bool answer = true;
    int reads = 0;
    std::vector<std::uint8_t> clock = {30, 15, 9, 24, 12, 25, 0x03, 0};
};

class ClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC-2", 1);  // two hours east of UTC, no daylight saving
        tzset();
        site.WriteModel("clock", ClockModel());
        site.Open("clock");
        thePanel().SetMemoryAccess(&memory);
    }
    void TearDown() override { thePanel().SetMemoryAccess(nullptr); }

    SiteFixture site;
    ClockMemory memory;
};

}  // namespace

TEST_F(ClockTest, ReadsThePanelClock) {
    std::vector<std::uint8_t> date, time, flags;
    EXPECT_TRUE(thePanel().ReadPanelClock(date, time, flags));
    EXPECT_EQ(date, (std::vector<std::uint8_t>{24, 12, 25}));
    EXPECT_EQ(time, (std::vector<std::uint8_t>{30, 15, 9}));
    EXPECT_EQ(flags, (std::vector<std::uint8_t>{3, 0}));
    memory.clock = {0, 0, 0, 31, 2, 25, 0, 0};
    EXPECT_FALSE(thePanel().ReadPanelClock(date, time, flags));
    EXPECT_EQ(date, (std::vector<std::uint8_t>{31, 2, 25}));  // filled all the same
    memory.answer = false;
    EXPECT_FALSE(thePanel().ReadPanelClock(date, time, flags));
}

TEST_F(ClockTest, UploadTimeGoesIntoTheImage) {
    theService().SetWallClock(1772546700 - 7200 + 0);  // 2026-03-03 14:05 local (UTC+2)
    thePanel().Image().Write(242, {0x77});
    thePanel().StoreUploadTime();
    EXPECT_EQ(thePanel().Image().Read(240, 6),
              (std::vector<std::uint8_t>{14, 5, 0x77, 3, 3, 26}));
}

TEST_F(ClockTest, FormatsAreBitsOfTheImage) {
    EXPECT_EQ(thePanel().GetTimeDateFormat(0), 0);
    thePanel().Image().Write(0x310, {0x08});
    EXPECT_EQ(thePanel().GetTimeDateFormat(0), 1);
    thePanel().Image().Write(0x310, {0x28});
    EXPECT_EQ(thePanel().GetTimeDateFormat(1), 2);
    EXPECT_EQ(thePanel().GetTimeDateFormat(2), 0);
}

TEST_F(ClockTest, StampsTheInstallationOnceAndTheDiagnosticAlways) {
    theService().SetWallClock(1772546700);  // 2026-03-03 16:05 local
    thePanel().Image().Write(0x310, {0x18});    // 24-hour, day first
    CTableDef& account = site.Table(0);
    account.SetValue(0, 16, "   ");
    thePanel().UpdateTimeFormatCells();
    EXPECT_EQ(account.GetValue(0, 16), "3/3/2026,16:05");
    EXPECT_EQ(account.GetValue(0, 17), "3/3/2026,16:05");
    site.test.loop.advance(60 * 60 * 1000);
    thePanel().UpdateTimeFormatCells();
    EXPECT_EQ(account.GetValue(0, 16), "3/3/2026,16:05");
    EXPECT_EQ(account.GetValue(0, 17), "3/3/2026,17:05");
}

// A stamp written in the formats of its day follows the panel's formats
// when an upload (or an edit) changes them, so that one table never mixes
// two forms; a text that is no stamp stays.
TEST_F(ClockTest, StampsFollowThePanelsFormats) {
    theService().SetWallClock(1772546700);  // 2026-03-03 16:05 local
    CPanel& panel = thePanel();
    panel.Image().Write(0x310, {0x18});  // 24-hour, day first, as the site was saved
    CTableDef& account = site.Table(0);
    account.SetValue(0, 16, "");
    panel.UpdateTimeFormatCells();
    ASSERT_EQ(account.GetValue(0, 17), "3/3/2026,16:05");
    panel.ClearSiteChanged();
    // The upload brings the panel's own formats: 12-hour, month first.
    panel.Image().Write(0x310, {0x00});
    panel.LoadTablesFromImage();
    EXPECT_EQ(account.GetValue(0, 16), "3-3-2026,04:05 PM");
    EXPECT_EQ(account.GetValue(0, 17), "3-3-2026,04:05 PM");
    EXPECT_TRUE(panel.IsSiteChanged());
    // Nothing changes a second time; an operator's own text is left alone.
    panel.ClearSiteChanged();
    account.SetValue(0, 16, "set up by Bob");
    panel.LoadTablesFromImage();
    EXPECT_EQ(account.GetValue(0, 16), "set up by Bob");
    EXPECT_EQ(account.GetValue(0, 17), "3-3-2026,04:05 PM");
    EXPECT_FALSE(panel.IsSiteChanged());
    // The panel's own forms of a date and a time.
    const DateTimeFields moment{2026, 12, 17, 18, 42, 7};
    EXPECT_EQ(panel.FormatPanelDate(moment), "12-17-2026");
    EXPECT_EQ(panel.FormatPanelTime(moment, false), "06:42 PM");
    panel.Image().Write(0x310, {0x18});
    EXPECT_EQ(panel.FormatPanelDate(moment), "17/12/2026");
    EXPECT_EQ(panel.FormatPanelTime(moment, true), "18:42:07");
}

TEST(ClockStamps, RestatedInOtherFormats) {
    struct Case {
        const char* stamp;
        bool dayFirst;
        bool is24;
        const char* expected;
    };
    const Case cases[] = {
        {"17/12/2026,18:42", false, false, "12-17-2026,06:42 PM"},
        {"12-17-2026,06:42 PM", true, true, "17/12/2026,18:42"},
        {"1-2-2026,12:05 AM", true, true, "2/1/2026,00:05"},
        {"2/1/2026,12:05", false, false, "1-2-2026,12:05 PM"},
        {" 3/3/2026 , 16:05 ", true, true, "3/3/2026,16:05"},
        // Not stamps: left as they are.
        {"", true, true, ""},
        {"set up by Bob", true, true, ""},
        {"3/3/2026", true, true, ""},
        {"31/2/2026,10:00", true, true, ""},
        {"3/3/2026,25:00", true, true, ""},
        {"3/3/2026,13:00 PM", true, true, ""},
        {"3.3.2026,10:00", true, true, ""},
        {"3/3/2026x,10:00", true, true, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CPanel::RestateStamp(c.stamp, c.dayFirst, c.is24), c.expected) << c.stamp;
}

TEST_F(ClockTest, TimeZoneCorrection) {
    CTableDef& account = site.Table(0);
    EXPECT_EQ(GetTimeZoneCorrection(), 0);  // none set
    account.SetValue(0, 20, "17");          // +180 minutes
    EXPECT_EQ(GetTimeZoneCorrection(), 60);
    EXPECT_EQ(GetTimeZoneCorrection(&site.Document()), 60);  // the site handed in
    EXPECT_EQ(GetTimeZoneCorrection(nullptr), 0);
    account.SetValue(0, 20, "40");
    EXPECT_EQ(GetTimeZoneCorrection(), 0);
}

TEST_F(ClockTest, TimeZoneFromThePanelsClock) {
    // The PC: 2025-12-24 06:15:30 local (UTC+2); the panel three hours ahead.
    theService().SetWallClock(1766549730);
    CTableDef& account = site.Table(0);
    EXPECT_TRUE(thePanel().PrepareClockUpdate());
    EXPECT_EQ(account.GetValue(0, 20), "21");  // 300 minutes east
    memory.reads = 0;
    EXPECT_TRUE(thePanel().PrepareClockUpdate());  // a stored zone is kept
    EXPECT_EQ(memory.reads, 0);

    account.SetValue(0, 20, "0");
    memory.clock[6] = 0x00;  // the panel's time is not set
    EXPECT_TRUE(thePanel().PrepareClockUpdate());
    EXPECT_EQ(account.GetValue(0, 20), "0");
    memory.answer = false;
    EXPECT_FALSE(thePanel().PrepareClockUpdate());
}
