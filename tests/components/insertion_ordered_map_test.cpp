#include "components/socket/insertion_ordered_map.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Map = QorvSocket::InsertionOrderedMap<int, std::string>;

// find() remembers the entry it found last, and the index points into the
// entries: an erase, a clear, a copy or a move must never leave either
// answering with an entry that is gone or not its own.
TEST(InsertionOrderedMap, RememberedEntryNeverOutlivesItsEntry) {
    Map map;
    ASSERT_TRUE(map.insert(1, "one"));
    ASSERT_TRUE(map.insert(2, "two"));
    ASSERT_NE(map.find(1), nullptr);
    EXPECT_EQ(*map.find(1), "one");

    map.erase(1);
    EXPECT_EQ(map.find(1), nullptr);
    ASSERT_TRUE(map.insert(1, "again"));
    EXPECT_EQ(*map.find(1), "again");

    Map copy = map;
    *copy.find(1) = "changed in the copy";
    EXPECT_EQ(*map.find(1), "again");
    map = copy;
    EXPECT_EQ(*map.find(1), "changed in the copy");
    *map.find(1) = "mine";
    EXPECT_EQ(*copy.find(1), "changed in the copy");

    Map moved = std::move(copy);
    EXPECT_EQ(*moved.find(1), "changed in the copy");
    EXPECT_EQ(copy.find(1), nullptr);  // NOLINT: a moved-from map is empty
    EXPECT_EQ(copy.size(), 0u);

    map.clear();
    EXPECT_EQ(map.find(1), nullptr);
    EXPECT_EQ(map.find(2), nullptr);
    EXPECT_FALSE(map.contains(1));
}

}  // namespace
