#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "unattended/periodic_call_schedule.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A schedule on a clock the test sets and random numbers it hands out in
// order (the last one repeats).
class ScheduleTest : public ::testing::Test {
protected:
    void At(int year, int month, int day, int hour, int minute) { now = LocalDateTime{year, month, day, hour, minute, 0}; }
    void Random(std::deque<std::uint32_t> numbers) { randoms = std::move(numbers); }
    // The random number that takes the slot at hh:mm while the slots before
    // it are free.
    static std::uint32_t SlotAt(int hour, int minute) {
        return static_cast<std::uint32_t>(PeriodicCallSchedule::SlotOfMinutes(hour * 60 + minute));
    }

    std::optional<LocalDateTime> now = LocalDateTime{2012, 7, 2, 15, 0, 0};
    std::deque<std::uint32_t> randoms{0};
    PeriodicCallSchedule schedule{[this] { return now; },
                                  [this] {
                                      const std::uint32_t next = randoms.front();
                                      if (randoms.size() > 1) randoms.pop_front();
                                      return next;
                                  }};
};

// The worked example: a new panel, 14 days, slot 02:30 picked at 15:00 on
// 2 July 2012.
TEST_F(ScheduleTest, ProgramsTheNextCallOfANewPanelByteForByte) {
    Random({SlotAt(2, 30)});
    const NextPeriodicCall call = schedule.PlanNextCall(PanelGeneration::New, PeriodicCallSettings{});
    EXPECT_EQ(call.text, "2012-7-16 2:30");
    EXPECT_EQ(call.when, (LocalDateTime{2012, 7, 16, 2, 30, 0}));
    EXPECT_EQ(call.days, 14);
    EXPECT_EQ(call.write.address, 0x1EBu);
    EXPECT_EQ(call.write.opcode, 0x44);
    EXPECT_EQ(call.write.bytes, (Bytes{0x02, 0x1E, 0x0E, 0x0D}));
    EXPECT_TRUE(call.write.replyDecides);
    EXPECT_TRUE(schedule.IsSlotTaken(15));
    EXPECT_EQ(schedule.TakenSlots(), 1);
}

// An old panel gets hour, minute and the code whose days were used; its
// reply does not decide. A code outside the table (the settings' "-1" for
// none) means no periodic call and is written as 0, never as 0xFF.
TEST_F(ScheduleTest, OldPanelsGetTheCodeWhoseDaysWereUsed) {
    struct Case {
        int code;
        int days;
        std::uint8_t written;
        const char* text;
    };
    const Case cases[] = {{0, 0, 0, ""},  {1, 1, 1, "2012-7-3 0:0"}, {2, 7, 2, "2012-7-9 0:0"},
                          {3, 30, 3, "2012-8-1 0:0"}, {4, 5, 4, "2012-7-7 0:0"}, {5, 14, 5, "2012-7-16 0:0"},
                          {-1, 0, 0, ""}, {6, 0, 0, ""}, {255, 0, 0, ""}};
    for (const Case& c : cases) {
        PeriodicCallSchedule fresh([this] { return now; }, [] { return std::uint32_t{0}; });
        PeriodicCallSettings settings;
        settings.intervalOldCode = c.code;
        const NextPeriodicCall call = fresh.PlanNextCall(PanelGeneration::Old, settings);
        SCOPED_TRACE(c.code);
        EXPECT_EQ(call.days, c.days);
        EXPECT_EQ(call.text, c.text);
        EXPECT_EQ(call.when.has_value(), c.days > 0);
        EXPECT_EQ(call.write.address, 0x16Fu);
        EXPECT_EQ(call.write.opcode, 0x43);
        EXPECT_EQ(call.write.bytes, (Bytes{0, 0, c.written}));
        EXPECT_FALSE(call.write.replyDecides);
    }
}

TEST(PeriodicCallRules, GenerationByTypeKey) {
    EXPECT_EQ(PeriodicCallSchedule::GenerationOfTypeKey(0x10C), PanelGeneration::Old);
    EXPECT_EQ(PeriodicCallSchedule::GenerationOfTypeKey(0x10F), PanelGeneration::Old);
    for (int key : {0, 0x10D, 0x10E, 0x110, 0x20C, 0x0C})
        EXPECT_EQ(PeriodicCallSchedule::GenerationOfTypeKey(key), PanelGeneration::New) << key;
}

// New panels: days 0 programs no call (first 0), days 1 always gives
// first 1, and a setting beyond one byte is clamped, not wrapped.
TEST_F(ScheduleTest, NewPanelsDaysAndFirstCall) {
    struct Case {
        int setting;
        int days;
        int current_hour;
        int slot_hour;
        int first;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, 15, 2, 0, ""},
        {1, 1, 0, 0, 1, "2012-7-3 0:0"},
        {1, 1, 0, 23, 1, "2012-7-3 23:0"},
        {1, 1, 23, 0, 1, "2012-7-3 0:0"},
        {1, 1, 23, 23, 1, "2012-7-3 23:0"},
        {2, 2, 23, 0, 1, "2012-7-4 0:0"},
        {2, 2, 0, 23, 2, "2012-7-4 23:0"},
        {14, 14, 15, 2, 13, "2012-7-16 2:0"},
        {14, 14, 2, 15, 14, "2012-7-16 15:0"},
        {255, 255, 12, 12, 255, "2013-3-14 12:0"},
        {300, 255, 12, 12, 255, "2013-3-14 12:0"},
        {-5, 0, 12, 12, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        SCOPED_TRACE(c.current_hour);
        At(2012, 7, 2, c.current_hour, 0);
        PeriodicCallSchedule fresh([this] { return now; }, [&] { return SlotAt(c.slot_hour, 0); });
        PeriodicCallSettings settings;
        settings.intervalNewDays = c.setting;
        const NextPeriodicCall call = fresh.PlanNextCall(PanelGeneration::New, settings);
        EXPECT_EQ(call.days, c.days);
        EXPECT_EQ(call.text, c.text);
        EXPECT_EQ(call.write.bytes,
                  (Bytes{static_cast<std::uint8_t>(c.slot_hour), 0, static_cast<std::uint8_t>(c.days),
                         static_cast<std::uint8_t>(c.first)}));
    }
}

// Days are added on the calendar: across a change of summer time the hour
// stays, and months, leap days and years roll over as dates do.
TEST_F(ScheduleTest, DaysAreAddedByTheCalendar) {
    struct Case {
        LocalDateTime today;
        int days;
        const char* text;
    };
    const Case cases[] = {
        {{2026, 3, 20, 15, 0, 0}, 14, "2026-4-3 2:30"},    // summer time begins on the way
        {{2026, 10, 20, 15, 0, 0}, 14, "2026-11-3 2:30"},  // and ends
        {{2012, 12, 25, 23, 59, 0}, 14, "2013-1-8 2:30"},
        {{2012, 2, 20, 8, 0, 0}, 14, "2012-3-5 2:30"},
        {{2013, 2, 20, 8, 0, 0}, 14, "2013-3-6 2:30"},
        {{2012, 1, 31, 8, 0, 0}, 30, "2012-3-1 2:30"},
    };
    for (const Case& c : cases) {
        const LocalDateTime next = PeriodicCallSchedule::NextCallTime(c.today, 2, 30, c.days);
        EXPECT_EQ(PeriodicCallSchedule::NextCallText(next), c.text);
    }
}

// The right-hand picker's 17:00 is the start and the left-hand 08:00 the
// end: slots 102 to 143 and 0 to 48 are blocked, and calls fall between
// 08:10 and 16:50.
TEST_F(ScheduleTest, WorkingHoursAcrossMidnightAreBlocked) {
    schedule.ResetDailySlots(17 * 60, 8 * 60);
    EXPECT_EQ(schedule.TakenSlots(), 42 + 49);
    for (int slot = 0; slot < PeriodicCallSchedule::kSlots; ++slot)
        EXPECT_EQ(schedule.IsSlotTaken(slot), slot <= 48 || slot >= 102) << slot;
    const int free = PeriodicCallSchedule::kSlots - schedule.TakenSlots();
    Random({0, static_cast<std::uint32_t>(free - 2), 1000});
    const auto first = schedule.PickCallSlot();
    EXPECT_EQ(first.hour * 60 + first.minute, 8 * 60 + 10);
    // The free slots are counted again after each pick.
    const auto last = schedule.PickCallSlot();
    EXPECT_EQ(last.hour * 60 + last.minute, 16 * 60 + 50);
    EXPECT_EQ(schedule.TakenSlots(), 93);
}

// Working hours within the day block start to end, both included.
TEST_F(ScheduleTest, WorkingHoursWithinTheDayAreBlocked) {
    schedule.ResetDailySlots(8 * 60, 17 * 60 + 5);
    EXPECT_EQ(schedule.TakenSlots(), 102 - 48 + 1);
    EXPECT_FALSE(schedule.IsSlotTaken(47));
    EXPECT_TRUE(schedule.IsSlotTaken(48));
    EXPECT_TRUE(schedule.IsSlotTaken(102));
    EXPECT_FALSE(schedule.IsSlotTaken(103));
}

// Start and end in one slot without being equal block the whole day: a
// call then gets a random hour and a random multiple of ten minutes, and
// takes nothing. Equal start and end block nothing.
TEST_F(ScheduleTest, StartAndEndInOneSlotBlockAllAndEqualBlockNothing) {
    schedule.ResetDailySlots(600, 605);
    EXPECT_EQ(schedule.TakenSlots(), 144);
    EXPECT_EQ(schedule.TakenPercent(), 100);
    Random({24 * 7 + 5, 6 * 9 + 4});
    const auto slot = schedule.PickCallSlot();
    EXPECT_EQ(slot.hour, 5);
    EXPECT_EQ(slot.minute, 40);
    EXPECT_EQ(schedule.TakenSlots(), 144);

    At(2012, 7, 3, 9, 0);
    schedule.ResetDailySlots(605, 605);
    EXPECT_EQ(schedule.TakenSlots(), 0);
}

// Two calls of one day never share a slot while one is free; the share of
// taken slots is what the status colours by.
TEST_F(ScheduleTest, CallsOfOneDayTakeDifferentSlotsUntilNoneIsFree) {
    schedule.ResetDailySlots(0, 0);
    Random({0});
    for (int i = 0; i < PeriodicCallSchedule::kSlots; ++i) {
        const auto slot = schedule.PickCallSlot();
        EXPECT_EQ(slot.hour * 60 + slot.minute, i * 10);
        if (i + 1 == 108) {
            EXPECT_EQ(schedule.TakenPercent(), 75);
        }
    }
    EXPECT_EQ(schedule.TakenSlots(), 144);
    // Full: the fallback time, nothing more taken.
    const auto extra = schedule.PickCallSlot();
    EXPECT_EQ(extra.hour, 0);
    EXPECT_EQ(extra.minute, 0);
    EXPECT_EQ(schedule.TakenSlots(), 144);
}

// The day's schedule starts afresh on a new date: just after midnight, and
// on the same day of the next month (not only when the day number changes).
// The same date keeps it, and so does a clock that cannot be read.
TEST_F(ScheduleTest, ANewDateStartsANewSchedule) {
    At(2012, 7, 2, 23, 59);
    schedule.ResetDailySlots(0, 0);
    schedule.PickCallSlot();
    EXPECT_EQ(schedule.TakenSlots(), 1);

    At(2012, 7, 2, 23, 59);
    schedule.ResetDailySlots(0, 0);
    EXPECT_EQ(schedule.TakenSlots(), 1);

    now.reset();
    schedule.ResetDailySlots(0, 0);
    EXPECT_EQ(schedule.TakenSlots(), 1);

    At(2012, 7, 3, 0, 1);
    schedule.ResetDailySlots(0, 0);
    EXPECT_EQ(schedule.TakenSlots(), 0);
    schedule.PickCallSlot();

    At(2012, 8, 3, 10, 0);
    schedule.ResetDailySlots(0, 0);
    EXPECT_EQ(schedule.TakenSlots(), 0);
}

// The same slot is not offered twice to two calls of a day through the
// whole planning step.
TEST_F(ScheduleTest, PlanningTwiceTakesTwoSlots) {
    Random({0});
    const auto first = schedule.PlanNextCall(PanelGeneration::New, PeriodicCallSettings{});
    const auto second = schedule.PlanNextCall(PanelGeneration::New, PeriodicCallSettings{});
    EXPECT_EQ(first.text, "2012-7-16 0:0");
    EXPECT_EQ(second.text, "2012-7-16 0:10");
}

TEST(PeriodicCallRules, SlotOfMinutes) {
    const std::pair<int, int> cases[] = {{0, 0},     {9, 0},      {10, 1},    {59, 5},    {60, 6},
                                         {150, 15}, {1430, 143}, {1439, 143}, {-20, 0},  {5000, 143}};
    for (const auto& [minutes, slot] : cases) EXPECT_EQ(PeriodicCallSchedule::SlotOfMinutes(minutes), slot) << minutes;
}

TEST(PeriodicCallRules, NextCallTextReadsBack) {
    EXPECT_EQ(PeriodicCallSchedule::ParseNextCallText("2012-7-16 2:30"), (LocalDateTime{2012, 7, 16, 2, 30, 0}));
    EXPECT_EQ(PeriodicCallSchedule::ParseNextCallText("2013-12-31 23:50"), (LocalDateTime{2013, 12, 31, 23, 50, 0}));
    for (const char* bad : {"", "2012-7-16", "2012-7-16 2:30 ", "2012-13-1 0:0", "2013-2-29 0:0", "2012-7-16 24:0",
                            "2012-7-16 2:60", "2012-7--1 2:30", "x012-7-16 2:30", "2012/7/16 2:30", "2012-7-16 +2:30"})
        EXPECT_FALSE(PeriodicCallSchedule::ParseNextCallText(bad).has_value()) << bad;
}

TEST(PeriodicCallRules, SettingNumbers) {
    const std::pair<const char*, int> cases[] = {{"5", 5},  {" 14", 14}, {"-1", -1},  {"30 days", 30},
                                                 {"", 0},   {"abc", 0},  {"+7", 7},   {"99999999999", 2147483647}};
    for (const auto& [text, number] : cases) EXPECT_EQ(PeriodicCallSchedule::SettingNumber(text), number) << text;
}

TEST(PeriodicCallRules, ClockSeededRandomGivesNumbers) {
    auto random = PeriodicCallSchedule::ClockSeededRandom();
    auto copy = random;
    // Copies share one generator, so they do not repeat each other.
    EXPECT_NE(random(), copy());
}

}  // namespace
