// "cmake --install" of the build: the program, the libraries it loads, its
// home folder's delivered files and the desktop entry land under the
// prefix, and the installed program runs from there.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "child_process.h"
#include "program_user.h"

namespace fs = std::filesystem;

namespace {

constexpr int kInstallTimeout_ms = 120000;
constexpr int kStartTimeout_ms = 60000;

ChildResult Install(const ProgramUser& user, const fs::path& prefix, const std::vector<std::string>& extra = {}) {
    return RunChild(TARV_CMAKE, {"--install", TARV_BUILD_DIR, "--prefix", prefix.string()}, user.Environment(extra),
                    kInstallTimeout_ms);
}

std::vector<std::string> BuiltLibraries() {
    std::vector<std::string> names;
    std::string name;
    for (char c : std::string(TARV_BUILT_LIBRARIES)) {
        if (c != ':') {
            name += c;
        } else if (!name.empty()) {
            names.push_back(name);
            name.clear();
        }
    }
    return names;
}

// Whether a file of that name is in one of the prefix's lib* folders.
bool InLibraryFolder(const fs::path& prefix, const std::string& name) {
    for (const auto& top : fs::directory_iterator(prefix)) {
        if (!top.is_directory() || top.path().filename().string().rfind("lib", 0) != 0) continue;
        for (const auto& entry : fs::recursive_directory_iterator(top.path()))
            if (entry.path().filename() == name) return true;
    }
    return false;
}

std::set<std::string> FileNames(const fs::path& folder, const std::string& extension) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == extension) names.insert(entry.path().filename());
    return names;
}

// What the home folder is delivered with; never what a run or an operator
// wrote there.
bool Delivered(const fs::path& home, const fs::path& file) {
    const fs::path relative = file.lexically_relative(home);
    const std::string folder = relative.parent_path();
    const std::string name = file.filename();
    const std::string extension = file.extension();
    return (folder.empty() && (extension == ".tdf" || name == "Modems.txt")) ||
           (folder == "template" && extension == ".tvx") || (folder.rfind("db/", 0) == 0 && name == "tables.sql") ||
           (folder == "help" && name == "index.html");
}

// A file written into the build's home folder for one test.
class WrittenIntoBuildHome {
public:
    WrittenIntoBuildHome(const std::string& name, const std::string& content)
        : m_path(fs::path(TARV_BUILD_HOME) / name) {
        std::ofstream(m_path) << content;
    }
    ~WrittenIntoBuildHome() {
        std::error_code ignored;
        fs::remove(m_path, ignored);
    }
    WrittenIntoBuildHome(const WrittenIntoBuildHome&) = delete;
    WrittenIntoBuildHome& operator=(const WrittenIntoBuildHome&) = delete;

private:
    fs::path m_path;
};

// The value of "key=" in a desktop entry, without the quotes around it.
std::string EntryValue(const fs::path& entry, const std::string& key) {
    std::ifstream in(entry);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key + "=", 0) != 0) continue;
        std::string value = line.substr(key.size() + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        return value;
    }
    return "<no " + key + ">";
}

}  // namespace

TEST(Install, LaysOutTheProgramItsLibrariesHomeAndDesktopEntry) {
    ProgramUser user;
    const fs::path prefix = user.root() / "tarv prefix";  // a blank the desktop entry must quote
    const ChildResult installed = Install(user, prefix);
    ASSERT_EQ(installed.exitStatus, 0) << installed.Describe();

    const fs::path program = prefix / "bin/tarv";
    ASSERT_TRUE(fs::is_regular_file(program));
    EXPECT_NE(fs::status(program).permissions() & fs::perms::owner_exec, fs::perms::none);
    // The build's pointer to its own home folder stays in the build.
    EXPECT_FALSE(fs::exists(prefix / "bin/tarv.home"));
    for (const std::string& library : BuiltLibraries()) EXPECT_TRUE(InLibraryFolder(prefix, library)) << library;

    const fs::path home = prefix / "share/tarv/home";
    ASSERT_TRUE(fs::is_directory(home));
    EXPECT_EQ(FileNames(home, ".tdf"), FileNames(TARV_BUILD_HOME, ".tdf"));
    EXPECT_EQ(FileNames(home / "template", ".tvx"), FileNames(fs::path(TARV_BUILD_HOME) / "template", ".tvx"));
    EXPECT_FALSE(FileNames(home, ".tvx").empty());
    EXPECT_TRUE(fs::is_regular_file(home / "help/index.html"));  // the user guide Help shows
    for (const auto& entry : fs::recursive_directory_iterator(home))
        if (!entry.is_directory()) {
            EXPECT_TRUE(Delivered(home, entry.path())) << entry.path();
        }

    const fs::path desktop_entry = prefix / "share/applications/tarv.desktop";
    EXPECT_EQ(EntryValue(desktop_entry, "Exec"), program.string());
    EXPECT_EQ(EntryValue(desktop_entry, "Icon"), "tarv");
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/icons/hicolor/scalable/apps/tarv.svg"));
}

TEST(Install, InstallsOnlyTheDeliveredFilesOfTheBuildsHomeFolder) {
    // What runs of the build's program may have left in its home folder: a
    // site an operator saved there, an older operator store, a messages log.
    const WrittenIntoBuildHome site("customer-install-test.tvx", "a customer's site");
    const WrittenIntoBuildHome store("tvdatex-install-test.qdb", "operators");
    const WrittenIntoBuildHome log("Messages_install-test.log", "log");
    ProgramUser user;
    const fs::path prefix = user.root() / "prefix";
    const ChildResult installed = Install(user, prefix);
    ASSERT_EQ(installed.exitStatus, 0) << installed.Describe();
    const fs::path home = prefix / "share/tarv/home";
    for (const char* name : {"customer-install-test.tvx", "tvdatex-install-test.qdb", "Messages_install-test.log"})
        EXPECT_FALSE(fs::exists(home / name)) << name;
    EXPECT_TRUE(fs::is_regular_file(home / "Modems.txt"));
    EXPECT_TRUE(fs::is_regular_file(home / "db/sqlite/tables.sql"));
    EXPECT_FALSE(FileNames(home / "template", ".tvx").empty());
}

TEST(Install, TheInstalledProgramRunsAndFindsItsHomeUnderThePrefix) {
    ProgramUser user;
    const fs::path prefix = user.root() / "prefix";
    const ChildResult installed = Install(user, prefix);
    ASSERT_EQ(installed.exitStatus, 0) << installed.Describe();
    const std::string program = (prefix / "bin/tarv").string();

    const ChildResult version = RunChild(program, {"--version"}, user.Environment(), kStartTimeout_ms);
    ASSERT_EQ(version.exitStatus, 0) << version.Describe();
    EXPECT_EQ(version.out.rfind("tarv ", 0), 0u) << version.Describe();

    // Without a home folder the start ends (1) before it reads the command
    // line; the refused command line (2) shows the home was found.
    const ChildResult started =
        RunChild(program, {"tasks.txt"}, user.Environment({"QT_QPA_PLATFORM=offscreen"}), kStartTimeout_ms);
    EXPECT_EQ(started.exitStatus, 2) << started.Describe();
    EXPECT_NE(started.err.find("command-line automatic download"), std::string::npos) << started.Describe();
}

TEST(Install, AStagedInstallNamesTheProgramWithoutTheStagingFolder) {
    ProgramUser user;
    const fs::path stage = user.root() / "stage";
    const ChildResult installed = Install(user, "/opt/tarv", {"DESTDIR=" + stage.string()});
    ASSERT_EQ(installed.exitStatus, 0) << installed.Describe();

    EXPECT_TRUE(fs::is_regular_file(stage / "opt/tarv/bin/tarv"));
    EXPECT_TRUE(fs::is_directory(stage / "opt/tarv/share/tarv/home"));
    EXPECT_EQ(EntryValue(stage / "opt/tarv/share/applications/tarv.desktop", "Exec"), "/opt/tarv/bin/tarv");
}

namespace {

// Every file and folder under a folder, with sizes and modification times:
// what a run of the installed program must leave as it was.
std::set<std::string> Snapshot(const fs::path& folder) {
    std::set<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::string line = entry.path().string();
        if (entry.is_regular_file())
            line += " " + std::to_string(entry.file_size()) + " " +
                    std::to_string(entry.last_write_time().time_since_epoch().count());
        entries.insert(line);
    }
    return entries;
}

}  // namespace

// Two accounts start one installed copy: each reaches the login box with
// its own first account in its own data folder (before, the first start
// wrote the levels into the installed home and every later account was
// told the store's key could not be read), and nothing is written under
// the prefix.
TEST(Install, EveryAccountStartsTheInstalledProgramWithItsOwnOperators) {
    ProgramUser installer;
    const fs::path prefix = installer.root() / "prefix";
    const ChildResult installed = Install(installer, prefix);
    ASSERT_EQ(installed.exitStatus, 0) << installed.Describe();
    const std::set<std::string> before = Snapshot(prefix);
    const std::string program = (prefix / "bin/tarv").string();

    ProgramUser first;
    ProgramUser second;
    for (const ProgramUser* user : {&first, &second}) {
        const ChildResult started =
            RunChild(program, {}, user->Environment({"QT_QPA_PLATFORM=offscreen"}), kStartTimeout_ms);
        // Offscreen nobody answers the login box: the start ends there.
        EXPECT_EQ(started.exitStatus, 1) << started.Describe();
        EXPECT_NE(started.err.find("no operator logged in"), std::string::npos) << started.Describe();
        EXPECT_EQ(started.err.find("cannot be read"), std::string::npos) << started.Describe();
        const fs::path data = user->root() / "data/Corvell Ltd./Keyvane Setwright";
        EXPECT_TRUE(fs::is_regular_file(data / "alt.qdb")) << started.Describe();
        EXPECT_FALSE(fs::exists(data / "tvdatex.qdb"));  // no operators yet: the first account is offered
        EXPECT_TRUE(
            fs::is_regular_file(user->root() / "config/Corvell Ltd./Keyvane Setwright/keys/operator-store.key"));
    }
    EXPECT_EQ(Snapshot(prefix), before);
}
