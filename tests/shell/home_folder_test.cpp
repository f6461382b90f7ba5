/*
 * Checks how the program finds its home folder and how it splits its arguments into options and a
 * command line. The first test builds a small tree in a temporary folder, moves into one of its
 * folders and runs a table of lookups, each with its own option, variable and program path. Two
 * scope guards change the process's environment and current folder and put them back, since both
 * are shared with every other test in the same process. The second test is a plain table over the
 * parser.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include "shell/home_folder.h"
#include "shell/program_arguments.h"
#include "support/temp_folder.h"

namespace {

// Sets or clears TARV_HOME for one test.
class HomeVariable {
public:
    explicit HomeVariable(const char* value) {
        // The text is copied before the variable changes, because the pointer from getenv may not
        // survive setenv or unsetenv.
        if (const char* old = ::getenv(kHomeVariable)) m_old = old;
        if (value)
            ::setenv(kHomeVariable, value, 1);
        else
            ::unsetenv(kHomeVariable);
    }
    ~HomeVariable() {
        if (m_old.empty())
            ::unsetenv(kHomeVariable);
        else
            ::setenv(kHomeVariable, m_old.c_str(), 1);
    }

private:
    std::string m_old;
};

// Runs in another current folder for one test.
class InFolder {
public:
    // The old folder is read in the initializer, before the body leaves it.
    explicit InFolder(const std::filesystem::path& folder) : m_old(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(m_old); }

private:
    std::filesystem::path m_old;
};

}  // namespace

TEST(HomeFolder, FoundFromTheOptionTheVariableOrTheProgramsOwnPlaceNeverTheCurrentFolder) {
    TempFolder root;
    const auto build_home = root / "build/home";
    const auto installed_home = root / "usr/share/tarv/home";
    const auto named_home = root / "elsewhere";
    for (const auto& folder : {build_home, installed_home, named_home}) std::filesystem::create_directories(folder);
    root.write("build/app/tarv.home", "../home\n");  // relative to the program's folder
    root.write("build/tools/tarv.home", build_home.string() + "\n");
    root.write("usr/bin/tarv", "");
    root.write("current/classic30.tdf", "");  // a home folder's look, in the current folder
    // Declared after root, so it is destroyed first and the process has left the tree by the time
    // root goes.
    InFolder current(root / "current");

    struct Case {
        const char* name;
        std::filesystem::path option;
        const char* variable;
        std::filesystem::path program;
        std::filesystem::path expected;  // empty: none found
    };
    // The table keeps bare pointers into these two strings, so they must outlive it.
    const std::string named = named_home.string();
    const std::string usr = (root / "usr").string();
    // A source that is given but wrong does not fall through to the next: the missing option
    // yields nothing although usr/bin/tarv alone would find the installed home.
    const Case cases[] = {
        {"the option first", named_home, usr.c_str(), root / "build/app/tarv", named_home},
        {"then the variable", {}, named.c_str(), root / "build/app/tarv", named_home},
        {"a relative pointer beside the program", {}, nullptr, root / "build/app/tarv", build_home},
        {"an absolute pointer", {}, nullptr, root / "build/tools/panel-driver", build_home},
        {"the installed layout", {}, nullptr, root / "usr/bin/tarv", installed_home},
        {"nothing beside the program", {}, nullptr, root / "current/tarv", {}},
        {"an option naming no folder", root / "missing", nullptr, root / "usr/bin/tarv", {}},
        {"the program's place unknown", {}, nullptr, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each row; a null clears the variable, so a value from the tester's own
        // environment cannot decide the result.
        HomeVariable variable(c.variable);
        const HomeFolder home = FindHomeFolder(c.option, c.program);
        if (c.expected.empty()) {
            EXPECT_TRUE(home.folder.empty()) << home.folder;
            EXPECT_FALSE(home.error.empty());
        } else {
            // The result must be in canonical form: "../home" read from build/app has to come out
            // as build/home, with no dots or links left.
            EXPECT_EQ(home.folder, std::filesystem::canonical(c.expected));
            EXPECT_TRUE(home.error.empty()) << home.error;
        }
    }
}

TEST(ProgramArguments, OptionsThenTheCommandLine) {
    struct Case {
        std::vector<std::string> arguments;
        std::string home;
        std::string commandLine;
        bool error;
    };
    // Words after the options are joined with one space, and "--" ends the options, so a following
    // "--home" is plain text.
    const Case cases[] = {
        {{}, "", "", false},
        {{"--home", "/opt/h", "task.txt", "5551234"}, "/opt/h", "task.txt 5551234", false},
        {{"--home=/opt/h"}, "/opt/h", "", false},
        {{"--", "--home"}, "", "--home", false},
        {{"--home"}, "", "", true},
        {{"--home="}, "", "", true},
        {{"--frobnicate"}, "", "", true},
    };
    for (const Case& c : cases) {
        const ProgramArguments parsed = ProgramArguments::Parse(c.arguments);
        EXPECT_EQ(parsed.home.string(), c.home);
        EXPECT_EQ(parsed.commandLine, c.commandLine);
        // Only the presence of an error is compared, not its wording; the failing rows also expect
        // home and command line to stay empty.
        EXPECT_EQ(!parsed.error.empty(), c.error) << parsed.error;
    }
}
