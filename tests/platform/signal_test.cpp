/*
 * Checks how long a subscription lives. connect hands back a Connection, and the callback stays
 * subscribed until that object is destroyed or disconnected, or the signal itself goes. Callbacks
 * write to captured locals, which show afterwards which emissions reached which subscriber.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/signal.h"

TEST(Signal, EverySubscriberIsCalledUntilItsConnectionDies) {
    platform::Signal<int> changed;
    std::string seen;
    auto first = changed.connect([&](int value) { seen += "a" + std::to_string(value); });
    {
        auto second = changed.connect([&](int value) { seen += "b" + std::to_string(value); });
        changed.notify(1);
    }
    changed.notify(2);
    first.disconnect();
    changed.notify(3);
    // The first notify reaches both (a1b1), the second only the one still in scope (a2), and the
    // third nobody.
    EXPECT_EQ(seen, "a1b1a2");
    EXPECT_EQ(changed.subscriberCount(), 0u);
}

TEST(Signal, SubscribersMayDisconnectThemselvesAndOthersWhileItEmits) {
    platform::Signal<> changed;
    int first_calls = 0;
    int second_calls = 0;
    platform::Connection second;
    platform::Connection first = changed.connect([&] {
        ++first_calls;
        first.disconnect();
        second.disconnect();  // not called in this emission any more
    });
    second = changed.connect([&] { ++second_calls; });
    changed.notify();
    changed.notify();
    EXPECT_EQ(first_calls, 1);
    EXPECT_EQ(second_calls, 0);
}

TEST(Signal, AConnectionOutlivingItsSignalIsHarmless) {
    platform::Connection connection;
    {
        auto changed = std::make_unique<platform::Signal<>>();
        connection = changed->connect([] {});
        EXPECT_TRUE(connection.connected());
    }
    EXPECT_FALSE(connection.connected());
    connection.disconnect();
}

TEST(Signal, AMovedConnectionKeepsTheSubscription) {
    platform::Signal<> changed;
    int calls = 0;
    platform::Connection moved;
    {
        auto connection = changed.connect([&] { ++calls; });
        moved = std::move(connection);
    }
    // The moved-from connection is already destroyed here; had it still owned the subscription,
    // calls would stay 0.
    changed.notify();
    EXPECT_EQ(calls, 1);
}
