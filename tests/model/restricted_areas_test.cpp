/*
 * Checks the set of address ranges that must not be used, both as a lookup and as stored data. An
 * area runs from its start up to but not including its end, and its flag can tie the block to the
 * panel's arming state, which is why some tests set the state through thePanel(). Add and Read
 * fill the same list but order it differently.
 */
#include <gtest/gtest.h>

#include "model/byte_stream.h"
#include "model/restricted_areas.h"
#include "panel/panel.h"
#include "support/test_context.h"

TEST(RestrictedAreas, EmptySetFreesEverything) {
    TestContext test;
    CRestrictedAreas areas;
    std::uint32_t address = 0xB24;
    EXPECT_TRUE(areas.IsAddressFree(address, true));
    EXPECT_TRUE(areas.IsRangeFree(0, 0xFFFF));
    EXPECT_EQ(areas.Get(0), nullptr);
}

TEST(RestrictedAreas, AnAreaBlocksItsAddressesAndTheReservedWord) {
    TestContext test;
    CRestrictedAreas areas;
    areas.Add(0x100, 0x200, 0);
    // 0xB25 lies outside the area yet is refused, while the empty set above leaves 0xB24 free.
    std::uint32_t address = 0xB25;
    EXPECT_FALSE(areas.IsAddressFree(address, false));
    address = 0x1FF;
    EXPECT_FALSE(areas.IsAddressFree(address, false));
    address = 0x200;
    EXPECT_TRUE(areas.IsAddressFree(address, false));
    address = 0x150;
    // With true, a blocked address is moved to the area's last one: 0x150 becomes 0x1FF, and one
    // step further is free.
    EXPECT_FALSE(areas.IsAddressFree(address, true));
    EXPECT_EQ(address, 0x1FFu);
    // A start inside the area is enough for refusal, even with a lower second argument.
    EXPECT_FALSE(areas.IsRangeFree(0x1F0, 0x1EF));
    EXPECT_TRUE(areas.IsRangeFree(0x200, 0x200));
    EXPECT_FALSE(areas.IsRangeFree(0xF0, 0x100));
}

TEST(RestrictedAreas, FlaggedAreaIsFreeOnlyWhileDisarmed) {
    TestContext test;
    CRestrictedAreas areas;
    areas.Add(0x300, 0x310, 1);
    std::uint32_t address = 0x305;
    EXPECT_TRUE(areas.IsAddressFree(address, false));
    // States 4 and 5 block the flagged area; state 0 frees it again.
    for (int armed : {4, 5}) {
        thePanel().SetPanelState(armed);
        EXPECT_FALSE(areas.IsAddressFree(address, false)) << armed;
    }
    thePanel().SetPanelState(0);
    EXPECT_TRUE(areas.IsAddressFree(address, false));
}

TEST(RestrictedAreas, AddKeepsAddressOrderReadKeepsFileOrder) {
    CRestrictedAreas areas;
    areas.Add(0x300, 0x400, 0);
    areas.Add(0x100, 0x180, 0);
    ASSERT_EQ(areas.Count(), 2);
    EXPECT_EQ(areas.Get(0)->GetStart(), 0x100u);
    EXPECT_EQ(areas.Get(1)->GetStart(), 0x300u);

    ByteWriter out;
    out.WriteU32(2);
    // Each area is three numbers: start, end, flag.
    for (std::uint32_t v : {0x300u, 0x400u, 0u, 0x100u, 0x180u, 1u}) out.WriteU32(v);
    ByteReader in(out.Bytes());
    EXPECT_TRUE(areas.Read(in));
    // Two and not four: Read replaces the areas added before.
    ASSERT_EQ(areas.Count(), 2);
    EXPECT_EQ(areas.Get(0)->GetStart(), 0x300u);
    EXPECT_EQ(areas.Get(1)->GetFlag(), 1u);
    // The highest end belongs to the first area here, so looking at the last one would give 0x180.
    EXPECT_EQ(areas.GetHighestEnd(), 0x400u);

    ByteWriter again;
    areas.Write(again);
    EXPECT_EQ(again.Bytes(), out.Bytes());
}

TEST(RestrictedAreas, StoredCountBeyondTheInputStopsAtItsEnd) {
    struct Case {
        std::uint32_t count;
        int kept;
        bool accepted;
    } cases[] = {{3, 1, true}, {CRestrictedAreasBase::kMaxAreas + 1, 0, false}, {0x7FFFFFFF, 0, false}};
    for (const auto& c : cases) {
        ByteWriter out;
        out.WriteU32(c.count);
        for (std::uint32_t v : {1u, 2u, 0u}) out.WriteU32(v);
        ByteReader in(out.Bytes());
        CRestrictedAreas areas;
        EXPECT_EQ(areas.Read(in), c.accepted) << c.count;
        EXPECT_EQ(areas.Count(), c.kept) << c.count;
        EXPECT_TRUE(in.Failed()) << c.count;
    }
}

TEST(RestrictedAreas, AnAreaEndingAtZeroNeverLiesBefore) {
    CRestrictedArea empty(0, 0, 0), later(5, 8, 0);
    // Comparing end with start, 0 against 5, would say "before"; an end of zero is the exception.
    // Otherwise touching is enough, as 8 against 8 shows.
    EXPECT_FALSE(empty.LiesBefore(later));
    EXPECT_TRUE(later.LiesBefore(CRestrictedArea(8, 9, 0)));
    EXPECT_FALSE(later.LiesBefore(CRestrictedArea(7, 9, 0)));
}
