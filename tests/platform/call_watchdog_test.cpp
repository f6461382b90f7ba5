// The watchdog of driver calls: a step runs only while the call it was
// armed for is under way, in order, and finish() tells whether one did.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "platform/odbc/call_watchdog.h"

using namespace std::chrono_literals;

namespace {

struct Steps {
    std::atomic<bool> inCall{false};
    std::atomic<int> interrupts{0};
    std::atomic<int> cuts{0};
    std::atomic<int> outsideACall{0};
    odbc::CallWatchdog watchdog{[this] { note(interrupts); }, [this] { note(cuts); }};

    void note(std::atomic<int>& count) {
        if (!inCall) ++outsideACall;
        ++count;
    }
    // One call of the given length under the watchdog; whether a step acted on it.
    bool call(std::chrono::milliseconds length, std::chrono::milliseconds interrupt_after,
              std::chrono::milliseconds cut_after) {
        inCall = true;
        watchdog.start(odbc::CallWatchdog::now_ns(), interrupt_after, cut_after);
        std::this_thread::sleep_for(length);
        const bool acted = watchdog.finish();
        inCall = false;  // no step may run from here on
        return acted;
    }
};

}  // namespace

TEST(CallWatchdog, AQuickCallMeetsNoStep) {
    Steps steps;
    for (int i = 0; i < 1000; ++i) EXPECT_FALSE(steps.call(0ms, 60000ms, 62000ms));
    EXPECT_EQ(steps.interrupts, 0);
    EXPECT_EQ(steps.cuts, 0);
}

TEST(CallWatchdog, ACallThatOutlivesItsTimeoutIsInterruptedThenCut) {
    Steps steps;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(steps.call(400ms, 50ms, 150ms));
    EXPECT_EQ(steps.interrupts, 1);
    EXPECT_EQ(steps.cuts, 1);
    EXPECT_EQ(steps.outsideACall, 0);
    // A quick call after it is left alone, also after a quiet spell.
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(steps.call(0ms, 50ms, 150ms));
    EXPECT_EQ(steps.interrupts, 1);
    // And the next slow one is caught again: the thread woke for it.
    EXPECT_TRUE(steps.call(150ms, 30ms, 5000ms));
    EXPECT_EQ(steps.interrupts, 2);
    EXPECT_EQ(steps.cuts, 1);
    EXPECT_GE(std::chrono::steady_clock::now() - started, 650ms);
}

// Nothing wakes the thread when a call starts with delays it knows: it
// looks again on its own, soon enough for a call that starts at any moment
// of its quiet spell.
TEST(CallWatchdog, ACallStartedDuringAQuietSpellIsCaughtWhileItRuns) {
    Steps steps;
    EXPECT_FALSE(steps.call(0ms, 40ms, 5000ms));
    for (int pause_ms : {0, 15, 55, 130}) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
        EXPECT_TRUE(steps.call(200ms, 40ms, 5000ms)) << "after a pause of " << pause_ms << " ms";
    }
    EXPECT_EQ(steps.interrupts, 4);
    EXPECT_EQ(steps.cuts, 0);
    EXPECT_EQ(steps.outsideACall, 0);
}

// Calls that end around their deadlines: a step either acts on the call
// while it runs (and finish() says so) or not at all.
TEST(CallWatchdog, NoStepRunsForACallThatHasEnded) {
    Steps steps;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> length_ms(0, 12);
    int acted = 0;
    for (int i = 0; i < 200; ++i) {
        const int before = steps.interrupts + steps.cuts;
        const bool said = steps.call(std::chrono::milliseconds(length_ms(random)), 5ms, 8ms);
        const bool did = steps.interrupts + steps.cuts > before;
        EXPECT_EQ(said, did) << "call " << i;
        acted += did ? 1 : 0;
    }
    EXPECT_EQ(steps.outsideACall, 0);
    EXPECT_GT(acted, 0);
}
