#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "model/memory_image.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Change = std::pair<std::uint32_t, std::uint32_t>;

// A small image and the changes it announced.
struct WatchedImage {
    MemoryImage image{16};
    std::vector<Change> changes;
    platform::Connection watch =
        image.changed.connect([this](std::uint32_t first, std::uint32_t length) { changes.emplace_back(first, length); });
};

TEST(MemoryImage, WritesAndReadsStopAtTheEndOfTheImage) {
    struct Case {
        const char* what;
        std::uint32_t address;
        Bytes bytes;
        std::size_t written;
        Bytes image_tail;  // bytes 12..15 afterwards
    };
    const Case cases[] = {
        {"inside", 12, {1, 2}, 2, {1, 2, 0, 0}},
        {"up to the last byte", 12, {1, 2, 3, 4}, 4, {1, 2, 3, 4}},
        {"across the end", 14, {7, 8, 9}, 2, {0, 0, 7, 8}},
        {"beyond the end", 16, {5}, 0, {0, 0, 0, 0}},
        {"far beyond", 0xFFFFFFF0u, {5, 6}, 0, {0, 0, 0, 0}},
        {"nothing", 3, {}, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        WatchedImage w;
        EXPECT_EQ(w.image.Write(c.address, c.bytes), c.written) << c.what;
        EXPECT_EQ(w.image.Read(12, 4), c.image_tail) << c.what;
        EXPECT_EQ(w.image.Size(), 16u) << c.what;
        // A write that changed nothing announces nothing.
        EXPECT_EQ(w.changes.size(), c.written > 0 ? 1u : 0u) << c.what;
        if (c.written > 0) {
            EXPECT_EQ(w.changes.front(), Change(c.address, static_cast<std::uint32_t>(c.written))) << c.what;
        }
    }
    MemoryImage image(16);
    image.Write(15, {0xAB});
    EXPECT_EQ(image.Byte(15), 0xAB);
    EXPECT_EQ(image.Byte(16), 0);           // beyond: 0
    EXPECT_EQ(image.Read(14, 10), Bytes({0, 0xAB}));  // clipped
    EXPECT_TRUE(image.Read(16, 1).empty());
    EXPECT_EQ(image.Bytes().size(), 16u);
}

TEST(MemoryImage, FillAndLoadFromACopy) {
    WatchedImage w;
    EXPECT_EQ(w.image.Fill(10, 100, 0xEE), 6u);
    EXPECT_EQ(w.image.Read(8, 8), Bytes({0, 0, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
    EXPECT_EQ(w.image.Fill(16, 1, 1), 0u);
    ASSERT_EQ(w.changes.size(), 1u);
    EXPECT_EQ(w.changes[0], Change(10, 6));

    // A shorter stored copy leaves the tail as it was; a longer one is cut.
    w.image.CopyFrom(Bytes{1, 2, 3});
    EXPECT_EQ(w.image.Read(0, 4), Bytes({1, 2, 3, 0}));
    EXPECT_EQ(w.image.Byte(15), 0xEE);
    w.image.CopyFrom(Bytes(20, 9));
    EXPECT_EQ(w.image.Read(0, 16), Bytes(16, 9));
    ASSERT_EQ(w.changes.size(), 3u);
    EXPECT_EQ(w.changes[1], Change(0, 3));
    EXPECT_EQ(w.changes[2], Change(0, 16));
}

TEST(MemoryImage, OneAnnouncementPerWriteAndOnePerBatch) {
    WatchedImage w;
    for (std::uint32_t a = 0; a < 8; ++a) w.image.Write(a, {1});
    EXPECT_EQ(w.changes.size(), 8u);  // one per write, not per byte of it
    w.changes.clear();
    w.image.Write(0, Bytes(8, 2));
    EXPECT_EQ(w.changes, std::vector<Change>({{0, 8}}));

    w.changes.clear();
    {
        MemoryImage::ChangeBatch batch(w.image);
        w.image.Write(9, {1, 2});
        {
            MemoryImage::ChangeBatch inner(w.image);  // nested batches make one announcement
            w.image.Fill(4, 2, 7);
            w.image.Write(13, {3});
        }
        EXPECT_TRUE(w.changes.empty());
        w.image.Write(99, {3});  // beyond: no part of the range
    }
    // From the lowest to the highest changed address.
    EXPECT_EQ(w.changes, std::vector<Change>({{4, 10}}));
    EXPECT_EQ(w.image.Read(4, 10), Bytes({7, 7, 2, 2, 0, 1, 2, 0, 0, 3}));  // 8 never written

    w.changes.clear();
    { MemoryImage::ChangeBatch batch(w.image); }
    EXPECT_TRUE(w.changes.empty());  // a batch that wrote nothing is silent
    w.image.Write(2, {5});
    EXPECT_EQ(w.changes, std::vector<Change>({{2, 1}}));  // and the next write is its own again
}

}  // namespace
