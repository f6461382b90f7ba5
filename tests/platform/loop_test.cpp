/*
 * Drives the loops through timers, posted callbacks, descriptor watches and waits nested inside
 * callbacks. VirtualLoop keeps its own clock, so its tests can demand exact milliseconds and exact
 * orders of events. The PollLoop tests run in real time and therefore use loose bounds. Callbacks
 * run while a runUntil or runFor is in progress, and they may start, stop or wait on the same
 * loop.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/poll_loop.h"
#include "platform/test/virtual_loop.h"

using platform::VirtualLoop;

TEST(VirtualLoop, TimerFiresInsideNestedWaitInsideAnotherTimersCallback) {
    VirtualLoop loop;
    std::vector<std::string> events;
    int session_ticks = 0;
    bool answered = false;
    platform::TimerId session = loop.startTimer(1000, [&] {
        ++session_ticks;
        events.push_back("session tick " + std::to_string(loop.now()));
    });
    // Declared before it is assigned, so that the callback can capture it by reference and find
    // the real id when it fires.
    platform::TimerId request = 0;
    request = loop.startTimer(500, [&] {
        // startTimer repeats, so the timer stops itself before waiting. Left running, it would
        // fire again every 500 ms inside the nested wait and send further requests.
        loop.killTimer(request);
        events.push_back("request sent");
        // A sender waiting for its answer pumps the loop; the session tick
        // keeps running meanwhile, and the answer arrives from another timer.
        loop.singleShot(2600, [&] { answered = true; });
        bool got = loop.runUntil([&] { return answered; }, 10'000);
        events.push_back(got ? "answered" : "timed out");
    });
    const std::int64_t start = loop.now();
    loop.runUntil([&] { return answered; }, 60'000);
    // The request goes out at 500 and its answer comes 2600 later, at 3100. The session ticks at
    // 1000, 2000 and 3000 all fall inside the nested wait. Both waits test the same flag, and the
    // inner one returns first because it runs within the outer one.
    EXPECT_EQ(loop.now() - start, 3100);
    EXPECT_EQ(session_ticks, 3);
    std::vector<std::string> expected = {
        "request sent",
        "session tick " + std::to_string(start + 1000),
        "session tick " + std::to_string(start + 2000),
        "session tick " + std::to_string(start + 3000),
        "answered",
    };
    EXPECT_EQ(events, expected);
    loop.killTimer(session);
    // The request timer killed itself and the single shot ended by firing, so the session timer
    // was the last one left.
    EXPECT_EQ(loop.activeTimerCount(), 0u);
}

TEST(VirtualLoop, NestedWaitTimesOutOnVirtualTimeAndOuterWaitGoesOn) {
    VirtualLoop loop;
    bool inner_result = true;
    int outer_ticks = 0;
    // The inner wait starts at 100 and times out at 60100, well within the outer 70000.
    loop.singleShot(100, [&] { inner_result = loop.runUntil([] { return false; }, 60'000); });
    loop.startTimer(1000, [&] { ++outer_ticks; });
    const std::int64_t start = loop.now();
    loop.runFor(70'000);
    EXPECT_FALSE(inner_result);
    EXPECT_EQ(loop.now() - start, 70'000);
    // Ticks at 1000, 2000 and so on up to 70000: those due during the nested wait count, and so
    // does the one due in the very last millisecond.
    EXPECT_EQ(outer_ticks, 70);
}

TEST(VirtualLoop, PostedCallbacksRunInOrderBeforeTimers) {
    VirtualLoop loop;
    std::string order;
    loop.startTimer(0, [&] { order += "T"; });
    loop.post([&] { order += "1"; });
    loop.post([&] {
        order += "2";
        loop.post([&] { order += "3"; });
    });
    // The timer is due at once, yet everything posted goes first, even "3", which is posted while
    // "2" is running. The wait ends at the first "T", so the repeating timer adds no second one.
    loop.runUntil([&] { return order.find('T') != std::string::npos; }, 10);
    EXPECT_EQ(order, "123T");
}

TEST(VirtualLoop, PredicateAlreadyTrueDispatchesNothing) {
    VirtualLoop loop;
    bool ran = false;
    loop.post([&] { ran = true; });
    // The predicate is tested before anything is dispatched, so the posted callback stays in the
    // queue.
    EXPECT_TRUE(loop.runUntil([] { return true; }, 1000));
    EXPECT_FALSE(ran);
}

TEST(VirtualLoop, SleepMovesTimeWithoutDispatching) {
    VirtualLoop loop;
    int ticks = 0;
    loop.startTimer(10, [&] { ++ticks; });
    loop.sleep(1000);
    EXPECT_EQ(ticks, 0);
    // The sleep covered 100 periods of 10 ms. The one overdue tick fires now, and the next is due
    // a full period later, beyond these 5 ms.
    loop.runFor(5);  // overdue ticks do not pile up: one fires, then the period restarts
    EXPECT_EQ(ticks, 1);
}

TEST(VirtualLoop, EqualDueTimesFireInStartOrder) {
    VirtualLoop loop;
    std::string order;
    loop.singleShot(50, [&] { order += "a"; });
    loop.singleShot(50, [&] { order += "b"; });
    loop.singleShot(20, [&] { order += "c"; });
    loop.runFor(100);
    EXPECT_EQ(order, "cab");
}

TEST(PollLoop, WatchedPipeWakesTheWait) {
    platform::PollLoop loop;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::string received;
    loop.watch(fds[0], [&] {
        char buffer[16];
        ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n > 0) received.append(buffer, static_cast<std::size_t>(n));
    });
    // The write comes from a timer, so the wait has already begun with an empty pipe and must be
    // woken by the data.
    loop.singleShot(10, [&] { ASSERT_EQ(::write(fds[1], "ping", 4), 4); });
    EXPECT_TRUE(loop.runUntil([&] { return received == "ping"; }, 5000));
    loop.unwatch(fds[0]);
    EXPECT_FALSE(loop.runUntil([] { return false; }, 20));
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST(VirtualLoop, WritableAndReadableWatchesOfOneDescriptorAreSeparate) {
    VirtualLoop loop;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    int writable = 0;
    int readable = 0;
    // The write end of an empty pipe is writable at once and would be reported over and over. The
    // callback drops its own watch, so it runs once, while the watch on the read end stays.
    loop.watchWritable(fds[1], [&] {
        ++writable;
        loop.unwatchWritable(fds[1]);
        ASSERT_EQ(::write(fds[1], "x", 1), 1);
    });
    loop.watch(fds[0], [&] {
        char c = 0;
        if (::read(fds[0], &c, 1) == 1) ++readable;
    });
    EXPECT_TRUE(loop.runUntil([&] { return readable == 1; }, 1000));
    EXPECT_EQ(writable, 1);
    loop.unwatch(fds[0]);
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST(PollLoop, InputThatNeverStopsNeitherHoldsAWaitNorStarvesTimersOrOtherInput) {
    platform::PollLoop loop;
    int first[2], second[2];
    ASSERT_EQ(::pipe(first), 0);
    ASSERT_EQ(::pipe(second), 0);
    ASSERT_EQ(::write(first[1], "x", 1), 1);
    ASSERT_EQ(::write(second[1], "y", 1), 1);
    // Neither reader drains its pipe, so both stay readable for ever.
    int first_calls = 0, second_calls = 0, ticks = 0;
    loop.watch(first[0], [&] { ++first_calls; });
    loop.watch(second[0], [&] { ++second_calls; });
    loop.startTimer(5, [&] { ++ticks; });
    const std::int64_t start = loop.now();
    // The predicate is never true, so only the time-out can end the wait, although every poll
    // finds input ready at once.
    EXPECT_FALSE(loop.runUntil([] { return false; }, 50));
    const std::int64_t took = loop.now() - start;
    EXPECT_GE(took, 50);
    EXPECT_LT(took, 1000);
    // A 5 ms timer could tick about ten times in 50 ms; asking for two leaves room for a slow
    // machine.
    EXPECT_GE(ticks, 2);
    EXPECT_GT(first_calls, 10);
    EXPECT_GT(second_calls, 10);
    loop.unwatch(first[0]);
    loop.unwatch(second[0]);
    for (int fd : {first[0], first[1], second[0], second[1]}) ::close(fd);
}

// The loop keeps its poll set and the descriptors one poll found ready
// between calls: a change of watches inside a callback is seen by the next
// poll, and a readiness found for a descriptor unwatched meanwhile reaches
// no one, not even a new watch of the same number.
TEST(VirtualLoop, WatchesChangedInsideACallbackTakeEffectAtOnce) {
    VirtualLoop loop;
    int a[2], b[2], c[2];
    for (int* fds : {a, b, c}) {
        ASSERT_EQ(::pipe(fds), 0);
        ASSERT_EQ(::write(fds[1], "x", 1), 1);  // readable from the start, never drained
    }
    std::string calls;
    loop.watch(b[0], [&] { calls += "b"; });
    // b is watched first, yet a has to be called first for the result to be "acB". The pipe of a
    // was opened first and pipe hands out the lowest free numbers, so a[0] is the smaller
    // descriptor.
    loop.watch(a[0], [&] {
        calls += "a";
        loop.unwatch(a[0]);
        // b is ready in this very poll's list: unwatched, it is called no more.
        loop.unwatch(b[0]);
        loop.watch(c[0], [&] {
            calls += "c";
            loop.unwatch(c[0]);
            // The new watch has the same descriptor number as the one removed. Its capital "B"
            // tells its calls from those of the old callback, which would add "b".
            loop.watch(b[0], [&] {
                calls += "B";
                loop.unwatch(b[0]);
            });
        });
    });
    EXPECT_FALSE(loop.runUntil([] { return false; }, 10));
    // The first poll finds a and b ready and calls a alone, a later one calls c, and one after
    // that calls the new watch of b. Each callback removes its own watch, so the undrained bytes
    // cause no repeats.
    EXPECT_EQ(calls, "acB");
    for (int* fds : {a, b, c}) {
        ::close(fds[0]);
        ::close(fds[1]);
    }
}
