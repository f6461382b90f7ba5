// The desktop's "open": the target reaches the opener as it is, and a
// machine without the opener says so.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/files.h"
#include "platform/shell_open.h"
#include "support/temp_folder.h"

namespace {

// PATH for the time of a test.
class PathScope {
public:
    // The old value is copied into a string first, because the pointer getenv returns may stop
    // being valid once setenv changes the variable.
    explicit PathScope(const std::string& path) : m_old(std::getenv("PATH") ? std::getenv("PATH") : "") {
        ::setenv("PATH", path.c_str(), 1);
    }
    ~PathScope() { ::setenv("PATH", m_old.c_str(), 1); }

private:
    std::string m_old;
};

TEST(ShellOpen, TheTargetReachesTheOpenerAsItIs) {
    TempFolder folder;
    const std::filesystem::path seen = folder / "seen.txt";
    const std::filesystem::path opener =
        folder.write("bin/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > \"" + seen.string() + ".tmp\"\nmv \"" +
                                         seen.string() + ".tmp\" \"" + seen.string() + "\"\n");
    ::chmod(opener.c_str(), 0755);
    // The space, both kinds of quote, the $(...) and the backticks would each be split or expanded
    // if a shell read the target as code.
    const std::string target = "/tmp/a site's \"guide\" $(touch x) `y`.html";
    {
        PathScope path((folder / "bin").string() + ":/usr/bin:/bin");
        std::string error;
        ASSERT_TRUE(platform::shellOpen(target, &error)) << error;
    }
    // shellOpen may return before the script has finished, so this waits up to 500 times 10 ms,
    // about five seconds.
    for (int i = 0; i < 500 && !std::filesystem::exists(seen); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(platform::readFile(seen).value_or("<not opened>"), target);
}

// An opener that fails (no browser on the machine) is told with its reason;
// one that still runs after the wait is showing the target.
TEST(ShellOpen, TheOpenersFailureIsToldAndALongRunningOpenerShows) {
    struct Case {
        const char* script;
        bool shown;
        const char* reason;
    };
    const Case cases[] = {
        {"exit 3", false, "no program to show it was found (is a web browser installed?)"},
        {"exit 4", false, "the program that should show it failed"},
        {"exit 0", true, ""},
        {"sleep 5", true, ""},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const std::filesystem::path opener = folder.write("bin/xdg-open", std::string("#!/bin/sh\n") + c.script + "\n");
        ::chmod(opener.c_str(), 0755);
        PathScope path((folder / "bin").string() + ":/usr/bin:/bin");
        std::string error;
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(platform::shellOpen("/tmp/guide.html", &error, 500), c.shown) << c.script;
        EXPECT_EQ(error, c.reason) << c.script;
        // The bound of three seconds proves that the "sleep 5" case returns after its 500 ms wait
        // and not when the opener ends.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3)) << c.script;
    }
}

TEST(ShellOpen, AMissingOpenerOrTargetIsTold) {
    TempFolder folder;
    std::string error;
    {
        // Nothing creates this folder, so the search of PATH finds no opener.
        PathScope path((folder / "empty").string());
        EXPECT_FALSE(platform::shellOpen("/tmp/guide.html", &error));
    }
    EXPECT_EQ(error, "xdg-open is not installed");
    EXPECT_FALSE(platform::shellOpen("", &error));
    EXPECT_EQ(error, "nothing to open");
}

}  // namespace
