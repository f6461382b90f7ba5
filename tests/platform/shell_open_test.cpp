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
    const std::string target = "/tmp/a site's \"guide\" $(touch x) `y`.html";
    {
        PathScope path((folder / "bin").string() + ":/usr/bin:/bin");
        std::string error;
        ASSERT_TRUE(platform::shellOpen(target, &error)) << error;
    }
    for (int i = 0; i < 500 && !std::filesystem::exists(seen); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(platform::readFile(seen).value_or("<not opened>"), target);
}

TEST(ShellOpen, AMissingOpenerOrTargetIsTold) {
    TempFolder folder;
    std::string error;
    {
        PathScope path((folder / "empty").string());
        EXPECT_FALSE(platform::shellOpen("/tmp/guide.html", &error));
    }
    EXPECT_EQ(error, "xdg-open is not installed");
    EXPECT_FALSE(platform::shellOpen("", &error));
    EXPECT_EQ(error, "nothing to open");
}

}  // namespace
