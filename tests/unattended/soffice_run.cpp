/*
 * Runs an external program under a time limit and uses that to convert a file with LibreOffice.
 * ConvertWithOffice builds the command line and hands it to RunProgram, which sends the output to
 * a temporary log, polls for the end and returns the log's text. A conversion counts only if the
 * run finished, exited with 0 and left the expected file. FindOnPath is separate and only searches
 * PATH.
 */
#include "soffice_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/files.h"

extern char** environ;

std::optional<std::filesystem::path> FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    std::size_t start = 0;
    while (start <= folders.size()) {
        // Without another colon, find() gives npos and min() turns it into the end of the string.
        // For "/a:/b" the pieces are 0 to 2 and 3 to 5; start then becomes 6 and the loop ends.
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::filesystem::path candidate = std::filesystem::path(folders.substr(start, end - start)) / program;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

ProgramRun RunProgram(const std::vector<std::string>& argv, int timeout_s) {
    ProgramRun run;
    char log_name[] = "/tmp/tarv-office-log-XXXXXX";
    // A file takes the output because nothing reads it during the wait; a full pipe would block
    // the child.
    const int log = ::mkstemp(log_name);
    if (log < 0) return run;
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, log, 1);
    posix_spawn_file_actions_adddup2(&actions, log, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);  // its own group, ended together
    pid_t child = 0;
    const int spawned = ::posix_spawnp(&child, args[0], &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(log);
    if (spawned == 0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
        int status = 0;
        while (true) {
            const pid_t done = ::waitpid(child, &status, WNOHANG);
            if (done == child) {
                run.finished = true;
                run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                break;
            }
            // Checked after waitpid, so a child that ended during the last sleep still counts as
            // finished. The negative pid signals the whole group, and the blocking waitpid reaps
            // the child.
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(-child, SIGKILL);
                ::waitpid(child, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    run.output = platform::readFile(log_name).value_or("");
    ::unlink(log_name);
    return run;
}

std::optional<std::filesystem::path> ConvertWithOffice(const std::filesystem::path& file, const std::string& to,
                                                       const std::string& extension, const std::filesystem::path& out,
                                                       const std::filesystem::path& profile, std::string* log) {
    constexpr int kTimeoutS = 240;  // a first start builds the profile
    const ProgramRun run = RunProgram(
        {"soffice", "--headless", "--norestore", "--nolockcheck", "-env:UserInstallation=file://" + profile.string(),
         "--convert-to", to, "--outdir", out.string(), file.string()},
        kTimeoutS);
    if (log) *log = run.output + (run.finished ? "" : "\n(ended after the time allowed)");
    // The extension is appended to the stem, not replaced, so "a.b.csv" becomes "a.b.pdf" and not
    // "a.pdf".
    std::filesystem::path converted = out / file.stem();
    converted += "." + extension;
    if (!run.finished || run.exit_status != 0 || !std::filesystem::exists(converted)) return std::nullopt;
    return converted;
}
