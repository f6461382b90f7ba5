#include "platform/shell_open.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace platform {

namespace {

constexpr int kOpenerMissing = 127;
// The descriptor on which the opener's status comes back.
constexpr int kStatusDescriptor = 3;

std::int64_t MonotonicMs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

// The opener's status as the shell wrote it ("3\n"); -1 when nothing came
// within the wait (it still runs) or the pipe closed without one.
int ReadStatus(int fd, int wait_ms) {
    std::string text;
    const std::int64_t deadline = MonotonicMs() + wait_ms;
    for (;;) {
        const std::int64_t left = deadline - MonotonicMs();
        if (left <= 0) return -1;
        pollfd ready{fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(left));
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) return -1;
        char buffer[16];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
        if (text.find('\n') != std::string::npos) break;
    }
    if (text.empty() || text[0] < '0' || text[0] > '9') return -1;
    return std::atoi(text.c_str());
}

}  // namespace

std::string openerFailure(int exit_status) {
    switch (exit_status) {
    case 1: return "xdg-open refused the request";
    case 2: return "the file was not found";
    case 3: return "no program to show it was found (is a web browser installed?)";
    case 4: return "the program that should show it failed";
    case kOpenerMissing: return "xdg-open is not installed";
    default: return "xdg-open ended with status " + std::to_string(exit_status);
    }
}

bool shellOpen(const std::string& target, std::string* error, int wait_ms) {
    if (target.empty()) {
        if (error) *error = "nothing to open";
        return false;
    }
    int status_pipe[2] = {-1, -1};
    if (::pipe2(status_pipe, O_CLOEXEC) != 0) {
        if (error) *error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    // A shell that starts the opener in a background subshell and ends at
    // once: the subshell is nobody's child to wait for, and it writes the
    // opener's status on descriptor 3. The target is a parameter, never part
    // of the command text. A missing opener is told by the shell's status.
    const char* argv[] = {"sh",
                          "-c",
                          "command -v xdg-open >/dev/null 2>&1 || exit 127\n"
                          "( xdg-open \"$1\" >/dev/null 2>&1 </dev/null 3>&-; echo $? >&3 ) &",
                          "sh",
                          target.c_str(),
                          nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, status_pipe[1], kStatusDescriptor);
    pid_t shell = 0;
    const int result = ::posix_spawn(&shell, "/bin/sh", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(status_pipe[1]);
    if (result != 0) {
        ::close(status_pipe[0]);
        if (error) *error = std::string("cannot start /bin/sh: ") + std::strerror(result);
        return false;
    }
    int status = 0;
    while (::waitpid(shell, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == kOpenerMissing) {
        ::close(status_pipe[0]);
        if (error) *error = openerFailure(kOpenerMissing);
        return false;
    }
    const int opener_status = ReadStatus(status_pipe[0], wait_ms);
    ::close(status_pipe[0]);
    if (opener_status > 0) {
        if (error) *error = openerFailure(opener_status);
        return false;
    }
    return true;
}

}  // namespace platform
