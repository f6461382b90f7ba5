/*
 * Runs operator login and user management against real files in a temporary data folder: the
 * enciphered store, its backup and the levels file. Scripted prompts stand in for the dialogs and
 * a recording presenter collects the messages, so a test queues answers, calls a command on the
 * shared CUser, then compares the returned code, the message ids and the raw file bytes. The
 * installation key has to be set before the levels are installed, because both levels and
 * operators are enciphered under it. Later tests cover the older store format, the making of the
 * key and the lock shared by running instances.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "model/service.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "platform/files.h"
#include "platform/secret_store.h"
#include "platform/settings_store.h"
#include "shell/context_builder.h"
#include "shell/first_start.h"
#include "shell/modify_user_form.h"
#include "shell/operator_record.h"
#include "shell/record_file.h"
#include "shell/user.h"
#include "shell/user_texts.h"
#include "support/mutation_fuzz.h"
#include "support/test_context.h"

namespace {

// Six levels, lowest first, as delivered: 0 End User ... 5 Administrator.
constexpr const char* kLevels =
    "End User\t43365\t5 8 11\n"
    "User R\t43364\t5 8 9 11\n"
    "User R/W\t43363\t5 7 8 9 10 11\n"
    "Master User\t43362\t0 1 2 3 4 5 7 8 9 10 11 12\n"
    "Programmer\t43361\t0 1 2 3 4 5 6 7 8 9 10 11 12\n"
    "Administrator\t43366\t0 1 2 3 4 5 6 7 8 9 10 11 12 32 33 34 35 36\n";
// Index of the last line above: levels are numbered from 0 in source order, so a higher number
// means more rights.
constexpr int kTop = 5;

// One answer to the login dialog. In the queues an empty optional takes the place of an answer and
// means that the dialog was cancelled.
struct ScriptedLogin {
    std::string name;
    std::string password;
};

// One answer to the add, delete or change dialog. second is the repeated password when adding and
// the new one when changing; a level of -1 means that none was chosen.
struct ScriptedModify {
    std::string name;
    std::string password;
    std::string second;
    int level = -1;
};

// Plays the operator's part in the dialogs. An empty queue counts as a cancel, just like a queued
// empty optional, so a login loop that keeps asking comes to an end instead of hanging the test.
class ScriptedPrompts : public COperatorPrompts {
public:
    bool AskLogin(LoginEntry& entry) override {
        ++loginsAsked;
        if (logins.empty()) return false;
        // Copied out before pop_front, which destroys the queued element.
        std::optional<ScriptedLogin> next = logins.front();
        logins.pop_front();
        if (!next) return false;
        entry.userName = next->name;
        entry.password = SecretText(next->password);
        return true;
    }
    bool AskModifyUser(ModifyUserMode mode, ModifyUserEntry& entry) override {
        // Noted before the answer is looked up, so an empty list proves that no dialog was opened,
        // not merely that none was answered.
        modesAsked.push_back(mode);
        if (modifies.empty()) return false;
        std::optional<ScriptedModify> next = modifies.front();
        modifies.pop_front();
        if (!next) return false;
        entry.userName = next->name;
        entry.password = SecretText(next->password);
        entry.newPassword = SecretText(next->second);
        entry.accessLevel = next->level;
        return true;
    }

    std::deque<std::optional<ScriptedLogin>> logins;
    std::deque<std::optional<ScriptedModify>> modifies;
    int loginsAsked = 0;
    std::vector<ModifyUserMode> modesAsked;
};

// The message ids a recording presenter was shown (captions end in "[id]").
std::vector<int> ShownIds(const platform::RecordingPresenter& presenter) {
    std::vector<int> ids;
    for (const auto& request : presenter.shown) {
        // Takes the last bracket, in case the caption itself has one. std::stoi stops at the
        // closing bracket, so "[33057]" gives 33057; a caption without a bracket gives 0.
        auto open = request.caption.rfind('[');
        ids.push_back(open == std::string::npos ? 0 : std::stoi(request.caption.substr(open + 1)));
    }
    return ids;
}

// A 33-byte record of the older store: enciphered name and password, plain level.
std::string OlderRecord(const std::string& name, const std::string& password, std::uint8_t level, const StoreKey& key) {
    // Builds the record in the present 48-byte form, keeps the first 32 enciphered bytes and puts
    // the level behind them as one plain byte, which makes 33. The older format counts levels from
    // 1, so 6 stands for the level now numbered 5.
    OperatorRecord record;
    record.name = MakeTextBlock(name, 1252);
    record.password = MakeTextBlock(password, 1252);
    return EncipherOperatorRecord(record, key).substr(0, 32) + static_cast<char>(level);
}

// Sets an environment variable for one test.
class ScopedEnvironment {
public:
    // Copies the old value before setting the new one, since setenv may invalidate the pointer
    // that getenv returned.
    ScopedEnvironment(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        Set(value);
    }
    // A variable that was not there before is removed again and not left empty, because the two
    // can be told apart by whoever reads it.
    ~ScopedEnvironment() {
        if (m_old)
            ::setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }
    // A copy would restore the variable a second time, possibly over a value set in between.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    // Leaves m_old alone, so it may be called repeatedly and the destructor still restores the
    // value from before the object.
    void Set(const char* value) { ::setenv(m_name.c_str(), value, 1); }

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// Gives each test its own application, key, levels and prompts. The helpers queue exactly one
// answer, replacing what was left over, and return the command's own result.
class OperatorStore : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed key, so that the damage cases below behave the same every run.
        CService::OperatorKey key{};
        for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(0x11 * i + 3);
        theService().SetOperatorStoreKey(key);
        auto prompts = std::make_unique<ScriptedPrompts>();
        // Taken before the move, which empties prompts. From then on script is a borrowed pointer,
        // used to refill the queues and read the counters.
        script = prompts.get();
        user().SetPrompts(std::move(prompts));
        ASSERT_TRUE(user().InstallLevels(kLevels));
    }

    CUser& user() { return *theApp().m_user; }
    std::filesystem::path Store() const { return test.dataFolder() / "tvdatex.qdb"; }
    std::filesystem::path Backup() const { return test.dataFolder() / "tvdatex0.qdb"; }
    std::string Read(const std::filesystem::path& path) const { return platform::readFile(path).value_or("<none>"); }

    // Returns 1 on success. After a refused login the dialog is asked again, finds the queue empty
    // and counts as cancelled, so the result is then -10.
    int LoginAs(const std::string& name, const std::string& password) {
        script->logins = {ScriptedLogin{name, password}};
        return user().Login();
    }
    // Gives the password twice, as the add dialog wants it repeated. Zero means that the operator
    // was added; negative results are refusals.
    int Add(const std::string& name, const std::string& password, int level) {
        script->modifies = {ScriptedModify{name, password, password, level}};
        return user().AddUser();
    }
    int Delete(const std::string& name, const std::string& password) {
        script->modifies = {ScriptedModify{name, password, "", -1}};
        return user().DeleteUser();
    }
    // With the default level of -1 only the password changes and the operator keeps the level it
    // had.
    int Change(const std::string& name, const std::string& old_password, const std::string& new_password,
               int level = -1) {
        script->modifies = {ScriptedModify{name, old_password, new_password, level}};
        return user().ChangePassword();
    }
    std::vector<int> Shown() const { return ShownIds(test.presenter); }
    int LastShown() const { return Shown().empty() ? -1 : Shown().back(); }

    // Administrator "admin" (top), then "master" (3) and "reader" (1).
    void MakeThreeOperators() {
        // Leaves "admin" logged in, three records of 48 bytes in the store and, in the backup, the
        // state before the last add: admin and master only. Record positions are 0, 1 and 2, which
        // is what CheckLogin returns for them later. The assertions leave only this helper when
        // they fail, not the calling test.
        ASSERT_EQ(LoginAs("gablern", "tindrelo"), 1);
        ASSERT_EQ(Add("admin", "secret", 0), 0);
        ASSERT_EQ(LoginAs("admin", "secret"), 1);
        ASSERT_EQ(Add("master", "m-pass", 3), 0);
        ASSERT_EQ(Add("reader", "r-pass", 1), 0);
    }

    TestContext test;
    ScriptedPrompts* script = nullptr;
};

}  // namespace

TEST_F(OperatorStore, FirstStartAcceptsOnlyTheFirstAccountWithTheTopLevel) {
    EXPECT_EQ(user().HasRight(kRightManageUsers), 0);
    // A wrong name, then a wrong password, then a cancel. Both failures show the same message, so
    // the answer does not tell which part was wrong.
    script->logins = {ScriptedLogin{"someone", "tindrelo"}, ScriptedLogin{"gablern", "wrong"}, std::nullopt};
    EXPECT_EQ(user().Login(), -10);
    EXPECT_EQ(Shown(), (std::vector<int>{32845, 32845}));
    EXPECT_EQ(user().GetUserName(), "");

    EXPECT_EQ(LoginAs("gablern", "tindrelo"), 1);
    EXPECT_EQ(user().GetUserName(), "gablern");
    EXPECT_EQ(user().GetAccessLevel().GetRights().LevelNumber(), kTop);
    EXPECT_EQ(user().HasRight(kRightManageUsers), 1);
    EXPECT_EQ(user().HasRight(34), 1);
    EXPECT_EQ(user().GetAccessLevel().GetLoginKind(), 2);
    EXPECT_EQ(user().GetLoginClass(), -1);
    // Logging in with the first account does not create a store; only adding an operator does.
    EXPECT_FALSE(std::filesystem::exists(Store()));
}

// The factory tools (login class 1) need the profile's switch and an
// operator of the store at the top level; each login decides again, so a
// later login of a lower operator gives them up.
TEST_F(OperatorStore, FactoryToolsNeedTheSwitchAndTheTopLevel) {
    MakeThreeOperators();
    struct Case {
        const char* switchValue;  // nullptr: never written
        const char* name;
        const char* password;
        int loginClass;
    };
    // The rows run in order and share one profile. A written switch stays in force, so the row
    // without one has to come first.
    const Case cases[] = {
        {nullptr, "admin", "secret", -1},  // off unless set
        {"1", "admin", "secret", 1},
        {"1", "master", "m-pass", -1},  // a lower level takes over
        {"1", "reader", "r-pass", -1},
        {"1", "admin", "secret", 1},
        {"0", "admin", "secret", -1},
        {"", "admin", "secret", -1},
        {"on", "admin", "secret", -1},  // not a number: off, as the other switches
    };
    for (const Case& c : cases) {
        if (c.switchValue)
            theService().WriteSetting(CUser::kFactoryToolsSection, CUser::kFactoryToolsEntry, c.switchValue);
        ASSERT_EQ(LoginAs(c.name, c.password), 1) << c.name;
        EXPECT_EQ(user().GetLoginClass(), c.loginClass) << (c.switchValue ? c.switchValue : "unset") << " " << c.name;
    }
    // A failed login changes nothing.
    theService().WriteSetting(CUser::kFactoryToolsSection, CUser::kFactoryToolsEntry, "1");
    // Sets the class to 1 first, so that the refused check after it has something it could take
    // away.
    ASSERT_EQ(LoginAs("admin", "secret"), 1);
    EXPECT_LT(user().CheckLogin("reader", "wrong", nullptr, true), 0);
    EXPECT_EQ(user().GetLoginClass(), 1);
}

// The first account's password may be the delivered one: it never opens
// the factory tools.
TEST_F(OperatorStore, TheFirstAccountNeverGetsTheFactoryTools) {
    theService().WriteSetting(CUser::kFactoryToolsSection, CUser::kFactoryToolsEntry, "1");
    ASSERT_EQ(LoginAs("gablern", "tindrelo"), 1);
    EXPECT_EQ(user().GetAccessLevel().GetRights().LevelNumber(), kTop);
    EXPECT_EQ(user().GetAccessLevel().GetLoginKind(), 2);
    // The level is the same top one that brings an operator of the store class 1 in the test
    // above; login kind 2 is what sets this account apart.
    EXPECT_EQ(user().GetLoginClass(), -1);
}

TEST_F(OperatorStore, FirstAccountComesFromTheSettings) {
    theService().WriteSetting("Settings", "FirstUserName", "installer");
    theService().WriteProtectedSetting("Settings", "FirstUserPassword", "n3w-s3cret");
    // Once the settings name another first account, the delivered one is no longer accepted beside
    // it.
    EXPECT_LT(user().CheckLogin("gablern", "tindrelo", nullptr, false), 0);
    EXPECT_EQ(user().CheckLogin("installer", "n3w-s3cret", nullptr, false), 1);
}

TEST_F(OperatorStore, TheFirstOperatorGetsTheTopLevelAndEndsTheFirstAccount) {
    ASSERT_EQ(LoginAs("gablern", "tindrelo"), 1);
    // Level 0 is asked for, yet the check at the end of this test finds level 5: the first
    // operator has to be able to manage the others.
    ASSERT_EQ(Add("admin", "secret", 0), 0);  // the list is fixed to the top level
    EXPECT_EQ(LastShown(), 33057);
    EXPECT_EQ(Read(Store()).size(), 48u);
    // The backup is the store as it was before a change, and before the first add there was no
    // store to copy.
    EXPECT_FALSE(std::filesystem::exists(Backup()));
    EXPECT_EQ(Read(Store()).find("secret"), std::string::npos);  // enciphered

    // -2 means that a store is there and has no such name. For an operator of the store the result
    // is the record's position, so 0 below is a success and not a failure.
    EXPECT_EQ(user().CheckLogin("gablern", "tindrelo", nullptr, false), -2);
    RightsBlock rights;
    EXPECT_EQ(user().CheckLogin("admin", "secret", &rights, false), 0);
    EXPECT_EQ(rights.LevelNumber(), kTop);
}

TEST_F(OperatorStore, AMissingStoreIsRestoredFromItsBackupBeforeAnyCheck) {
    MakeThreeOperators();
    // Taken after the third add, so this text holds admin and master but not reader. The restored
    // store is compared with it byte for byte.
    std::string before_last_add = Read(Backup());
    std::filesystem::remove(Store());
    // The first account is not accepted while a backup exists.
    EXPECT_EQ(user().CheckLogin("gablern", "tindrelo", nullptr, true), -2);
    EXPECT_EQ(Read(Store()), before_last_add);
    EXPECT_EQ(user().CheckLogin("master", "m-pass", nullptr, false), 1);
    EXPECT_EQ(user().CheckLogin("reader", "r-pass", nullptr, false), -2);  // added after the backup

    // With neither file the first account works again; without a backup a
    // missing store answers -1 to others.
    std::filesystem::remove(Store());
    // Both files have to go: while either exists, the first account stays shut out.
    std::filesystem::remove(Backup());
    EXPECT_EQ(user().CheckLogin("admin", "secret", nullptr, false), -1);
    EXPECT_EQ(user().CheckLogin("gablern", "tindrelo", nullptr, false), 1);
}

TEST_F(OperatorStore, NamesAreComparedOverFifteenPaddedCharactersAndCaseSensitively) {
    MakeThreeOperators();
    // Names are padded with blanks before they are compared, so a trailing blank makes no
    // difference, while a changed letter case or a missing letter gives another name.
    const std::pair<const char*, int> cases[] = {
        {"master", 1},
        {"master ", 1},
        {"Master", -2},
        {"maste", -2},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(user().CheckLogin(name, "m-pass", nullptr, false), expected) << name;
    // -5 means that the name was found and the password did not match, in contrast to -2 for an
    // unknown name.
    EXPECT_EQ(user().CheckLogin("master", "M-PASS", nullptr, false), -5);
    // Only the first 15 characters are kept.
    ASSERT_EQ(Add("a-very-long-name-indeed", "pw", 0), 0);
    // The name was cut to its first 15 characters when it was stored, and these match it. It is
    // the fourth record, hence position 3.
    EXPECT_EQ(user().CheckLogin("a-very-long-nam", "pw", nullptr, false), 3);
}

TEST_F(OperatorStore, AddingATakenNameIsRefusedWhateverThePassword) {
    MakeThreeOperators();
    std::string store = Read(Store());
    EXPECT_EQ(Add("master", "other", 0), -3);
    EXPECT_EQ(LastShown(), 32849);
    // The padded form counts as the same name, and giving the right password for it does not help.
    EXPECT_EQ(Add("master ", "m-pass", 0), -3);
    EXPECT_EQ(Read(Store()), store);
    EXPECT_EQ(Add("Master", "x", 0), 0);  // another name
}

TEST_F(OperatorStore, NobodyGivesALevelAboveTheirOwn) {
    MakeThreeOperators();
    ASSERT_EQ(LoginAs("master", "m-pass"), 1);
    std::string store = Read(Store());
    EXPECT_EQ(Add("boss", "pw", 4), -11);
    EXPECT_EQ(LastShown(), 46805);
    // A level number beyond the list is refused like one above the operator's own; it is not
    // lowered to fit.
    EXPECT_EQ(Add("boss", "pw", 99), -11);
    EXPECT_EQ(Read(Store()), store);
    // The limit is the operator's own level, and that level itself may still be given.
    EXPECT_EQ(Add("peer", "pw", 3), 0);
    // The list offers the master's own level and those below.
    EXPECT_EQ(user().GetLevelComboTexts(), (std::vector<std::string>{"End User", "User R", "User R/W", "Master User"}));
}

TEST_F(OperatorStore, ManagingUsersNeedsTheRightEvenWhenCalledDirectly) {
    MakeThreeOperators();
    ASSERT_EQ(LoginAs("reader", "r-pass"), 1);
    // Building the three operators has already opened add dialogs, so the record is emptied before
    // the refusals are tried.
    script->modesAsked.clear();
    EXPECT_EQ(Add("x", "y", 0), -11);
    EXPECT_EQ(Delete("master", "m-pass"), -11);
    EXPECT_EQ(Change("reader", "r-pass", "new"), -11);
    EXPECT_EQ(LastShown(), 46806);
    // The right is checked before the dialog, so the queued answers were never taken.
    EXPECT_TRUE(script->modesAsked.empty());
}

TEST_F(OperatorStore, DeleteChecksPasswordLevelAndTheCurrentOperator) {
    MakeThreeOperators();
    ASSERT_EQ(LoginAs("master", "m-pass"), 1);
    // Serves twice: to show that the refusals wrote nothing, and later as the expected backup
    // after the first deletion that succeeds.
    std::string store = Read(Store());
    EXPECT_EQ(Delete("reader", "wrong"), -3);
    EXPECT_EQ(LastShown(), 33058);
    EXPECT_EQ(Delete("admin", "secret"), -11);  // higher level
    EXPECT_EQ(LastShown(), 43359);
    // Below the top level an operator can delete only those of a lower level. This one is also the
    // operator logged in, but the level check answers first: -11 and not -6.
    EXPECT_EQ(Delete("master", "m-pass"), -11);  // same level, not top
    EXPECT_EQ(Read(Store()), store);

    ASSERT_EQ(LoginAs("admin", "secret"), 1);
    // The top level passes the level check even against its own level, so here the rule about the
    // current operator decides.
    EXPECT_EQ(Delete("admin", "secret"), -6);
    EXPECT_EQ(LastShown(), 33059);
    EXPECT_EQ(Delete("master", "m-pass"), 0);
    EXPECT_EQ(LastShown(), 33062);
    EXPECT_EQ(Read(Backup()), store);  // the state before the change
    // Two records of 48 bytes remain. The reader moves up from position 2 to 1, as the last check
    // shows.
    EXPECT_EQ(Read(Store()).size(), 96u);
    EXPECT_EQ(user().CheckLogin("master", "m-pass", nullptr, false), -2);
    EXPECT_EQ(user().CheckLogin("reader", "r-pass", nullptr, false), 1);
}

TEST_F(OperatorStore, DeletingTheLastOperatorRemovesBothFilesAndBringsBackTheFirstAccount) {
    ASSERT_EQ(LoginAs("gablern", "tindrelo"), 1);
    ASSERT_EQ(Add("admin", "secret", 0), 0);
    // The first account is still logged in, since adding an operator does not switch to it. This
    // second add is also what creates the backup.
    ASSERT_EQ(Add("second", "pw", 0), 0);
    ASSERT_EQ(Delete("second", "pw"), 0);
    ASSERT_TRUE(std::filesystem::exists(Backup()));
    // If the backup stayed behind, the next check would restore it and the deleted operators would
    // be back, so both files have to go together.
    ASSERT_EQ(Delete("admin", "secret"), 0);  // the first account is logged in, not admin
    EXPECT_EQ(test.presenter.shown.back().text, "Note:\nThere are no Users in the system.");
    EXPECT_FALSE(std::filesystem::exists(Store()));
    EXPECT_FALSE(std::filesystem::exists(Backup()));
    EXPECT_EQ(LoginAs("gablern", "tindrelo"), 1);
}

TEST_F(OperatorStore, ChangingAPasswordKeepsTheLevelUnlessAnAllowedOperatorChoosesOne) {
    MakeThreeOperators();
    EXPECT_EQ(Change("reader", "wrong", "x"), -3);
    EXPECT_EQ(LastShown(), 33063);

    EXPECT_EQ(Change("reader", "r-pass", "r-new"), 0);
    EXPECT_EQ(LastShown(), 33065);
    RightsBlock rights;
    EXPECT_EQ(user().CheckLogin("reader", "r-pass", nullptr, false), -5);
    EXPECT_EQ(user().CheckLogin("reader", "r-new", &rights, false), 2);
    EXPECT_EQ(rights.LevelNumber(), 1);

    // The old password is given again as the new one, so only the level changes, from 1 to 2.
    EXPECT_EQ(Change("reader", "r-new", "r-new", 2), 0);  // the administrator may
    user().CheckLogin("reader", "r-new", &rights, false);
    EXPECT_EQ(rights.LevelNumber(), 2);

    ASSERT_EQ(LoginAs("master", "m-pass"), 1);
    std::string store = Read(Store());
    // Two limits apply to a master at level 3: the new level must not be above 3, and the operator
    // being changed must be below 3. The admin fails the second even though level 0 is asked for.
    EXPECT_EQ(Change("master", "m-pass", "m-new", 4), -11);  // above own
    EXPECT_EQ(Change("admin", "secret", "x", 0), -11);       // not below the master
    EXPECT_EQ(LastShown(), 46805);
    EXPECT_EQ(Read(Store()), store);
    // The reader stands at level 2, below the master, and 3 is the master's own level, so both
    // limits are met.
    EXPECT_EQ(Change("reader", "r-new", "r3", 3), 0);
    user().CheckLogin("reader", "r3", &rights, false);
    EXPECT_EQ(rights.LevelNumber(), 3);
    // The master's own rights are untouched by the changes.
    EXPECT_EQ(user().GetAccessLevel().GetRights().LevelNumber(), 3);
}

TEST_F(OperatorStore, CancelledDialogsLeaveTheStoreAlone) {
    MakeThreeOperators();
    std::string store = Read(Store());
    std::size_t shown = test.presenter.shown.size();
    // One cancel for each of the three commands below. A cancelled command returns -10, writes
    // nothing and shows no message.
    script->modifies = {std::nullopt, std::nullopt, std::nullopt};
    EXPECT_EQ(user().AddUser(), -10);
    EXPECT_EQ(user().DeleteUser(), -10);
    EXPECT_EQ(user().ChangePassword(), -10);
    EXPECT_EQ(Read(Store()), store);
    EXPECT_EQ(test.presenter.shown.size(), shown);

    // A cancelled re-login keeps the operator and the rights.
    script->logins = {std::nullopt};
    // The login gives way only to a new one that succeeds, so cancelling leaves the current
    // operator and the rights in place.
    EXPECT_EQ(user().Login(), -10);
    EXPECT_EQ(user().GetUserName(), "admin");
    EXPECT_EQ(user().HasRight(kRightManageUsers), 1);
}

TEST_F(OperatorStore, RightsAnswerOnlyForTheirIds) {
    MakeThreeOperators();
    ASSERT_EQ(LoginAs("reader", "r-pass"), 1);  // User R: 5 8 9 11
    std::vector<int> granted;
    // Starts below the first id and runs past the last, so ids out of range are tried along with
    // the valid ones.
    for (int id = -1; id <= 40; ++id)
        if (user().HasRight(id)) granted.push_back(id);
    EXPECT_EQ(granted, (std::vector<int>{5, 8, 9, 11}));
    ASSERT_EQ(LoginAs("admin", "secret"), 1);
    // The administrator holds 0 to 12 and 32 to 36. These ids lie in the gap or beyond the end and
    // are refused even at the top level.
    for (int id : {13, 20, 31, 37, 64}) EXPECT_EQ(user().HasRight(id), 0) << id;
    for (int id = 32; id <= 36; ++id) EXPECT_EQ(user().HasRight(id), 1) << id;
}

TEST_F(OperatorStore, ModelPrivilegeAndLevelListFollowTheOpenModel) {
    MakeThreeOperators();
    ASSERT_EQ(Add("enduser", "e", 0), 0);
    ASSERT_EQ(Add("writer", "w", 2), 0);
    // The open site's model is the document's.
    theApp().SetDocument(std::make_unique<CTarvDoc>());
    CTarvModel model;
    // Changes the one model object and sets it on the document again, so each call stands for
    // opening another site.
    auto open_model = [&](const char* name, std::uint32_t family) {
        model.name = name;
        model.family = family;
        theApp().GetDocument()->SetModel(&model);
    };

    ASSERT_EQ(LoginAs("enduser", "e"), 1);
    EXPECT_EQ(user().GetModelPrivilege(0, 0), 0);  // no site
    open_model("PS-40", 1);
    // For the same operator and the same arguments the answer depends on the model's name and
    // family: 2 for family 1, 1 for family 7 and 0 for another name.
    EXPECT_EQ(user().GetModelPrivilege(0, 0), 2);
    open_model("PS-40", 7);
    EXPECT_EQ(user().GetModelPrivilege(0, 0), 1);
    EXPECT_EQ(user().GetModelPrivilege(0, 3), 0);
    open_model("Other", 1);
    EXPECT_EQ(user().GetModelPrivilege(0, 0), 0);

    ASSERT_EQ(LoginAs("writer", "w"), 1);
    open_model("PS-40", 1);
    EXPECT_EQ(user().GetModelPrivilege(1, 0), 3);
    EXPECT_EQ(user().GetModelPrivilege(2, 0), 0);
    // The writer is at level 2, so the list holds levels 0, 1 and 2.
    EXPECT_EQ(user().GetLevelComboTexts().size(), 3u);
    // The model is a local of this test and ends before the fixture's application does, so the
    // document has to let go of it first.
    theApp().GetDocument()->SetModel(nullptr);
}

TEST_F(OperatorStore, MissingOrForeignLevelsFileRefusesLoginWithoutADialog) {
    std::filesystem::remove(test.dataFolder() / "alt.qdb");
    // The levels were read during set-up; Open reads the file again, and without it the removal
    // would not be noticed.
    user().Open();
    EXPECT_TRUE(user().GetAccessLevel().IsLevelFileMissing());
    EXPECT_EQ(user().Login(), CUser::kLevelsUnusable);
    EXPECT_EQ(script->loginsAsked, 0);

    // Levels of another installation do not decipher to levels.
    StoreKey other{};
    other.fill(0x42);
    // The levels themselves are valid, so the key is all that can make this file unusable.
    auto levels = CUserAccessLevel::ParseLevelsSource(kLevels);
    ASSERT_TRUE(levels);
    ASSERT_TRUE(CUserAccessLevel::WriteLevelsFile(test.dataFolder() / "alt.qdb", *levels, other, 1252));
    user().Open();
    EXPECT_TRUE(user().GetAccessLevel().IsLevelFileDamaged());
    EXPECT_EQ(user().GetAccessLevel().GetLevelCount(), 0);
    EXPECT_EQ(user().Login(), CUser::kLevelsUnusable);

    // An empty levels file is present but gives no rights.
    ASSERT_TRUE(platform::writeFileAtomic(test.dataFolder() / "alt.qdb", ""));
    user().Open();
    EXPECT_FALSE(user().GetAccessLevel().IsLevelFileMissing());
    // An empty file does not block the login as a missing or foreign one does, but with no levels
    // in it no right is granted.
    EXPECT_EQ(LoginAs("gablern", "tindrelo"), 1);
    EXPECT_EQ(user().HasRight(kRightManageUsers), 0);
}

TEST_F(OperatorStore, WithoutTheInstallationKeyNothingIsReadOrWritten) {
    theService().SetOperatorStoreKey(CService::OperatorKey{});
    user().Open();
    EXPECT_EQ(user().Login(), CUser::kStoreKeyMissing);
    // The result is -1, as for a store that cannot be had, although the name and password are
    // those of the first account.
    EXPECT_EQ(user().CheckLogin("gablern", "tindrelo", nullptr, true), -1);
    EXPECT_EQ(user().HasRight(kRightManageUsers), 0);
}

TEST_F(OperatorStore, AnEmptyStoreAdmitsNobody) {
    // The file exists with no records. That differs from having no store: the first account is
    // refused with -2 here, while with no file at all it would be accepted.
    ASSERT_TRUE(platform::writeFileAtomic(Store(), ""));
    EXPECT_EQ(user().CheckLogin("gablern", "tindrelo", nullptr, true), -2);
    EXPECT_EQ(user().HasRight(kRightManageUsers), 0);
}

TEST_F(OperatorStore, ATruncatedStoreStillLogsInButIsNeverRewritten) {
    MakeThreeOperators();
    // Cuts the 144 bytes to 137: admin and master stay whole and 41 bytes of the reader are left.
    std::string damaged = Read(Store()).substr(0, 48 * 3 - 7);  // the last record cut
    ASSERT_TRUE(platform::writeFileAtomic(Store(), damaged));
    EXPECT_TRUE(user().IsStoreDamaged());
    EXPECT_EQ(user().CheckLogin("master", "m-pass", nullptr, false), 1);

    // With a partial record at the end all three commands refuse with -9, so the bytes that may
    // still be recovered are not overwritten.
    EXPECT_EQ(Add("new", "pw", 0), -9);
    EXPECT_EQ(LastShown(), 46801);
    EXPECT_EQ(Delete("master", "m-pass"), -9);
    EXPECT_EQ(LastShown(), 46801);
    EXPECT_EQ(Change("master", "m-pass", "x"), -9);
    EXPECT_EQ(LastShown(), 46801);
    EXPECT_EQ(Read(Store()), damaged);

    // A failed login on a damaged store says so once, then asks to retry.
    test.presenter.shown.clear();
    // The reader is the operator whose record was cut, so the login fails even with the right
    // password.
    script->logins = {ScriptedLogin{"reader", "r-pass"}, ScriptedLogin{"reader", "r-pass"}, std::nullopt};
    EXPECT_EQ(user().Login(), -10);
    EXPECT_EQ(Shown(), (std::vector<int>{46802, 32845, 32845}));
}

TEST_F(OperatorStore, RecordsThatDoNotDecipherAreKeptThroughRewrites) {
    MakeThreeOperators();
    std::string garbage(48, '\x5A');
    std::string store = Read(Store());
    // A full record's length of unreadable bytes is put in front. The records behind it stay
    // aligned to 48, which is why this store, unlike the truncated one, may still be rewritten.
    ASSERT_TRUE(platform::writeFileAtomic(Store(), garbage + store));
    EXPECT_TRUE(user().IsStoreDamaged());
    EXPECT_EQ(Add("fourth", "pw", 0), 0);
    EXPECT_EQ(Delete("reader", "r-pass"), 0);
    EXPECT_EQ(Change("master", "m-pass", "m2"), 0);
    std::string now = Read(Store());
    // One unreadable record and three operators, plus one added and one deleted, makes four.
    ASSERT_EQ(now.size(), 48u * 4);
    EXPECT_EQ(now.substr(0, 48), garbage);
    // Unreadable records count in the positions: garbage is 0, admin 1, master 2 and the new
    // operator 3.
    EXPECT_EQ(user().CheckLogin("fourth", "pw", nullptr, false), 3);
}

TEST_F(OperatorStore, EveryRewriteLeavesTheStoreAndItsBackupPrivate) {
    MakeThreeOperators();
    // The order matters: the change and the deletion act on the operator the add has made, and the
    // deletion needs the password the change has set.
    const std::pair<const char*, std::function<int()>> rewrites[] = {
        {"add", [&] { return Add("new", "pw", 0); }},
        {"change", [&] { return Change("new", "pw", "pw2"); }},
        {"delete", [&] { return Delete("new", "pw2"); }},
    };
    for (const auto& [what, rewrite] : rewrites) {
        // Both files are opened up before each command, so the 0600 found afterwards must come
        // from that command and not from an earlier one.
        std::filesystem::permissions(Store(), std::filesystem::perms(0644));
        std::filesystem::permissions(Backup(), std::filesystem::perms(0666));
        ASSERT_EQ(rewrite(), 0) << what;
        EXPECT_EQ(std::filesystem::status(Store()).permissions(), std::filesystem::perms(0600)) << what;
        EXPECT_EQ(std::filesystem::status(Backup()).permissions(), std::filesystem::perms(0600)) << what;
    }
}

TEST_F(OperatorStore, AFirstPasswordThatCannotBeReadAdmitsNobodyAndIsReported) {
    // A second secret store in another folder has its own key, so what it protects cannot be read
    // by the application under test.
    platform::SecretStore another_users(test.folder / "elsewhere");
    std::optional<std::string> foreign = another_users.protect("tindrelo");
    ASSERT_TRUE(foreign);
    const std::pair<const char*, std::string> unreadable[] = {
        {"another user's key", *foreign},
        {"damaged", foreign->substr(0, foreign->size() - 6)},
        {"not base64", "enc1:***"},
    };
    for (const auto& [what, stored] : unreadable) {
        // Written straight to the profile, because WriteProtectedSetting would protect the text
        // again under the right key.
        ASSERT_TRUE(theApp().GetProfile()->write("Settings", "FirstUserPassword", stored));
        test.presenter.shown.clear();
        script->logins = {ScriptedLogin{"gablern", "tindrelo"}, ScriptedLogin{"gablern", "tindrelo"}, std::nullopt};
        EXPECT_EQ(user().Login(), -10) << what;
        // The unreadable setting is reported once at the first failure, and after that only the
        // usual retry message comes. It does not fall back to the delivered password, which is the
        // one typed here.
        EXPECT_EQ(Shown(), (std::vector<int>{46814, 32845, 32845})) << what;
        EXPECT_EQ(user().HasRight(kRightManageUsers), 0) << what;
        EXPECT_EQ(user().CheckLogin("gablern", "tindrelo", nullptr, false), -1) << what;
    }
    // A plain value is still read, and no value at all means the delivered one.
    ASSERT_TRUE(theApp().GetProfile()->write("Settings", "FirstUserPassword", "plain-pw"));
    EXPECT_EQ(user().CheckLogin("gablern", "plain-pw", nullptr, false), 1);
    ASSERT_TRUE(theApp().GetProfile()->remove("Settings", "FirstUserPassword"));
    EXPECT_EQ(LoginAs("gablern", "tindrelo"), 1);
}

TEST_F(OperatorStore, ReadingMutatedStoresNeverCrashes) {
    MakeThreeOperators();
    std::string sample = Read(Store());
    RunMutationFuzz(
        {sample},
        [&](const std::string& bytes) {
            // Each mutation replaces the whole store. The results are ignored, since a changed
            // store may or may not still hold the operator; the test only asks that reading it
            // ends normally.
            platform::writeFileAtomic(Store(), bytes);
            RightsBlock rights;
            user().CheckLogin("master", "m-pass", &rights, false);
            user().IsStoreDamaged();
        },
        MutationFuzzOptions{7, 200, 4096});
}

TEST_F(OperatorStore, OlderStoreIsMigratedOnceAndNeverOverAnExistingStore) {
    const StoreKey& key = theService().GetOperatorStoreKey();
    auto older = [&](const std::string& name, const std::string& password, std::uint8_t level) {
        return OlderRecord(name, password, level, key);
    };
    // The older levels count from 1: 6 becomes 5 and 2 becomes 1. Zero has no counterpart and is
    // mapped to 0, the lowest.
    std::string old_store = older("old-admin", "a", 6) + older("old-user", "u", 2) + older("odd", "o", 0);
    ASSERT_TRUE(platform::writeFileAtomic(test.dataFolder() / "tvdat.qdb", old_store));
    ASSERT_TRUE(platform::writeFileAtomic(test.dataFolder() / "tvdat0.qdb", "old backup"));
    // Open converts the older store and then removes it together with its backup. The backup's
    // content is plain text and plays no part in the result.
    user().Open();
    EXPECT_FALSE(std::filesystem::exists(test.dataFolder() / "tvdat.qdb"));
    EXPECT_FALSE(std::filesystem::exists(test.dataFolder() / "tvdat0.qdb"));
    EXPECT_EQ(Read(Store()).size(), 48u * 3);
    RightsBlock rights;
    EXPECT_EQ(user().CheckLogin("old-admin", "a", &rights, false), 0);
    EXPECT_EQ(rights.LevelNumber(), 5);
    EXPECT_EQ(user().CheckLogin("old-user", "u", &rights, false), 1);
    EXPECT_EQ(rights.LevelNumber(), 1);
    EXPECT_EQ(user().CheckLogin("odd", "o", &rights, false), 2);
    EXPECT_EQ(rights.LevelNumber(), 0);  // an unknown level gets the lowest

    // With a current store in place an older one is left as it is.
    std::string current = Read(Store());
    // The same older store is put back to show that a second Open neither merges it in nor deletes
    // it.
    ASSERT_TRUE(platform::writeFileAtomic(test.dataFolder() / "tvdat.qdb", old_store));
    user().Open();
    EXPECT_EQ(Read(Store()), current);
    EXPECT_TRUE(std::filesystem::exists(test.dataFolder() / "tvdat.qdb"));
}

TEST_F(OperatorStore, AnOlderStoreWaitsWhileTheBackupHoldsTheOperators) {
    MakeThreeOperators();
    std::filesystem::remove(Store());
    std::string old_store = OlderRecord("old-admin", "a", 6, theService().GetOperatorStoreKey());
    ASSERT_TRUE(platform::writeFileAtomic(test.dataFolder() / "tvdat.qdb", old_store));
    user().Open();
    // Converting now would create a store, and a store in place keeps the backup from being
    // restored, so the operators in the backup would be lost.
    EXPECT_FALSE(std::filesystem::exists(Store()));
    EXPECT_EQ(Read(test.dataFolder() / "tvdat.qdb"), old_store);
    // The next check brings the backup back; the older operator is not in it.
    EXPECT_EQ(user().CheckLogin("master", "m-pass", nullptr, false), 1);
    EXPECT_EQ(user().CheckLogin("old-admin", "a", nullptr, false), -2);
}

TEST_F(OperatorStore, TextsTheCodePageCannotHoldAreRefusedAndMatchNothing) {
    theService().WriteSetting("Settings", "OperatorStoreCodePage", "1252");
    // The page is read in Open, so the setting has to be written before it and the operators made
    // after it.
    user().Open();
    MakeThreeOperators();
    std::string store = Read(Store());
    // Refused with -4 before anything is written. The next line does the same for a name, and the
    // change below for a new password.
    EXPECT_EQ(Add("ivan", "пароль", 0), -4);
    EXPECT_EQ(LastShown(), 46808);
    EXPECT_EQ(Add("иван", "pw", 0), -4);
    EXPECT_EQ(Change("reader", "r-pass", "секрет"), -4);
    EXPECT_EQ(LastShown(), 46808);
    EXPECT_EQ(Read(Store()), store);

    // Under 1252 "пароль" and "секрет" would both become "??????".
    ASSERT_EQ(Add("quiz", "??????", 0), 0);
    EXPECT_EQ(user().CheckLogin("quiz", "??????", nullptr, false), 3);
    // The name is found, but the typed password has no form in this page and so matches nothing,
    // not even the question marks it might be turned into.
    EXPECT_EQ(user().CheckLogin("quiz", "пароль", nullptr, false), -5);
    ASSERT_EQ(Add("????", "pw", 0), 0);
    EXPECT_EQ(user().CheckLogin("иван", "pw", nullptr, false), -2);
    // Letters the page holds are fine.
    ASSERT_EQ(Add("café", "crème", 0), 0);
    // Admin, master, reader, quiz and the question-mark name come first, so this is position 5.
    EXPECT_EQ(user().CheckLogin("café", "crème", nullptr, false), 5);
}

TEST_F(OperatorStore, TheStoresCodePageIsFixedPerInstallationNotByTheLocale) {
    ScopedEnvironment locale("LC_ALL", "ru_RU.UTF-8");
    // The page chosen during set-up is forgotten, so that the next Open chooses again under the
    // Russian locale.
    theApp().GetProfile()->remove("Settings", "OperatorStoreCodePage");
    user().Open();
    EXPECT_EQ(user().GetCodePage(), 1251);
    // The choice is written down, and this stored value is what later starts go by.
    EXPECT_EQ(theService().GetSetting("Settings", "OperatorStoreCodePage", ""), "1251");
    ASSERT_EQ(LoginAs("gablern", "tindrelo"), 1);
    ASSERT_EQ(Add("иван", "пароль", 0), 0);

    // Both the locale and the language change. If the page followed either, the stored Cyrillic
    // name would no longer match the one typed.
    locale.Set("en_US.UTF-8");
    theService().WriteSetting("Settings", "Language", "English");
    user().Open();
    EXPECT_EQ(user().GetCodePage(), 1251);
    EXPECT_EQ(LoginAs("иван", "пароль"), 1);

    // A stored value that names no supported page reads as 1252.
    theService().WriteSetting("Settings", "OperatorStoreCodePage", "932");
    user().Open();
    EXPECT_EQ(user().GetCodePage(), 1252);
}

TEST_F(OperatorStore, WithOnlyTheBackupTheAddFormOffersTheLevelsAndTheOperatorIsAdded) {
    MakeThreeOperators();
    ASSERT_EQ(LoginAs("master", "m-pass"), 1);
    // The backup still holds admin and master, so the operator about to be added is not the first
    // and does not get a fixed top level.
    std::filesystem::remove(Store());
    ModifyUserForm form(ModifyUserMode::Add, user());
    EXPECT_TRUE(form.IsLevelListEnabled());
    EXPECT_EQ(form.InitialSelection(), 0);
    // Row 1 of the list gives level 1. The add has to restore the backup before it writes, or the
    // new store would hold the clerk alone.
    EXPECT_EQ(Add("clerk", "pw", form.AccessLevelFor(1)), 0);
    RightsBlock rights;
    EXPECT_EQ(user().CheckLogin("clerk", "pw", &rights, false), 2);  // after the restored admin and master
    EXPECT_EQ(rights.LevelNumber(), 1);
}

TEST_F(OperatorStore, ABackupThatCannotBeRestoredIsReportedOnceAsAStoreError) {
    // Something the program cannot copy stands where the backup is.
    std::filesystem::create_directory(Backup());
    // The directory counts as an existing backup, so even the right first account is refused. The
    // store error is shown once and the retry message after each attempt.
    script->logins = {ScriptedLogin{"admin", "secret"}, ScriptedLogin{"gablern", "tindrelo"}, std::nullopt};
    EXPECT_EQ(user().Login(), -10);
    EXPECT_EQ(Shown(), (std::vector<int>{46809, 32845, 32845}));
    EXPECT_FALSE(std::filesystem::exists(Store()));
}

TEST_F(OperatorStore, TheLastOperatorTheStoreCanReadIsKeptWhileUnreadableRecordsRemain) {
    MakeThreeOperators();                                                          // the administrator is logged in
    // Offset 96 is the third record. The administrator is no longer in the file but is still
    // logged in, which allows the deletion to be tried.
    std::string damaged = std::string(48, '\x5A') + Read(Store()).substr(96, 48);  // garbage, then the reader
    ASSERT_TRUE(platform::writeFileAtomic(Store(), damaged));
    // Deleting the last operator normally removes both files. Here that would destroy the
    // unreadable record and bring back the first account, so it is refused.
    EXPECT_EQ(Delete("reader", "r-pass"), -7);
    EXPECT_EQ(LastShown(), 46810);
    EXPECT_EQ(Read(Store()), damaged);
}

TEST_F(OperatorStore, ReadingMutatedLevelsAndOlderStoresNeverCrashes) {
    const std::filesystem::path levels_file = test.dataFolder() / "alt.qdb";
    const std::string levels = Read(levels_file);
    RunMutationFuzz(
        {levels},
        [&](const std::string& bytes) {
            // The key stays right and only the file changes, so damage reaches the deciphering and
            // the parsing of the levels.
            platform::writeFileAtomic(levels_file, bytes);
            user().Open();
            user().GetLevelComboTexts();
            user().CheckLogin("gablern", "tindrelo", nullptr, true);
        },
        MutationFuzzOptions{11, 200, 4096});

    // Conversion needs usable levels, and the last mutation has left an arbitrary file in their
    // place.
    ASSERT_TRUE(platform::writeFileAtomic(levels_file, levels));
    const StoreKey& key = theService().GetOperatorStoreKey();
    const std::string older = OlderRecord("old-admin", "a", 6, key) + OlderRecord("old-user", "u", 2, key);
    RunMutationFuzz(
        {older},
        [&](const std::string& bytes) {
            // A mutation that still converts leaves a store behind, and with that in place the
            // next one would not be looked at.
            std::filesystem::remove(Store());
            platform::writeFileAtomic(test.dataFolder() / "tvdat.qdb", bytes);
            user().Open();
            user().CheckLogin("old-admin", "a", nullptr, false);
        },
        MutationFuzzOptions{13, 200, 4096});
}

// Does without the fixture, whose set-up installs the levels. Here the older store has to be
// waiting before any levels exist, as on a real first start.
TEST(OlderOperatorStore, FirstStartConvertsItOnceTheLevelsAreWritten) {
    TestContext test;
    const StoreKey& key = theService().GetOperatorStoreKey();
    ASSERT_TRUE(platform::writeFileAtomic(
        test.dataFolder() / "tvdat.qdb", OlderRecord("old-admin", "a", 6, key) + OlderRecord("old-user", "u", 1, key)));
    CUser& user = *theApp().m_user;
    ASSERT_EQ(ProvideLevelsOnFirstStart(user).outcome, FirstStartLevels::Outcome::Written);
    EXPECT_TRUE(std::filesystem::exists(test.dataFolder() / "alt.qdb"));
    EXPECT_FALSE(std::filesystem::exists(test.dataFolder() / "tvdat.qdb"));
    EXPECT_EQ(user.CheckLogin("gablern", "tindrelo", nullptr, false), -2);
    RightsBlock rights;
    EXPECT_EQ(user.CheckLogin("old-admin", "a", &rights, false), 0);
    // 6 in the older record is the top level and 1 is the lowest, numbered 0.
    EXPECT_EQ(rights.LevelNumber(), user.GetAccessLevel().GetTopLevelIndex());
    EXPECT_EQ(user.CheckLogin("old-user", "u", &rights, false), 1);
    EXPECT_EQ(rights.LevelNumber(), 0);
}

TEST(OlderOperatorStore, OneThatDoesNotReadWholeIsNeitherConvertedNorDeleted) {
    StoreKey other_key{};
    other_key.fill(0x42);
    struct Case {
        const char* what;
        // A function and not a string, because each case gets a new context and its content has to
        // be enciphered under that context's key.
        std::function<std::string(const StoreKey&)> content;
        bool reported;
    };
    // The partial case is 2 times 33 bytes plus 2, so both of its records read well and only the
    // length is wrong. An empty file is not reported, but it is kept as well.
    const Case cases[] = {
        {"another installation's key",
         [&](const StoreKey&) { return OlderRecord("a", "1", 1, other_key) + OlderRecord("b", "2", 2, other_key); },
         true},
        {"a partial record trails",
         [](const StoreKey& key) { return OlderRecord("a", "1", 1, key) + OlderRecord("b", "2", 2, key) + "xx"; },
         true},
        {"shorter than one record", [](const StoreKey& key) { return OlderRecord("a", "1", 1, key).substr(0, 20); },
         true},
        {"empty", [](const StoreKey&) { return std::string(); }, false},
    };
    for (const Case& c : cases) {
        // New for each case, so that the files and the messages of one do not show up in the next.
        TestContext test;
        const std::string content = c.content(theService().GetOperatorStoreKey());
        ASSERT_TRUE(platform::writeFileAtomic(test.dataFolder() / "tvdat.qdb", content));
        ASSERT_TRUE(platform::writeFileAtomic(test.dataFolder() / "tvdat0.qdb", "older backup"));
        CUser& user = *theApp().m_user;
        // Installing the levels already looks at the older store and reports it.
        ASSERT_TRUE(user.InstallLevels(kLevels));
        user.Open();  // looked at again in the same run: said only once
        EXPECT_FALSE(std::filesystem::exists(test.dataFolder() / "tvdatex.qdb")) << c.what;
        EXPECT_EQ(platform::readFile(test.dataFolder() / "tvdat.qdb"), content) << c.what;
        EXPECT_TRUE(std::filesystem::exists(test.dataFolder() / "tvdat0.qdb")) << c.what;
        EXPECT_EQ(ShownIds(test.presenter), c.reported ? std::vector<int>{46811} : std::vector<int>{}) << c.what;
        // No store was made, so nobody is locked out.
        EXPECT_EQ(user.CheckLogin("gablern", "tindrelo", nullptr, false), 1) << c.what;
    }
}

namespace {

// Where a program of this folder keeps its data.
constexpr const char* kDataFolder = "data/Corvell Ltd./Keyvane Setwright/";

}  // namespace

TEST(OperatorStoreKey, IsNotMadeAnewOverOperatorFilesOfALostOne) {
    TestContext test;  // lends its loop and presenter
    // Builds the options for a folder with its own config, data and home, while the loop and the
    // presenter are shared by all rounds.
    auto options = [&](const TempFolder& folder) {
        return ContextOptions{.loop = &test.loop,
                              .presenter = &test.presenter,
                              .configRoot = folder / "config",
                              .dataRoot = folder / "data",
                              .workingDirectory = folder / "home"};
    };
    // Any one of these files is enough to hold back a new key, and the name in capitals shows that
    // letter case does not matter. A new key could not read what the lost one enciphered.
    for (const char* name : {"alt.qdb", "tvdatex.qdb", "tvdatex0.qdb", "TVDAT.QDB", "tvdat0.qdb"}) {
        TempFolder folder;
        std::filesystem::create_directories(folder / "home");
        folder.write(std::string(kDataFolder) + name, std::string(48, '\x01'));
        const auto context = BuildAppContext(options(folder));
        EXPECT_FALSE(IsUsableStoreKey(theService().GetOperatorStoreKey())) << name;
        EXPECT_FALSE(std::filesystem::exists(theApp().GetProfileFolder() / "keys" / "operator-store.key")) << name;
        EXPECT_EQ(theApp().m_user->Login(), CUser::kStoreKeyMissing) << name;
    }
    // The counterpart: with no operator files in the folder the key is made and saved.
    TempFolder fresh;
    std::filesystem::create_directories(fresh / "home");
    const auto context = BuildAppContext(options(fresh));
    EXPECT_TRUE(IsUsableStoreKey(theService().GetOperatorStoreKey()));
    EXPECT_TRUE(std::filesystem::exists(theApp().GetProfileFolder() / "keys" / "operator-store.key"));
}

namespace {

// Notes, at every message, whether another opener could take the lock of
// the operator files at that moment.
class LockProbePresenter : public platform::RecordingPresenter {
public:
    explicit LockProbePresenter(std::filesystem::path lock_file) : m_lockFile(std::move(lock_file)) {}
    int showMessage(const platform::MessageRequest& request) override {
        // Probed before the message is passed on, so the result belongs to the moment at which it
        // would appear.
        heldElsewhere.push_back(IsHeldElsewhere());
        return RecordingPresenter::showMessage(request);
    }
    bool IsHeldElsewhere() const {
        // flock locks belong to the open file, not to the process, so a new descriptor meets a
        // lock even if this same program holds it through another one.
        int fd = ::open(m_lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // LOCK_NB makes a taken lock fail at once instead of waiting. A lock gained here is given
        // back by the close that follows. A file that cannot be opened counts as not held.
        bool held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0;
        if (fd >= 0) ::close(fd);
        return held;
    }
    std::vector<bool> heldElsewhere;

private:
    std::filesystem::path m_lockFile;
};

}  // namespace

TEST(OperatorStoreLock, NoMessageIsShownWhileTheOperatorFilesAreLocked) {
    TestContext test;
    LockProbePresenter presenter(test.dataFolder() / "tvdatex.qdb.lock");
    // A second application over the same folders, since the one in TestContext already has its own
    // presenter.
    const auto context = BuildAppContext(ContextOptions{
        .loop = &test.loop,
        .presenter = &presenter,
        .configRoot = test.configRoot(),
        .dataRoot = test.dataRoot(),
        .workingDirectory = test.home()});
    CUser& user = *theApp().m_user;
    // An older store of another installation: said at the first start.
    StoreKey other_key{};
    other_key.fill(0x42);
    ASSERT_TRUE(platform::writeFileAtomic(test.dataFolder() / "tvdat.qdb", OlderRecord("a", "1", 1, other_key)));
    auto prompts = std::make_unique<ScriptedPrompts>();
    // One failed login and one good one, two adds, a change with a wrong old password and a
    // deletion: together they bring up messages from each kind of command.
    prompts->logins = {ScriptedLogin{"gablern", "wrong"}, ScriptedLogin{"gablern", "tindrelo"}};
    prompts->modifies = {ScriptedModify{"admin", "pw", "pw", 0}, ScriptedModify{"second", "pw", "pw", 0},
                         ScriptedModify{"second", "pw2", "pw", -1}, ScriptedModify{"second", "pw", "", -1}};
    user.SetPrompts(std::move(prompts));
    ASSERT_TRUE(user.InstallLevels(kLevels));
    ASSERT_EQ(user.Login(), 1);
    EXPECT_EQ(user.AddUser(), 0);
    EXPECT_EQ(user.AddUser(), 0);
    EXPECT_EQ(user.ChangePassword(), -3);  // a refusal
    EXPECT_EQ(user.DeleteUser(), 0);
    // In order: the foreign older store, the failed login, the two adds, the refused change and
    // the deletion. Six messages, so the probe must have answered false six times.
    EXPECT_EQ(ShownIds(presenter), (std::vector<int>{46811, 32845, 33057, 33057, 33063, 33062}));
    EXPECT_EQ(presenter.heldElsewhere, std::vector<bool>(6, false));
}

TEST_F(OperatorStore, AnotherInstanceKeepingTheFilesIsWaitedForAFewSecondsThenReported) {
    MakeThreeOperators();
    const std::string store = Read(Store());
    const std::string backup = Read(Backup());
    // Held in an optional so that reset can release the lock halfway through the test, and not
    // only at its end.
    std::optional<platform::ExclusiveFileLock> other_instance(std::in_place, test.dataFolder() / "tvdatex.qdb.lock");
    ASSERT_TRUE(other_instance->held());
    test.presenter.shown.clear();

    // Each check or command gives up after one bounded wait and changes nothing.
    const std::pair<const char*, std::function<int()>> attempts[] = {
        {"check", [&] { return user().CheckLogin("master", "m-pass", nullptr, true); }},
        {"add", [&] { return Add("new", "pw", 0); }},
        {"delete", [&] { return Delete("reader", "r-pass"); }},
        {"change", [&] { return Change("reader", "r-pass", "x"); }},
    };
    for (const auto& [what, attempt] : attempts) {
        // Measured on the loop's clock, which is the time the waiting is judged by.
        std::int64_t start_ms = test.loop.now();
        EXPECT_EQ(attempt(), CUser::kStoreBusy) << what;
        std::int64_t waited_ms = test.loop.now() - start_ms;
        EXPECT_GE(waited_ms, CUser::kFilesLockWait_ms) << what;
        EXPECT_LT(waited_ms, CUser::kFilesLockWait_ms + 1000) << what;
    }
    // Four attempts but three messages: the direct check only returns its code, while the commands
    // also tell the operator.
    EXPECT_EQ(Shown(), (std::vector<int>{46813, 46813, 46813}));
    EXPECT_EQ(Read(Store()), store);
    EXPECT_EQ(Read(Backup()), backup);

    // At login the operator may try again (the dialog comes back) or give up.
    test.presenter.shown.clear();
    script->loginsAsked = 0;
    script->logins = {ScriptedLogin{"master", "m-pass"}, std::nullopt};
    EXPECT_EQ(user().Login(), -10);
    EXPECT_EQ(Shown(), (std::vector<int>{46812}));
    test.presenter.answers = {platform::mb::IdCancel};
    script->logins = {ScriptedLogin{"master", "m-pass"}};
    EXPECT_EQ(user().Login(), -10);
    // The first login asks twice, since after the busy message the dialog comes back and is
    // cancelled. The second asks once, because Cancel in the message ends it. Together that is
    // three.
    EXPECT_EQ(script->loginsAsked, 3);
    EXPECT_EQ(user().GetUserName(), "admin");

    other_instance.reset();
    EXPECT_EQ(LoginAs("master", "m-pass"), 1);
    EXPECT_EQ(Add("new", "pw", 0), 0);
}

TEST_F(OperatorStore, AnOlderStoreMetWhileTheFilesAreBusyIsConvertedAtTheNextLogin) {
    const std::string old_store = OlderRecord("old-admin", "a", 6, theService().GetOperatorStoreKey());
    ASSERT_TRUE(platform::writeFileAtomic(test.dataFolder() / "tvdat.qdb", old_store));
    {
        platform::ExclusiveFileLock other_instance(test.dataFolder() / "tvdatex.qdb.lock");
        // Open cannot take the lock, so it leaves the older store for later. The block ends right
        // after it and releases the lock.
        user().Open();
    }
    EXPECT_EQ(Read(test.dataFolder() / "tvdat.qdb"), old_store);
    EXPECT_FALSE(std::filesystem::exists(Store()));
    // The login does the conversion that Open had to put off, before it checks the name, so the
    // older operator is found at the first try.
    EXPECT_EQ(LoginAs("old-admin", "a"), 1);
    EXPECT_FALSE(std::filesystem::exists(test.dataFolder() / "tvdat.qdb"));
}

TEST(OperatorLevels, DeliveredSourceParsesIntoRankedLevels) {
    auto text = platform::readFile(std::filesystem::path(TARV_SHELL_SOURCE) / "access_levels.txt");
    ASSERT_TRUE(text);
    auto levels = CUserAccessLevel::ParseLevelsSource(*text);
    ASSERT_TRUE(levels);
    ASSERT_EQ(levels->size(), 6u);
    EXPECT_EQ(levels->back().textId, 43366);
    // Each level knows its own place in the list, and the comparisons between operators rest on
    // these numbers.
    for (std::size_t i = 0; i < levels->size(); ++i) EXPECT_EQ((*levels)[i].rights.LevelNumber(), i);
    EXPECT_TRUE(levels->back().rights.HasRight(kRightManageUsers));
    EXPECT_FALSE(levels->front().rights.HasRight(kRightManageUsers));

    // In turn: no tabs between the fields, a text id that is no number, a right in the gap between
    // 12 and 32, and a stray letter among the rights. One bad line makes the whole source fail.
    for (const char* bad : {"NoTabs 1 2\n", "Name\tx\t1\n", "Name\t1\t13\n", "Name\t1\t5 a\n"})
        EXPECT_FALSE(CUserAccessLevel::ParseLevelsSource(bad)) << bad;
}
