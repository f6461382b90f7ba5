/*
 * Checks the simulated panel's calendar arithmetic, its memory with a running clock inside it, and
 * its event rings. The clock moves only when the virtual loop is advanced, so each expected time
 * is exact. A ring object takes the memory as an argument on each call and keeps its position in
 * those bytes.
 */
#include <gtest/gtest.h>

#include "panelsim/event_log.h"
#include "panelsim/panel_config.h"
#include "panelsim/panel_memory.h"
#include "platform/test/virtual_loop.h"

using namespace panelsim;
using platform::Bytes;

// Seconds count from the start of 2000. One second after the last of 2025 is the first of 2026,
// and a day after 28 February 2028 is the 29th. Parsing wants both date and time, and a day that
// exists.
TEST(CivilTime, ConvertsAcrossMonthsLeapDaysAndYears) {
    const CivilTime t{2025, 12, 31, 23, 59, 59};
    EXPECT_EQ(CivilTime::fromSeconds(t.toSeconds() + 1), (CivilTime{2026, 1, 1, 0, 0, 0}));
    const CivilTime leap{2028, 2, 28, 12, 0, 0};
    EXPECT_EQ(CivilTime::fromSeconds(leap.toSeconds() + 86400), (CivilTime{2028, 2, 29, 12, 0, 0}));
    EXPECT_EQ(CivilTime::fromSeconds(0), (CivilTime{2000, 1, 1, 0, 0, 0}));
    EXPECT_FALSE((CivilTime{2027, 2, 29, 0, 0, 0}).isValid());
    EXPECT_FALSE((CivilTime{2026, 13, 1, 0, 0, 0}).isValid());
    EXPECT_FALSE((CivilTime{2026, 1, 1, 24, 0, 0}).isValid());
    EXPECT_EQ(CivilTime::parse("2025-12-24 09:15:30"), (CivilTime{2025, 12, 24, 9, 15, 30}));
    EXPECT_FALSE(CivilTime::parse("2025-12-24"));
    EXPECT_FALSE(CivilTime::parse("2025-02-30 00:00:00"));
}

// The first six bytes are second, minute, hour, day, month and year within the century. Advancing
// 61.5 seconds from 09:15:30 shows 09:16:31, as the half second has no byte.
TEST(PanelMemoryClock, TheClockBlockAdvancesWithTheLoopAndFollowsWrites) {
    platform::VirtualLoop loop;
    PanelMemory memory(loop, 0xFFFF, CivilTime{2025, 12, 24, 9, 15, 30});
    EXPECT_EQ(memory.read(kClockAddress, 8), (Bytes{30, 15, 9, 24, 12, 25, 0x03, 0}));
    loop.advance(61'500);
    EXPECT_EQ(memory.read(kClockAddress, 6), (Bytes{31, 16, 9, 24, 12, 25}));

    // The program sets the clock with a 6-byte write: the clock runs on from it.
    ASSERT_TRUE(memory.write(0x46, kClockAddress, Bytes{0, 30, 14, 3, 3, 26}));
    loop.advance(5'000);
    EXPECT_EQ(memory.clock().now(), (CivilTime{2026, 3, 3, 14, 30, 5}));
    EXPECT_EQ(memory.read(kClockAddress, 6), (Bytes{5, 30, 14, 3, 3, 26}));

    // A write that leaves no valid time stops the clock; the bytes stay as written.
    ASSERT_TRUE(memory.write(0x41, kClockAddress + 4, Bytes{13}));
    EXPECT_FALSE(memory.clock().running());
    loop.advance(5'000);
    EXPECT_EQ(memory.read(kClockAddress, 6), (Bytes{5, 30, 14, 3, 13, 26}));
    // Only the month is mended. The clock starts again from the bytes as they stand, so it still
    // reads second 5 and the five stopped seconds are not made up.
    ASSERT_TRUE(memory.write(0x41, kClockAddress + 4, Bytes{4}));
    EXPECT_TRUE(memory.clock().running());
    EXPECT_EQ(memory.clock().now(), (CivilTime{2026, 4, 3, 14, 30, 5}));
}

// A masked write changes only the bits of its mask: 0xF0 with value 0x05 and mask 0x0F gives 0xF5.
// A write that would cross the end is refused whole, and reading past the end gives zeros. The
// record holds two writes, because neither the poke nor the refused ones are entered.
TEST(PanelMemory, WritesAreRecordedAndStayInsideTheMemory) {
    platform::VirtualLoop loop;
    PanelMemory memory(loop, 0x1000, CivilTime{});
    EXPECT_TRUE(memory.write(0x43, 0x200, Bytes{1, 2, 3}));
    memory.poke(0x300, Bytes{0xF0});
    EXPECT_TRUE(memory.writeMasked(0x31, 0x300, 0x05, 0x0F));
    EXPECT_EQ(memory.read(0x300, 1), Bytes{0xF5});
    EXPECT_FALSE(memory.write(0x48, 0xFFC, Bytes(8, 1)));  // would run past the end
    EXPECT_FALSE(memory.writeMasked(0x31, 0x1000, 1, 1));
    EXPECT_EQ(memory.read(0xFFE, 4), (Bytes{0, 0, 0, 0}));
    ASSERT_EQ(memory.writes().size(), 2u);
    EXPECT_EQ(memory.writes()[0].address, 0x200u);
    EXPECT_EQ(memory.writes()[0].bytes, (Bytes{1, 2, 3}));
    EXPECT_EQ(memory.writes()[1].mask, 0x0F);
}

// Each ring size keeps its position differently. The 100-record ring uses one byte below its base,
// and the 250-record ring adds a wrapped mark below that. The 1000-record ring has a mark at
// 0x8005 and a two-byte position, low byte first, so 300 is stored as 44 and 1.
TEST(EventLog, RingsKeepTheirPositionBelowTheRecords) {
    std::vector<std::uint8_t> memory(0x20000, 0);
    EventRecord record{7, 'k', 0, CivilTime{2026, 3, 3, 14, 5, 0}};

    EventLog hundred(EventLogLayout{});
    ASSERT_TRUE(hundred.append(memory, record));
    EXPECT_EQ(Bytes(memory.begin() + 0x4E0, memory.begin() + 0x4E8), (Bytes{0, 5, 14, 3, 3, 26, 7, 'k'}));
    EXPECT_EQ(memory[0x4DF], 1);
    for (int i = 1; i < 130; ++i) hundred.append(memory, record);
    // 130 records in a ring of 100: wrapped, the next slot is 30.
    EXPECT_EQ(memory[0x4DF], 130);
    EXPECT_TRUE(hundred.wrapped(memory));
    EXPECT_EQ(hundred.count(memory), 100);
    EXPECT_EQ(hundred.nextSlot(memory), 30);

    const EventLogLayout two_fifty = EventLogLayout::forModelFlags(0x20, 0x8100);
    EXPECT_EQ(two_fifty.capacity, 250);
    EventLog ring250(two_fifty);
    for (int i = 0; i < 17; ++i) ring250.append(memory, record);
    EXPECT_EQ(memory[0x80FE], 0);
    EXPECT_EQ(memory[0x80FF], 17);

    const EventLogLayout thousand = EventLogLayout::forModelFlags(0x40);
    EXPECT_EQ(thousand.base, 0x8008u);
    EventLog ring1000(thousand);
    for (int i = 0; i < 300; ++i) ring1000.append(memory, record);
    EXPECT_EQ(memory[0x8005], 0);
    EXPECT_EQ(memory[0x8006] + memory[0x8007] * 256, 300);
    EXPECT_EQ(EventLogLayout::forModelFlags(0x2000).base, 0x14808u);

    // A ring beyond the memory, or of an unknown size, is refused.
    EXPECT_FALSE(EventLog(EventLogLayout::forModelFlags(0x2000)).append(std::span(memory).first(0xFFFF), record));
    EXPECT_FALSE(EventLog(EventLogLayout{7, 0x4E0}).append(memory, record));
}
