// The listener underneath the socket library, at the limits of the system.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/tcp/tcp_listener.h"
#include "platform/test/virtual_loop.h"
#include "socket_test_support.h"

TEST(TcpListenerLimits, OutOfDescriptorsItWaitsAndAcceptsOnceSomeAreFree) {
    // In a child process, whose descriptor limit can be lowered without
    // touching anything else.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(10);  // a listener that spins never gives the loop back
        platform::VirtualLoop loop;
        int accepted = 0;
        auto listener = platform::TcpListener::listen(loop, "127.0.0.1", 0, [&](platform::UniqueFd connection) {
            if (connection.valid()) ++accepted;
        });
        if (!listener) ::_exit(2);
        // The sanitizers want descriptors of their own the first time they
        // meet a kind of call: let them meet those of the listener's wait
        // (a timer, a watch given up, a turn of the loop) beforehand.
        loop.singleShot(1, [] {});
        loop.watch(0, [] {});
        loop.unwatch(0);
        loop.runFor(2);

        RawPeer peer(listener->localPort());
        // Every descriptor number below the limit in use: the accept finds none.
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        if (limit.rlim_cur > 64) limit.rlim_cur = 64;
        ::setrlimit(RLIMIT_NOFILE, &limit);
        std::vector<platform::UniqueFd> fillers;
        for (;;) {
            platform::UniqueFd fd(::open("/dev/null", O_RDONLY | O_CLOEXEC));
            if (!fd.valid()) break;
            fillers.push_back(std::move(fd));
        }
        const bool exhausted = errno == EMFILE && fillers.size() >= 3;
        loop.runFor(1000);
        const bool waited = accepted == 0;
        fillers.resize(fillers.size() - 3);
        loop.runFor(1000);
        ::_exit(!exhausted ? 3 : !waited ? 4 : accepted != 1 ? 5 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the listener kept the loop busy";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
