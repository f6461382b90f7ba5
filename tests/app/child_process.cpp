/*
 * Starts a program with fork and execve, collects its two output streams through pipes and reports
 * how it ended. One deadline, set after the fork, covers both reading the output and waiting for
 * the exit. The pipes are read before the wait, since a child blocked on a full pipe would never
 * exit. Failures to set up the pipes or the process are reported as text in the result's err, with
 * the exit status left at -1.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Part of a millisecond is dropped, so 0.9 ms left already counts as passed.
int RemainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// The pointers lead into the strings themselves, so the vector passed in must outlive the result
// and stay unchanged.
std::vector<char*> NullTerminated(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Reads both pipes until the child closes them or the deadline passes.
void Gather(int out_fd, int err_fd, ChildResult& result, Clock::time_point deadline) {
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open_count = 2;
    while (open_count > 0) {
        const int remaining_ms = RemainingMs(deadline);
        if (remaining_ms == 0) return;
        const int ready = ::poll(fds, 2, remaining_ms);
        // An interrupted poll is repeated with the time that is left, not with the full time-out.
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return;
        for (int i = 0; i < 2; ++i) {
            // Tests for any event, not just POLLIN, because a closed pipe may report only POLLHUP;
            // the read then returns 0 and ends that stream.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                // poll skips negative descriptors, so the finished stream no longer wakes the loop
                // while the other is still read.
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
}

}  // namespace

std::string ChildResult::Describe() const {
    // The time-out is tested first because RunChild then leaves the signal and exit status at
    // their defaults.
    std::string how = timedOut      ? "timed out"
                      : signal != 0 ? "signal " + std::to_string(signal)
                                    : "exit " + std::to_string(exitStatus);
    return how + "\n--- standard output:\n" + out + "\n--- standard error:\n" + err;
}

ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments,
                     const std::vector<std::string>& environment, int timeout_ms) {
    ChildResult result;
    // Everything the child needs is made before fork: after it, only calls
    // that are safe in a copy of a threaded process.
    std::vector<std::string> argv_texts{program};
    argv_texts.insert(argv_texts.end(), arguments.begin(), arguments.end());
    std::vector<std::string> env_texts = environment;
    std::vector<char*> argv = NullTerminated(argv_texts);
    std::vector<char*> envp = NullTerminated(env_texts);
    const char failed_text[] = "cannot start the program\n";

    int out_pipe[2];
    int err_pipe[2];
    // With O_CLOEXEC the child's original pipe ends vanish at execve, while the copies made by
    // dup2 stay open as its standard streams.
    if (::pipe2(out_pipe, O_CLOEXEC) != 0) {
        result.err = std::string("pipe: ") + std::strerror(errno);
        return result;
    }
    if (::pipe2(err_pipe, O_CLOEXEC) != 0) {
        result.err = std::string("pipe: ") + std::strerror(errno);
        ::close(out_pipe[0]);
        ::close(out_pipe[1]);
        return result;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        // A group of its own, so a time-out ends whatever it started too.
        ::setpgid(0, 0);
        const int null_fd = ::open("/dev/null", O_RDONLY);
        if (null_fd >= 0) ::dup2(null_fd, STDIN_FILENO);
        ::dup2(out_pipe[1], STDOUT_FILENO);
        ::dup2(err_pipe[1], STDERR_FILENO);
        ::execve(argv[0], argv.data(), envp.data());
        // Reached only when execve fails. The text goes through the error pipe, so the caller sees
        // it in err together with exit status 127.
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, failed_text, sizeof failed_text - 1);
        ::_exit(127);
    }
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    if (pid < 0) {
        result.err = std::string("fork: ") + std::strerror(errno);
        ::close(out_pipe[0]);
        ::close(err_pipe[0]);
        return result;
    }
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    // This process has closed its write ends by now; if it still held them, the pipes would never
    // report their end.
    Gather(out_pipe[0], err_pipe[0], result, deadline);
    ::close(out_pipe[0]);
    ::close(err_pipe[0]);

    int status = 0;
    pid_t ended = 0;
    // A child can close its output and still run on, so its exit is polled every 10 ms. waitpid is
    // called at least once, even after the deadline.
    while ((ended = ::waitpid(pid, &status, WNOHANG)) == 0 && RemainingMs(deadline) > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (ended == 0) {
        // The negative pid kills the whole group; the second kill reaches the child itself if it
        // has no group of its own. The last waitpid then reaps it, so no zombie is left.
        result.timedOut = true;
        ::kill(-pid, SIGKILL);
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return result;
    }
    if (ended < 0) {
        result.err += std::string("waitpid: ") + std::strerror(errno);
        return result;
    }
    if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}
