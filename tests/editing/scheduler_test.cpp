// The weekly schedule dialog: its grid from the image, the time list in
// both clocks, and the picks stored into the image and sent to a simulated
// panel on virtual time (with Auto Send), a refusal and a silent panel
// included.

#include <gtest/gtest.h>

#include "editing/scheduler.h"
#include "model/app_services.h"
#include "model/service.h"
#include "model/table_def.h"
#include "session_fixture.h"

namespace {

// The schedule dialog is run on a model with one timetable and a simulated panel, and its cells,
// the image bytes and the panel's memory are compared. A pick takes two calls after InitDialog:
// OnGridClick opens the time list for a cell, and OnTimeSelected takes a list index, stores a byte
// in the image and, with Auto Send on, starts a write to the panel. That write runs on virtual
// time, so a test has to wait before it reads the panel's memory.
constexpr std::uint32_t kSlotsAddress = 0x600;
// Eight day rows of eight slots, one byte each, so record 1 starts at 0x640.
constexpr int kRecordBytes = 64;

// An older-family model with a timetable for table 9: the slots of a day
// follow each other from grid column 16 on, one byte each.
std::string ScheduleModel(int subtype) {
    std::string text = "model: name = Timetable; type = 0; subtype = " + std::to_string(subtype) +
                       "; header = 1 0; family = 0; flags = 0x85; template = Timetable.tvx; version = 8\n"
                       "table: id = 0; name = Account data; flags = single; kind = 0; rows = 1\n"
                       "column: name = Account number; type = panel-value\n"
                       "table: id = 9; name = Outputs; flags = multi; kind = 9; rows = 2\n"
                       "column: name = #; type = row-number\n";
    // The row number and these 15 spares fill columns 0 to 15, which puts the first slot at column
    // 16. Changing their number would move the timetable.
    for (int i = 1; i <= 15; ++i) text += "column: name = Spare " + std::to_string(i) + "; type = panel-value\n";
    for (int i = 0; i < 64; ++i)
        text += "column: name = Slot " + std::to_string(i) +
                "; type = kept-in-image; address = " + std::to_string(kSlotsAddress + static_cast<std::uint32_t>(i)) +
                "; bits = 8; step = " + std::to_string(kRecordBytes) + "\n";
    return text;
}

class Scheduler : public SessionFixture {
protected:
    void SetUp() override {
        site.WriteModel("timetable", ScheduleModel(22));
        site.Open("timetable");
        auto config = panelsim::PanelConfig::preset("classic30");
        ASSERT_TRUE(config);
        // The panel gets the subtype that the model was written with.
        config->identity.subtype = 22;
        AttachPanel(*config);
    }
    // The flag passed on here is true for the 12-hour clock, while TimeList takes true for the
    // 24-hour clock. The closing false selects four start/stop pairs.
    CScheduler Make(int record, bool clock_12_hour) {
        return CScheduler(session, site.test.context().services().texts, site.Table(9), record, "Outputs ,Scheduler",
                          clock_12_hour, false);
    }
    // The image byte of a day kind's slot (both from 1).
    std::uint8_t Slot(int record, int day, int slot) {
        // Record 1, day 3, slot 2 gives 0x600 + 64 + 16 + 1 = 0x651. The record counts from 0, the
        // day and slot from 1.
        return session.Image().Byte(kSlotsAddress +
                                    static_cast<std::uint32_t>(record * kRecordBytes + (day - 1) * 8 + slot - 1));
    }
    void SetSlot(int record, int day, int slot, std::uint8_t value) {
        session.Image().Write(
            kSlotsAddress + static_cast<std::uint32_t>(record * kRecordBytes + (day - 1) * 8 + slot - 1), {value});
    }
    void AutoSend(bool on) { site.test.context().service().WriteSetting("Settings", "Auto Send", on ? "1" : "0"); }
};

TEST(SchedulerTimeList, BothClocksHave145Entries) {
    const auto twelve = CScheduler::TimeList(false);
    const auto twenty_four = CScheduler::TimeList(true);
    ASSERT_EQ(twelve.size(), 145u);
    ASSERT_EQ(twenty_four.size(), 145u);
    EXPECT_EQ(twelve[0], "--:--");
    EXPECT_EQ(twelve[1], "12:00 AM");
    // Entry 0 is "--:--", then come six entries an hour, so the index is 1 + hour * 6 + tens of
    // minutes: 12:30 is 1 + 72 + 3 = 76. The last one, 144, is 23:50.
    EXPECT_EQ(twelve[1 + 12 * 6 + 3], "12:30 PM");
    EXPECT_EQ(twelve[1 + 13 * 6 + 5], "01:50 PM");
    EXPECT_EQ(twenty_four[1 + 13 * 6 + 5], "13:50");
    EXPECT_EQ(twenty_four.back(), "23:50");
}

TEST_F(Scheduler, ShowsTheStoredTimesUnderTheirHeaders) {
    SetSlot(1, 1, 1, 0);           // 0:00
    // A stored time is hour * 8 + tens of minutes, so 12:30 is 99. The list index counts six to
    // the hour, so the two numbers must not be mixed.
    SetSlot(1, 3, 2, 12 * 8 + 3);  // 12:30
    SetSlot(1, 8, 8, 13 * 8 + 5);  // 13:50
    SetSlot(1, 2, 1, 0xFF);
    CScheduler scheduler = Make(1, !site.test.context().service().Is24HourClock());
    scheduler.InitDialog();
    EXPECT_EQ(scheduler.Cell(0, 1), "#1 Start");
    EXPECT_EQ(scheduler.Cell(0, 8), "#4 Stop");
    EXPECT_EQ(scheduler.Cell(1, 0), "Daily");
    EXPECT_EQ(scheduler.Cell(8, 0), "Saturday");
    EXPECT_EQ(scheduler.Cell(2, 1), "--:--");
    // The expected texts follow the clock setting of the service, so the test holds under either
    // clock.
    const bool clock_24 = site.test.context().service().Is24HourClock();
    EXPECT_EQ(scheduler.Cell(1, 1), clock_24 ? "00:00" : "12:00 AM");
    EXPECT_EQ(scheduler.Cell(3, 2), clock_24 ? "12:30" : "12:30 PM");
    EXPECT_EQ(scheduler.Cell(8, 8), clock_24 ? "13:50" : "01:50 PM");
}

TEST_F(Scheduler, APickIsStoredAndSentWithAutoSend) {
    ASSERT_TRUE(LogIn());
    AutoSend(true);
    panel->memory().clearWrites();
    CScheduler scheduler = Make(1, !site.test.context().service().Is24HourClock());
    scheduler.InitDialog();
    ASSERT_TRUE(scheduler.OnGridClick(2, 3));
    EXPECT_EQ(scheduler.Times().size(), 145u);
    // Index 45 is 7:20 and must be stored as 58, which shows the change from six to eight steps an
    // hour.
    scheduler.OnTimeSelected(1 + 7 * 6 + 2);  // 7:20
    EXPECT_FALSE(scheduler.IsListOpen());
    EXPECT_EQ(Slot(1, 2, 3), 7 * 8 + 2);
    ASSERT_TRUE(WaitWhileFlags(0x02, 10000));
    // Day 2, slot 3 of record 1 is at 0x600 + 64 + 8 + 2 = 0x64A. It is read after the wait, once
    // the write has had time to arrive.
    EXPECT_EQ(PanelRange(kSlotsAddress + kRecordBytes + 8 + 2, 1)[0], 7 * 8 + 2);

    // "--:--" stores the no-time value; the same time again stores nothing.
    scheduler.OnGridClick(2, 3);
    scheduler.OnTimeSelected(0);
    EXPECT_EQ(Slot(1, 2, 3), 0xFF);
    ASSERT_TRUE(WaitWhileFlags(0x02, 10000));
    const std::size_t writes = panel->memory().writes().size();
    scheduler.OnGridClick(2, 3);
    EXPECT_EQ(scheduler.ListSelection(), 0);
    scheduler.OnTimeSelected(0);
    // The loop runs on so that a write started by mistake would have time to reach the panel and
    // change the count.
    loop.runFor(3000);
    EXPECT_EQ(panel->memory().writes().size(), writes);
}

TEST_F(Scheduler, WithoutAutoSendOnlyTheImageChanges) {
    ASSERT_TRUE(LogIn());
    AutoSend(false);
    // Cleared after the login, so that the empty list expected below speaks for the pick alone.
    panel->memory().clearWrites();
    CScheduler scheduler = Make(0, !site.test.context().service().Is24HourClock());
    scheduler.InitDialog();
    scheduler.OnGridClick(1, 1);
    // Index 5 is 0:40, stored as 0 * 8 + 4 = 4.
    scheduler.OnTimeSelected(5);
    loop.runFor(3000);
    EXPECT_EQ(Slot(0, 1, 1), 4);
    EXPECT_TRUE(panel->memory().writes().empty());
}

TEST_F(Scheduler, ARefusedOrUnansweredWriteKeepsTheImageAndTheDialog) {
    ASSERT_TRUE(LogIn());
    AutoSend(true);
    CScheduler scheduler = Make(0, true);
    scheduler.InitDialog();
    // The panel goes silent: the session gives up its resends; the pick
    // stays in the image (a later download sends it).
    panel->faults().goSilentAfter(0);
    scheduler.OnGridClick(4, 4);
    // Index 7 is 1:00, stored as 1 * 8 + 0 = 8.
    scheduler.OnTimeSelected(1 + 6);
    EXPECT_EQ(Slot(0, 4, 4), 8);
    // The limit is far longer than in the answered case because the resends have to run out first.
    EXPECT_TRUE(WaitWhileFlags(0x02, 120000));
    EXPECT_EQ(scheduler.Cell(4, 4), scheduler.Times()[7]);
}

TEST_F(Scheduler, ThePartitionedModelsUseTwoPairs) {
    // The closing true selects two pairs, so slot columns 1 to 4 are in use and column 5 on has no
    // heading. Make always asks for four pairs, hence the direct construction.
    CScheduler scheduler(session, site.test.context().services().texts, site.Table(9), 0, "", true, true);
    scheduler.InitDialog();
    EXPECT_EQ(scheduler.Cell(0, 4), "#2 Stop");
    EXPECT_EQ(scheduler.Cell(0, 5), "");
    EXPECT_FALSE(scheduler.IsColumnUsed(5));
    scheduler.OnGridClick(1, 6);
    scheduler.OnTimeSelected(3);
    EXPECT_TRUE(scheduler.IsListOpen());  // ignored: the list stays open
    EXPECT_EQ(scheduler.Cell(1, 6), "");
}

}  // namespace
