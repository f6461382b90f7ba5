/*
 * Takes the same named lock repeatedly from one process, from a forked child and from competing
 * threads, and checks who gets it and which outcome the loser sees. The numbered variant hands out
 * the lowest number whose lock is free. The channel test then sends a raise request through a
 * socket file to a listener, whose handler runs when its poll loop runs.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <set>
#include <thread>

#include "platform/instance_channel.h"
#include "platform/instance_lock.h"
#include "platform/poll_loop.h"
#include "support/temp_folder.h"

using platform::InstanceLock;

namespace {

using Clock = std::chrono::steady_clock;

// Drops the fraction of a millisecond, so a lower bound checked with it cannot pass by rounding
// up. The steady clock keeps a change of the system time out of the result.
long ElapsedMs(Clock::time_point since) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

}  // namespace

TEST(InstanceLock, OneHolderAtATimeAndFreeAgainWhenReleased) {
    TempFolder folder;
    InstanceLock first = InstanceLock::tryHold(folder.path(), "copy");
    ASSERT_TRUE(first.held());
    // The second attempt comes from the same process and must still be refused. A lock that
    // belongs to the process as a whole, as POSIX record locks do, would by itself be granted
    // twice here.
    InstanceLock second = InstanceLock::tryHold(folder.path(), "copy");
    EXPECT_FALSE(second.held());
    EXPECT_EQ(second.outcome(), InstanceLock::Outcome::Busy);
    // Releasing a lock that is not held lets go of nothing.
    second.release();
    EXPECT_EQ(InstanceLock::tryHold(folder.path(), "copy").outcome(), InstanceLock::Outcome::Busy);
    first.release();
    EXPECT_TRUE(InstanceLock::tryHold(folder.path(), "copy").held());
}

TEST(InstanceLock, UnusableFolderFailsWithTheReason) {
    TempFolder folder;
    std::string error;
    InstanceLock lock = InstanceLock::tryHold(folder / "missing", "copy", &error);
    EXPECT_EQ(lock.outcome(), InstanceLock::Outcome::Failed);
    // The reason has to contain the name of the folder, not merely report a failure.
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

TEST(InstanceLock, ProcessThatDiesLetsGo) {
    TempFolder folder;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // The fork comes before any lock is taken, so the lock belongs to the child alone and the
    // parent has no inherited copy that could keep it alive.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InstanceLock lock = InstanceLock::tryHold(folder.path(), "copy");
        // The child reports through the pipe, because a gtest failure recorded in the child would
        // not reach the parent's results.
        const char held = lock.held() ? 'y' : 'n';
        (void)!::write(ready[1], &held, 1);
        ::pause();  // until killed: it never releases the lock itself
        ::_exit(0);
    }
    char held = 0;
    // Blocks until the child has tried for the lock, so the Busy check below cannot run too early.
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    EXPECT_EQ(held, 'y');
    EXPECT_EQ(InstanceLock::tryHold(folder.path(), "copy").outcome(), InstanceLock::Outcome::Busy);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // waitpid has returned, so the child is gone and the system has closed its descriptors. Asking
    // straight after the kill could still find the lock held.
    EXPECT_TRUE(InstanceLock::tryHold(folder.path(), "copy").held());
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(InstanceLock, WaitEndsWhenTheHolderLetsGoOrTheTimeIsUp) {
    TempFolder folder;
    InstanceLock holder = InstanceLock::tryHold(folder.path(), "adm");
    ASSERT_TRUE(holder.held());

    Clock::time_point start = Clock::now();
    InstanceLock timed_out = InstanceLock::holdWithin(folder.path(), "adm", 150);
    EXPECT_EQ(timed_out.outcome(), InstanceLock::Outcome::TimedOut);
    EXPECT_FALSE(timed_out.held());
    EXPECT_GE(ElapsedMs(start), 150);
    EXPECT_LT(ElapsedMs(start), 5000);

    // The main thread is blocked inside holdWithin when the lock has to be let go, so the release
    // comes from a second thread. It uses holder by reference and is joined before the test ends.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        holder.release();
    });
    start = Clock::now();
    InstanceLock waited = InstanceLock::holdWithin(folder.path(), "adm", 60000);
    releaser.join();
    EXPECT_TRUE(waited.held());
    EXPECT_LT(ElapsedMs(start), 30000);  // woken by the release, not by the time-out
}

TEST(InstanceLock, TwoStartsAtOnceTakeNumbersOneAndTwo) {
    TempFolder folder;
    for (int round = 0; round < 20; ++round) {
        std::promise<void> go;
        // A starting gate: both tasks wait on this shared future until set_value, so that their
        // attempts fall as close together as possible.
        std::shared_future<void> started = go.get_future().share();
        auto take = [&] {
            started.wait();
            return platform::holdLowestNumber(folder.path(), "Tarv", 99);
        };
        auto first = std::async(std::launch::async, take);
        auto second = std::async(std::launch::async, take);
        go.set_value();
        auto a = first.get();
        auto b = second.get();
        ASSERT_TRUE(a && b);
        // Which task gets 1 is left to the race, so the numbers are compared as a set; two equal
        // numbers would shrink it to one element. The locks in a and b end with the round, and the
        // next round can only get 1 and 2 again if that frees them.
        EXPECT_EQ((std::set<int>{a->number, b->number}), (std::set<int>{1, 2})) << "round " << round;
    }
    // With 1 let go, the next start takes 1 again; with every number taken
    // there is none.
    auto one = platform::holdLowestNumber(folder.path(), "Tarv", 2);
    auto two = platform::holdLowestNumber(folder.path(), "Tarv", 2);
    ASSERT_TRUE(one && two);
    std::string error;
    EXPECT_FALSE(platform::holdLowestNumber(folder.path(), "Tarv", 2, &error));
    EXPECT_FALSE(error.empty());
    one->lock.release();
    auto again = platform::holdLowestNumber(folder.path(), "Tarv", 2);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->number, 1);
}

TEST(InstanceChannel, ARequestReachesTheListeningCopyAndAStaleSocketIsReplaced) {
    TempFolder folder;
    const auto socket = platform::InstanceChannel::socketFile(folder.path(), "Tarv");
    std::string error;
    EXPECT_FALSE(platform::requestRaise(socket, &error));  // nobody listens yet
    EXPECT_FALSE(error.empty());
    // A socket file left by a copy that died.
    {
        platform::PollLoop dead_loop;
        platform::InstanceChannel dead(dead_loop, [] {});
        ASSERT_TRUE(dead.listen(socket));
        ::unlink(socket.c_str());
        // An ordinary empty file is put where the socket was removed, while the dead channel still
        // exists. The listen below has to succeed with whatever this block leaves behind.
        folder.write("Tarv.sock", "");
    }
    platform::PollLoop loop;
    int raised = 0;
    platform::InstanceChannel channel(loop, [&] { ++raised; });
    ASSERT_TRUE(channel.listen(socket, &error)) << error;
    // The loop is not running during this call, so success means the request was delivered, not
    // that the handler has run. The handler is waited for on the next line.
    EXPECT_TRUE(platform::requestRaise(socket, &error)) << error;
    EXPECT_TRUE(loop.runUntil([&] { return raised == 1; }, 5000));
    channel.close();
    // Closing also removes the socket file, so the request after it finds no listener and fails.
    EXPECT_FALSE(std::filesystem::exists(socket));
    EXPECT_FALSE(platform::requestRaise(socket));
}
