// Scheduler slots and the event-log decoder over hand-made images.

#include <gtest/gtest.h>
#include "model/service.h"

#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "panel/panel.h"
#include "site_fixture.h"

namespace {

// Table 11 with a scheduler (flag 0x4: base column 15, 8 slots a day).
std::string SchedulerModel() {
    std::string text =
        "model: name = Sched; type = 7; subtype = 9; template = Sched.tvx; flags = 0x5; version = 8\n"
        "table: id = 11; name = Schedule; flags = multi; kind = 11; rows = 2\n"
        "column: name = #; type = row-number\n";
    // The 15 columns before the slots are followed by 16 slot columns, enough for two days of
    // eight. Every column is one byte at 0x500 plus its number, and step 64 puts the second row's
    // bytes 64 further on.
    for (int c = 1; c <= 15 + 16; ++c)
        text += "column: name = S" + std::to_string(c) +
                "; type = kept-in-image; address = " + std::to_string(0x500 + c) + "; bits = 8; step = 64\n";
    return text;
}

// Works on both sides of a slot: reading a byte placed in the image, and writing a text and
// looking at the byte it left. The arguments after the table are row, day and slot, with the row
// counted from 0 and the day and slot from 1. The byte sits at 0x500 + 64 * row + 15 + 8 * (day -
// 1) + slot.
TEST(SchedulerCells, SlotBytesAndTheirTexts) {
    SiteFixture site;
    site.WriteModel("sched", SchedulerModel());
    site.Open("sched");
    CTableDef& table = site.Table(11);
    CPanel& panel = thePanel();
    const std::uint32_t day1_slot1 = 0x500 + 16;
    // A slot byte holds the hour times 8 plus the tens of minutes. 0x93 is 147 = 18 * 8 + 3, which
    // reads as 18:30.
    panel.Image().Write(day1_slot1, {0x93});
    // The text follows the clock style of the machine the test runs on, so the expected strings
    // are chosen at run time. The stored byte is the same in both styles.
    const bool is24 = site.test.context().service().Is24HourClock();
    EXPECT_EQ(panel.GetSchedulerCellText(&table, 0, 1, 1), is24 ? "18:30" : "06:30 PM");
    // The dashes stand for an unused slot and are stored as 0xFF. Day 2, slot 1 is column 15 + 8 +
    // 1 = 24.
    panel.SetSchedulerCell(&table, 0, 2, 1, "--:--");
    EXPECT_EQ(panel.Image().Byte(0x500 + 24), 0xFF);
    EXPECT_EQ(panel.GetSchedulerCellText(&table, 0, 2, 1), "--:--");
    // Only tens of minutes fit in the byte, so 07:45 becomes 7 * 8 + 4 = 60 and comes back as
    // 07:40. The address is the second row's 64 plus column 15 + 2 = 17.
    panel.SetSchedulerCell(&table, 1, 1, 2, is24 ? "07:45" : "07:45 AM");
    EXPECT_EQ(panel.Image().Byte(0x500 + 64 + 17), 7 * 8 + 4);
    EXPECT_EQ(panel.GetSchedulerCellText(&table, 1, 1, 2), is24 ? "07:40" : "07:40 AM");
    // A ninth slot would be the first slot of day 2 by plain arithmetic. It gives an empty text
    // instead, and so does a null table.
    EXPECT_EQ(panel.GetSchedulerCellText(&table, 0, 1, 9), "");
    EXPECT_EQ(panel.GetSchedulerCellText(nullptr, 0, 1, 1), "");
}

// An event log of the 250-record kind, located by its Time column.
std::string EventLogModel(const char* flags) {
    // The columns of each log table describe one 8-byte record. For table 7 the record starts at
    // 0x2000, with the time at byte 1, the date at byte 3, the source at byte 6 and the event code
    // at byte 7. Table 26 has the same shape from 0x4E0. Event code 65 is the letter 'A', which is
    // why the tests record 'A' for an alarm.
    return std::string("model: name = Log; type = 7; subtype = 8; template = Log.tvx; version = 8; flags = ") + flags +
           "\n"
           "table: id = 7; name = Events; flags = multi; kind = 7; rows = 250\n"
           "column: name = #; type = row-number\n"
           "column: name = Source; type = panel-value; kind = hex-display|byte-value; address = 0x2006; bits = 8; step "
           "= 8\n"
           "column: name = Name; type = panel-value\n"
           "column: name = Event; type = option-list; address = 0x2007; bits = 8; step = 8; options = @0|Alarm@65\n"
           "column: name = Date; type = date; address = 0x2003; bits = 24; step = 8\n"
           "column: name = Time; type = time; address = 0x2001; bits = 16; step = 8\n"
           "table: id = 6; name = Keyfobs; flags = multi; kind = 40; rows = 32\n"
           "column: name = #; type = row-number\n"
           "column: name = User Name; type = panel-value\n"
           "table: id = 26; name = Old events; flags = multi; kind = 7; rows = 100\n"
           "column: name = #; type = row-number\n"
           "column: name = Source; type = panel-value; kind = hex-display|byte-value; address = 0x4E6; bits = 8; step "
           "= 8\n"
           "column: name = Name; type = panel-value\n"
           "column: name = Event; type = option-list; address = 0x4E7; bits = 8; step = 8; options = @0|Alarm@65\n"
           "column: name = Date; type = date; address = 0x4E3; bits = 24; step = 8\n"
           "column: name = Time; type = time; address = 0x4E1; bits = 16; step = 8\n";
}

// A test opens a model with its flags, shows a table, puts records and the ring's position into
// the image, and then decodes. The shown table decides which ring is read, so Show has to come
// before Decode.
class EventLogDecoding : public ::testing::Test {
protected:
    void Open(const char* flags) {
        site.WriteModel("log", EventLogModel(flags));
        site.Open("log");
        site.views.grid = true;
    }
    void Show(int table_id) { site.Document().SelectTable(site.Document().GetTableIndexById(table_id)); }
    // Writes the 8 bytes of one record: second 0, minute 30, hour 12, day 2, month 3, year 26,
    // then source and code. It does not move the ring's position. The test writes that itself, so
    // it can claim records it never filled.
    void Record(std::uint32_t base, int slot, std::uint8_t source, std::uint8_t code) {
        CPanel& panel = thePanel();
        const std::uint32_t at = base + 8 * static_cast<std::uint32_t>(slot);
        const std::uint8_t bytes[8] = {0, 30, 12, 2, 3, 26, source, code};
        for (int i = 0; i < 8; ++i) panel.Image().Write(at + static_cast<std::uint32_t>(i), {bytes[i]});
    }
    // The tables are loaded from the image first, so that cells show the bytes just written. The
    // texts come back as one flat list of six per record, one for each column: the source of
    // record r is at 6 * r + 1 and its event at 6 * r + 3.
    int Decode(std::vector<std::string>& texts) {
        thePanel().LoadTablesFromImage();
        return thePanel().DecodeEventLog(texts);
    }
    SiteFixture site;
};

// The position lies in the byte just below the first record, at 0x1FFF, and the wrapped mark one
// byte lower, at 0x1FFE. Once wrapped, position 17 names both the next slot to write and the
// oldest record, so source 9 in slot 17 is decoded first.
TEST_F(EventLogDecoding, RingsByTheModelsFlags) {
    Open("0x20");
    Show(7);
    CPanel& panel = thePanel();
    std::vector<std::string> texts;
    // 250 records from the Time column's address - 1; not wrapped, 17 written.
    panel.Image().Write(0x2001 - 3, {0});
    panel.Image().Write(0x2001 - 2, {17});
    for (int i = 0; i < 17; ++i) Record(0x2000, i, 1, 'A');
    EXPECT_EQ(Decode(texts), 17);
    EXPECT_EQ(texts.size(), 17u * 6);
    EXPECT_EQ(texts[3], "Alarm");
    // Wrapped: all 250, the oldest at the next slot.
    panel.Image().Write(0x2001 - 3, {1});
    Record(0x2000, 17, 9, 'A');
    EXPECT_EQ(Decode(texts), 250);
    EXPECT_EQ(texts[1], "009");

    // The 100-record ring of table 26: a position above 99 means wrapped.
    Show(26);
    // This ring has a single position byte and no separate mark. 130 is above 99, so all 100
    // records count and the oldest is in slot 130 - 100 = 30. With 12 only the first 12 slots are
    // read.
    panel.Image().Write(0x4DF, {130});
    Record(0x4E0, 30, 5, 'A');
    EXPECT_EQ(Decode(texts), 100);
    EXPECT_EQ(texts[1], "005");
    panel.Image().Write(0x4DF, {12});
    EXPECT_EQ(Decode(texts), 12);
}

TEST_F(EventLogDecoding, TheThousandRingReadsAtMostAThousand) {
    Open("0x40");
    Show(7);
    thePanel().Image().Write(0x8005, {0});
    thePanel().Image().Write(0x8006, {0xE9});  // 1001
    thePanel().Image().Write(0x8007, {0x03});
    std::vector<std::string> texts;
    EXPECT_EQ(thePanel().DecodeEventLog(texts), 1000);
}

// The same two records are decoded under two protocol versions. From the older one the source is a
// plain three-digit number. Under version 3, source 70 becomes keyfob 6 and source 3 becomes zone
// 3. The code 'k' is not among the column's options, yet it has a text of its own.
TEST_F(EventLogDecoding, SourcesAndSpecialEventsByProtocol) {
    Open("0x20");
    Show(7);
    // Rows count from 0, so the name of keyfob 6 is in row 5 of the keyfob table.
    site.Table(6).SetValue(5, 1, "Anna");
    CPanel& panel = thePanel();
    panel.Image().Write(0x2001 - 2, {2});
    Record(0x2000, 0, 70, 'k');
    Record(0x2000, 1, 3, 'A');
    std::vector<std::string> texts;
    ASSERT_EQ(Decode(texts), 2);
    EXPECT_EQ(texts[1], "070");  // older panels: the table's own text
    EXPECT_EQ(texts[2], "");
    EXPECT_EQ(texts[3], "hot alert");
    site.test.context().app().panelProtocolVersion = 3;
    ASSERT_EQ(Decode(texts), 2);
    EXPECT_EQ(texts[1], "Keyfob6");
    EXPECT_EQ(texts[2], "Anna");
    EXPECT_EQ(texts[6 + 1], "Zone3");
    EXPECT_EQ(texts[6 + 3], "Alarm");
    // Without a Time column the shown table 7 gives nothing.
    Show(6);
    EXPECT_EQ(thePanel().DecodeEventLog(texts), 0);
}

// The arguments are the row, the time in seconds, the device kind and its number, and the text
// number. The expected device text keeps its trailing space.
TEST_F(EventLogDecoding, EnrollmentRecordsGoIntoTheHistoryTable) {
    site.WriteModel("hist",
                    "model: name = Hist; type = 7; subtype = 8; template = H.tvx; version = 8\n"
                    "table: id = 60; name = History; flags = multi; kind = 60; rows = 4\n"
                    "column: name = #; type = row-number\n"
                    "column: name = Device; type = panel-value\n"
                    "column: name = Empty; type = panel-value\n"
                    "column: name = Text; type = panel-value\n"
                    "column: name = Time; type = panel-value\n"
                    "column: name = Date; type = panel-value\n");
    site.Open("hist");
    thePanel().AddEventLogEntry(2, 1767323045, 5, 3, 17, 0);  // 2026-01-02 03:04:05 UTC
    EXPECT_EQ(site.Table(60).GetValue(2, 1), "keyfob-3 ");
    EXPECT_EQ(site.Table(60).GetValue(2, 3), "Descr 17");
    // Time and date in the panel's formats (a site without format cells:
    // 12-hour, month first), as the log's own date and time cells show
    // them, whatever clock the PC shows.
    EXPECT_EQ(site.Table(60).GetValue(2, 4), "03:04:05 AM");
    EXPECT_EQ(site.Table(60).GetValue(2, 5), "01-02-2026");
    // The table has rows 0 to 3. No expectation follows, because the call only has to return
    // without touching a row that is not there.
    thePanel().AddEventLogEntry(9, 0, 5, 3, 17, 0);  // no such row
}

}  // namespace
