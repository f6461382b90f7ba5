// The program started as its users start it, checked from outside: each way
// a start can end gives its exit status and says why.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "child_process.h"
#include "program_user.h"

namespace {

// Long enough for a start under the sanitizers on a busy machine; a start
// that waits for an answer nobody gives fails here instead of stalling.
constexpr int kStartTimeout_ms = 60000;

enum class Screen { None, Offscreen, XcbWithoutDisplay };
enum class Home { Models, Empty, Missing, ModelsAndOperatorStore };

struct StartCase {
    const char* name;
    std::vector<std::string> arguments;
    Screen screen;
    Home home;
    bool commandLineRunAllowed;  // the profile's switch for the command-line automatic download
    int status;
    bool onStandardOutput;  // where the texts are: standard output, else standard error
    std::vector<const char*> texts;
};

// A home folder of the kind asked for, with the panel models the build made.
std::filesystem::path MakeHome(const ProgramUser& user, Home kind) {
    const std::filesystem::path home = user.root() / "home";
    if (kind == Home::Missing) return home;
    std::filesystem::create_directories(home);
    if (kind == Home::Empty) return home;
    for (const auto& entry : std::filesystem::directory_iterator(TARV_BUILD_HOME))
        if (entry.path().extension() == ".tdf")
            std::filesystem::copy_file(entry.path(), home / entry.path().filename());
    // An operator store is in the user's data folder, but this user has no
    // key to read it with.
    if (kind == Home::ModelsAndOperatorStore) {
        const std::filesystem::path data = user.root() / "data/Corvell Ltd./Keyvane Setwright";
        std::filesystem::create_directories(data);
        std::filesystem::copy_file(TARV_BUILD_HOME "/classic30.tdf", data / "tvdatex.qdb");
    }
    return home;
}

std::vector<std::string> ScreenVariables(Screen screen) {
    switch (screen) {
    case Screen::None: return {};
    case Screen::Offscreen: return {"QT_QPA_PLATFORM=offscreen"};
    // The X11 platform chosen on a machine that has only a Wayland display.
    case Screen::XcbWithoutDisplay: return {"QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY=wayland-0"};
    }
    return {};
}

// The case's name, not its bytes, in a failure's and in the test's name.
void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

class ProgramStart : public testing::TestWithParam<StartCase> {};

}  // namespace

TEST_P(ProgramStart, EndsWithItsStatusAndSaysWhy) {
    const StartCase& c = GetParam();
    ProgramUser user;
    if (c.commandLineRunAllowed) user.WriteProfile("[Advance]\n0000100001=1\n");
    std::vector<std::string> extra = ScreenVariables(c.screen);
    extra.push_back("TARV_HOME=" + MakeHome(user, c.home).string());

    const ChildResult result = RunChild(TARV_PROGRAM, c.arguments, user.Environment(extra), kStartTimeout_ms);

    ASSERT_FALSE(result.timedOut) << result.Describe();
    EXPECT_EQ(result.exitStatus, c.status) << result.Describe();
    const std::string& stream = c.onStandardOutput ? result.out : result.err;
    for (const char* text : c.texts)
        EXPECT_NE(stream.find(text), std::string::npos) << text << "\n" << result.Describe();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramStart,
    testing::Values(
        StartCase{"NoDisplay", {}, Screen::None, Home::Models, false, 1, false, {"no display"}},
        StartCase{"X11WithoutDisplay",
                  {},
                  Screen::XcbWithoutDisplay,
                  Home::Models,
                  false,
                  1,
                  false,
                  {"no display", "needs DISPLAY"}},
        StartCase{"BadOption",
                  {"--bogus"},
                  Screen::Offscreen,
                  Home::Models,
                  false,
                  2,
                  false,
                  {"unknown option: --bogus", "usage: tarv"}},
        // Neither needs a display nor a home folder.
        StartCase{"Help", {"--help"}, Screen::None, Home::Missing, false, 0, true, {"usage: tarv", "--home DIR"}},
        StartCase{"Version", {"--version"}, Screen::None, Home::Missing, false, 0, true, {"tarv "}},
        StartCase{"CommandLineNotAllowed",
                  {"tasks.txt"},
                  Screen::Offscreen,
                  Home::Models,
                  false,
                  2,
                  false,
                  {"command-line automatic download"}},
        StartCase{"NoHomeFolder", {}, Screen::Offscreen, Home::Missing, false, 1, false, {"TARV_HOME", "not a folder"}},
        // A command-line run logs nobody in, so the models are the first to miss.
        StartCase{"NoPanelModels",
                  {"tasks.txt"},
                  Screen::Offscreen,
                  Home::Empty,
                  true,
                  1,
                  false,
                  {"There are not table definition files"}},
        // A command-line run that cannot work closes and says so in its status.
        StartCase{"CommandLineRunWithoutModemMode",
                  {"tasks.txt"},
                  Screen::Offscreen,
                  Home::Models,
                  true,
                  1,
                  false,
                  {"needs a telephone modem mode"}},
        StartCase{"NoStoreKey",
                  {},
                  Screen::Offscreen,
                  Home::ModelsAndOperatorStore,
                  false,
                  1,
                  false,
                  {"The key of the user database cannot be read"}},
        // Offscreen nobody can answer the login dialog.
        StartCase{"LoginUnanswered", {}, Screen::Offscreen, Home::Models, false, 1, false, {"no operator logged in"}}),
    [](const testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });
