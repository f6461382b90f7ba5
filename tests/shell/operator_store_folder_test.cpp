// Where the operator store lives: each account's own data folder (never the
// delivered home folder), a folder the profile names for accounts that
// share one store, and a store an older installation left in the home
// folder, moved once.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <memory>
#include <set>
#include <string>

#include "model/service.h"
#include "model/tarv_app.h"
#include "platform/files.h"
#include "platform/test/recording_presenter.h"
#include "platform/test/virtual_loop.h"
#include "shell/context_builder.h"
#include "shell/first_start.h"
#include "shell/operator_store_folder.h"
#include "shell/user.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Answers the login and the Add User dialog from a script.
class ScriptedPrompts : public COperatorPrompts {
public:
    bool AskLogin(LoginEntry& entry) override {
        if (logins.empty()) return false;
        entry.userName = logins.front().first;
        entry.password = SecretText(logins.front().second);
        logins.pop_front();
        return true;
    }
    bool AskModifyUser(ModifyUserMode, ModifyUserEntry& entry) override {
        if (added.empty()) return false;
        entry.userName = added.front().first;
        entry.password = SecretText(added.front().second);
        entry.newPassword = SecretText(added.front().second);
        entry.accessLevel = 0;
        added.pop_front();
        return true;
    }
    std::deque<std::pair<std::string, std::string>> logins;
    std::deque<std::pair<std::string, std::string>> added;
};

// One account of the machine: its own configuration and data below its
// folder; the home folder is the one given (every account shares it).
class Account {
public:
    Account(const fs::path& home, const std::string& profile = {}) : m_home(home) {
        if (!profile.empty()) m_folder.write("config/Corvell Ltd./Keyvane Setwright/profile.ini", profile);
    }
    // Builds the program's context, as a start does.
    AppContext& Start() {
        m_context.reset();
        m_context = BuildAppContext(ContextOptions{.loop = &m_loop,
                                                   .presenter = &m_presenter,
                                                   .configRoot = m_folder / "config",
                                                   .dataRoot = m_folder / "data",
                                                   .workingDirectory = m_home});
        auto prompts = std::make_unique<ScriptedPrompts>();
        m_prompts = prompts.get();
        user().SetPrompts(std::move(prompts));
        return *m_context;
    }
    CUser& user() { return *m_context->app().m_user; }
    FirstStartLevels FirstStart() { return ProvideLevelsOnFirstStart(user()); }
    int LogIn(const std::string& name, const std::string& password) {
        m_prompts->logins = {{name, password}};
        return user().Login();
    }
    int Add(const std::string& name, const std::string& password) {
        m_prompts->added = {{name, password}};
        return user().AddUser();
    }
    fs::path DataFolder() const { return m_context->app().GetDataFolder(); }
    const platform::RecordingPresenter& presenter() const { return m_presenter; }

private:
    fs::path m_home;
    TempFolder m_folder;
    platform::VirtualLoop m_loop;
    platform::RecordingPresenter m_presenter;
    std::unique_ptr<AppContext> m_context;
    ScriptedPrompts* m_prompts = nullptr;
};

// Every file below a folder, with its size: what a run must not change.
std::set<std::string> Contents(const fs::path& folder) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files.insert(entry.path().string() + (entry.is_regular_file() ? ":" + std::to_string(entry.file_size()) : ""));
    return files;
}

unsigned ModeOf(const fs::path& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

}  // namespace

TEST(OperatorStoreFolder, EachAccountHasItsOwnStoreAndTheHomeFolderIsNeverWritten) {
    TempFolder home;
    home.write("classic30.tdf", "delivered");
    const std::set<std::string> delivered = Contents(home.path());

    Account first(home.path());
    first.Start();
    ASSERT_EQ(first.FirstStart().outcome, FirstStartLevels::Outcome::Written);
    ASSERT_EQ(first.LogIn("gablern", "tindrelo"), 1);
    ASSERT_EQ(first.Add("alice", "a-pass"), 0);
    EXPECT_TRUE(fs::exists(first.DataFolder() / "alt.qdb"));
    EXPECT_TRUE(fs::exists(first.DataFolder() / "tvdatex.qdb"));
    EXPECT_EQ(ModeOf(first.DataFolder() / "tvdatex.qdb"), 0600u);
    EXPECT_EQ(ModeOf(first.DataFolder()), 0700u);

    // A second account starts with its own first account, whatever the
    // first one did (root's first start included).
    Account second(home.path());
    second.Start();
    ASSERT_EQ(second.FirstStart().outcome, FirstStartLevels::Outcome::Written);
    EXPECT_EQ(second.LogIn("gablern", "tindrelo"), 1);
    EXPECT_LT(second.user().CheckLogin("alice", "a-pass", nullptr, false), 0);
    EXPECT_NE(first.DataFolder(), second.DataFolder());

    EXPECT_EQ(Contents(home.path()), delivered);
}

TEST(OperatorStoreFolder, AccountsThatNameOneFolderShareOneStore) {
    TempFolder home;
    TempFolder station;
    const fs::path shared = station / "operators";
    fs::create_directories(shared);
    // The station's folder: its group may write, new files get its group.
    ASSERT_EQ(::chmod(shared.c_str(), 02770), 0);
    const std::string profile = "[Settings]\nOperatorStoreFolder=" + shared.string() + "\n";

    Account installer(home.path(), profile);
    installer.Start();
    ASSERT_EQ(installer.FirstStart().outcome, FirstStartLevels::Outcome::Written);
    ASSERT_EQ(installer.LogIn("gablern", "tindrelo"), 1);
    ASSERT_EQ(installer.Add("night-shift", "n-pass"), 0);
    // The key lies with the store; both are the group's to read and write.
    EXPECT_EQ(ModeOf(shared / "operator-store.key"), 0640u);
    EXPECT_EQ(ModeOf(shared / "alt.qdb"), 0660u);
    EXPECT_EQ(ModeOf(shared / "tvdatex.qdb"), 0660u);
    EXPECT_EQ(ModeOf(shared / "tvdatex.qdb.lock"), 0660u);
    EXPECT_FALSE(fs::exists(installer.DataFolder() / "tvdatex.qdb"));

    Account operator_account(home.path(), profile);
    operator_account.Start();
    EXPECT_EQ(operator_account.FirstStart().outcome, FirstStartLevels::Outcome::NotFirstStart);
    EXPECT_EQ(operator_account.LogIn("night-shift", "n-pass"), 1);
    // The store exists: the delivered first account no longer opens it.
    EXPECT_LT(operator_account.user().CheckLogin("gablern", "tindrelo", nullptr, false), 0);
}

TEST(OperatorStoreFolder, AFolderTheProfileNamesMustExist) {
    TempFolder home;
    TempFolder station;
    const fs::path missing = station / "not-mounted";
    Account account(home.path(), "[Settings]\nOperatorStoreFolder=" + missing.string() + "\n");
    account.Start();
    const FirstStartLevels levels = account.FirstStart();
    EXPECT_EQ(levels.outcome, FirstStartLevels::Outcome::Failed);
    EXPECT_EQ(levels.reason, "the folder does not exist");
    // Not replaced by a private folder of one account.
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_EQ(account.user().GetStoreFolder(), missing);
}

TEST(OperatorStoreFolder, ARelativeFolderIsNotTaken) {
    const OperatorStoreLocation location = ChooseOperatorStore("/data/tarv", "operators");
    EXPECT_EQ(location.folder, fs::path("/data/tarv"));
    EXPECT_FALSE(location.shared);
    EXPECT_NE(location.problem.find("not an absolute path"), std::string::npos);
}

TEST(OperatorStoreFolder, AStoreOfThisUserInTheHomeFolderIsMovedOnce) {
    TempFolder home;
    Account account(home.path());
    // An earlier version's store in the home folder, under this user's key.
    account.Start();
    ASSERT_EQ(account.user().InstallLevels(DeliveredAccessLevels()), true);
    ASSERT_EQ(account.LogIn("gablern", "tindrelo"), 1);
    ASSERT_EQ(account.Add("alice", "a-pass"), 0);
    ASSERT_EQ(account.Add("bob", "b-pass"), 0);  // and so a backup
    for (const char* name : {"alt.qdb", "tvdatex.qdb", "tvdatex0.qdb"}) {
        ASSERT_TRUE(fs::exists(account.DataFolder() / name)) << name;
        fs::rename(account.DataFolder() / name, home / name);
    }
    fs::remove_all(account.DataFolder());
    home.write("tvdatex.qdb.lock", "");

    account.Start();
    for (const char* name : {"alt.qdb", "tvdatex.qdb", "tvdatex0.qdb", "tvdatex.qdb.lock"})
        EXPECT_FALSE(fs::exists(home / name)) << name;
    EXPECT_EQ(account.FirstStart().outcome, FirstStartLevels::Outcome::NotFirstStart);
    EXPECT_EQ(account.LogIn("alice", "a-pass"), 1);
    EXPECT_LT(account.user().CheckLogin("gablern", "tindrelo", nullptr, false), 0);
}

TEST(OperatorStoreFolder, NothingIsMovedOverAStoreOrFromAnotherAccount) {
    TempFolder home;
    home.write("tvdatex.qdb", std::string(48, '\x01'));
    home.write("alt.qdb", std::string(48, '\x02'));
    TempFolder data;
    const fs::path store = data / "store";
    data.write("store/tvdatex.qdb", std::string(48, '\x03'));
    platform::VirtualLoop loop;
    // The data folder has a store already: both stay as they are.
    EXPECT_EQ(MoveOperatorFilesFromHome(home.path(), store, &loop).outcome, OperatorFilesMove::Outcome::NothingToMove);
    EXPECT_TRUE(fs::exists(home / "tvdatex.qdb"));
    EXPECT_EQ(platform::readFile(store / "tvdatex.qdb"), std::string(48, '\x03'));
    EXPECT_FALSE(fs::exists(store / "alt.qdb"));

    // Another account's store (root started the installed program) stays.
    if (::getuid() == 0) {
        ASSERT_EQ(::chown((home / "alt.qdb").c_str(), 65534, 65534), 0);
        const fs::path empty = data / "empty";
        EXPECT_EQ(MoveOperatorFilesFromHome(home.path(), empty, &loop).outcome,
                  OperatorFilesMove::Outcome::NothingToMove);
        EXPECT_TRUE(fs::exists(home / "alt.qdb"));
        EXPECT_FALSE(fs::exists(empty));
    }
}
