/*
 * Checks the same loop operations on top of Qt's event handling, in real time. Each test calls
 * testApplication before it makes a loop or a widget. Waits mostly end through their predicate,
 * with 5000 ms as the limit for failure, while the short runFor calls give unwanted callbacks time
 * to show up.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>

#include <string>

#include "platform/qt/qt_loop.h"
#include "support/qt_application.h"

TEST(QtLoop, NestedWaitInsideATimerKeepsOtherTimersRunning) {
    testApplication();
    platform::QtLoop loop;
    int ticks = 0;
    bool answered = false;
    bool nested_result = false;
    platform::TimerId tick = loop.startTimer(5, [&] { ++ticks; });
    loop.singleShot(1, [&] {
        // Started inside the timer callback, so the answer can only arrive if the nested wait goes
        // on delivering timers. The 5 ms timer could tick about twelve times in these 60 ms; three
        // are enough.
        loop.singleShot(60, [&] { answered = true; });
        nested_result = loop.runUntil([&] { return answered; }, 5000);
    });
    EXPECT_TRUE(loop.runUntil([&] { return answered; }, 5000));
    // nested_result is assigned only after the inner wait has returned, so it is waited for
    // separately from answered.
    loop.runUntil([&] { return nested_result; }, 1000);
    EXPECT_TRUE(nested_result);
    EXPECT_GE(ticks, 3);
    loop.killTimer(tick);
}

TEST(QtLoop, TimersKillThemselvesAndPostsKeepOrder) {
    testApplication();
    platform::QtLoop loop;
    std::string order;
    loop.post([&] { order += "1"; });
    loop.post([&] { order += "2"; });
    int fired = 0;
    loop.singleShot(1, [&] { ++fired; });
    // Long enough for the 1 ms single shot to fire again if it wrongly repeated.
    loop.runFor(50);
    EXPECT_EQ(order, "12");
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(loop.runUntil([] { return false; }, 10));
}

TEST(QtLoop, WatchedDescriptorIsDelivered) {
    testApplication();
    platform::QtLoop loop;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::string received;
    loop.watch(fds[0], [&] {
        char buffer[8];
        ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n > 0) received.append(buffer, static_cast<std::size_t>(n));
    });
    // Written before the loop runs, so the watch has to report input that was already waiting.
    ASSERT_EQ(::write(fds[1], "ok", 2), 2);
    EXPECT_TRUE(loop.runUntil([&] { return received == "ok"; }, 5000));
    loop.unwatch(fds[0]);
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST(QtLoop, WritableDescriptorIsDeliveredUntilUnwatched) {
    testApplication();
    platform::QtLoop loop;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    int calls = 0;
    loop.watchWritable(fds[1], [&] {
        // Nothing fills the pipe, so it stays writable and the calls continue until the watch is
        // removed, here from within its own callback. The extra 20 ms below would reveal a third
        // call.
        if (++calls == 2) loop.unwatchWritable(fds[1]);
    });
    EXPECT_TRUE(loop.runUntil([&] { return calls == 2; }, 5000));
    loop.runFor(20);
    EXPECT_EQ(calls, 2);
    ::close(fds[0]);
    ::close(fds[1]);
}

namespace {
// Counts the paint events Qt delivers and draws nothing.
class PaintCounter : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};
}  // namespace

TEST(QtLoop, SleepPaintsTheWindowButRunsNoHandlerOfTheProgram) {
    testApplication();
    platform::QtLoop loop;
    PaintCounter window;
    window.resize(120, 80);
    window.show();
    // Lets the paints caused by showing the window arrive now, so that they are not taken for the
    // one requested later.
    loop.runFor(50);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::write(fds[1], "x", 1), 1);
    int ticks = 0;
    int reads = 0;
    std::string order;
    // Together with the byte in the pipe, this timer and the post below give the sleep one pending
    // handler of each kind. The timer alone falls due about 30 times in 150 ms.
    platform::TimerId tick = loop.startTimer(5, [&] { ++ticks; });
    loop.watch(fds[0], [&] {
        char byte = 0;
        if (::read(fds[0], &byte, 1) == 1) ++reads;
    });
    loop.post([&] { order += "1"; });

    const int paints_before = window.paints;
    // update only queues a repaint, so the count can rise only if the sleep lets Qt deliver it.
    window.update();
    loop.sleep(150);
    EXPECT_GT(window.paints, paints_before);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(order, "");

    loop.post([&] { order += "2"; });
    // What the sleep held back is delayed, not lost: the timer ticks, the byte is read, and "1"
    // still comes before the "2" posted after the sleep.
    EXPECT_TRUE(loop.runUntil([&] { return ticks >= 2 && reads == 1 && order == "12"; }, 5000));
    loop.killTimer(tick);
    loop.unwatch(fds[0]);
    ::close(fds[0]);
    ::close(fds[1]);
}
