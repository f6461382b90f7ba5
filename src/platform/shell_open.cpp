#include "platform/shell_open.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace platform {

namespace {
constexpr int kOpenerMissing = 127;
}

bool shellOpen(const std::string& target, std::string* error) {
    if (target.empty()) {
        if (error) *error = "nothing to open";
        return false;
    }
    // A shell that starts the opener in the background and ends at once:
    // the opener is nobody's child to wait for, and the target is a
    // parameter, never part of the command text. A missing opener is told
    // by the shell's status.
    const char* argv[] = {"sh",
                          "-c",
                          "command -v xdg-open >/dev/null 2>&1 || exit 127\n"
                          "xdg-open \"$1\" >/dev/null 2>&1 </dev/null &",
                          "sh",
                          target.c_str(),
                          nullptr};
    pid_t shell = 0;
    const int result = ::posix_spawn(&shell, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(argv), environ);
    if (result != 0) {
        if (error) *error = std::string("cannot start /bin/sh: ") + std::strerror(result);
        return false;
    }
    int status = 0;
    while (::waitpid(shell, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == kOpenerMissing) {
        if (error) *error = "xdg-open is not installed";
        return false;
    }
    return true;
}

}  // namespace platform
