/*
 * Checks the rules behind the user maintenance form without opening a window: when its action
 * button may be pressed, what the level list offers, and which access level a list position stands
 * for. The fixture installs a four-row level table, and each test logs in before it builds a form.
 * Tests that need an existing operator store call MakeStore, because the form behaves differently
 * while there is none.
 */
#include <gtest/gtest.h>

#include "model/tarv_app.h"
#include "platform/files.h"
#include "shell/modify_user_form.h"
#include "shell/user.h"
#include "support/test_context.h"

namespace {

// One level per row, fields split by tabs; a level's number is its row, so "Low" is 0 and "Top" is
// 3.
constexpr const char* kLevels =
    "Low\t43365\t5\n"
    "Middle\t43364\t0 5\n"
    "High\t43363\t0 5 7\n"
    "Top\t43366\t0 5 12\n";

class ModifyUserFormTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(user().InstallLevels(kLevels)); }
    CUser& user() { return *theApp().m_user; }
    // The login has to come first: this account opens the program only while no store file exists.
    // An empty file is already enough to count as a store.
    void MakeStore() {
        ASSERT_EQ(user().CheckLogin("gablern", "tindrelo", nullptr, true), 1);  // top level
        ASSERT_TRUE(platform::writeFileAtomic(test.dataFolder() / "tvdatex.qdb", ""));
    }
    TestContext test;
};

}  // namespace

TEST_F(ModifyUserFormTest, ActionButtonRulesByMode) {
    struct Case {
        ModifyUserMode mode;
        const char* name;
        const char* password;
        const char* second;
        bool enabled;
    };
    // Add wants a name and two identical passwords, Delete ignores the second password, and
    // ChangePassword accepts two that differ.
    const Case cases[] = {
        {ModifyUserMode::Add, "ann", "pw", "pw", true},
        {ModifyUserMode::Add, "ann", "pw", "PW", false},  // exact comparison
        {ModifyUserMode::Add, "ann", "pw", "", false},
        {ModifyUserMode::Add, "", "pw", "pw", false},
        {ModifyUserMode::Delete, "ann", "pw", "", true},
        {ModifyUserMode::Delete, "ann", "", "", false},
        {ModifyUserMode::ChangePassword, "ann", "old", "new", true},
        {ModifyUserMode::ChangePassword, "", "old", "new", false},
        {ModifyUserMode::ChangePassword, "ann", "old", "", false},
    };
    MakeStore();
    for (const auto& c : cases) {
        ModifyUserForm form(c.mode, user());
        EXPECT_EQ(form.IsActionEnabled(c.name, c.password, c.second), c.enabled)
            << static_cast<int>(c.mode) << " " << c.name << "/" << c.password << "/" << c.second;
    }
}

TEST_F(ModifyUserFormTest, WithoutAStoreTheFirstOperatorGetsTheTopLevelFixed) {
    ASSERT_EQ(user().CheckLogin("gablern", "tindrelo", nullptr, true), 1);
    ModifyUserForm form(ModifyUserMode::Add, user());
    EXPECT_EQ(form.LevelTexts(), (std::vector<std::string>{"Low", "Middle", "High", "Top"}));
    EXPECT_FALSE(form.IsLevelListEnabled());
    EXPECT_EQ(form.InitialSelection(), 3);
    // The list is locked, so position 0 still yields level 3.
    EXPECT_EQ(form.AccessLevelFor(0), 3);
    EXPECT_EQ(form.Caption(), "Add new user");
    EXPECT_EQ(form.ActionText(), "Add");
}

TEST_F(ModifyUserFormTest, ChangeModeStartsOnKeepingTheLevel) {
    MakeStore();
    ModifyUserForm form(ModifyUserMode::ChangePassword, user());
    // Four levels plus the "keep" row in front, which shifts positions by one: position 3 is level
    // 2, while 0 and the out-of-range 7 both give -1, meaning no new level.
    ASSERT_EQ(form.LevelTexts().size(), 5u);
    EXPECT_EQ(form.LevelTexts()[0], "(keep the current level)");
    EXPECT_EQ(form.InitialSelection(), 0);
    EXPECT_EQ(form.AccessLevelFor(0), -1);
    EXPECT_EQ(form.AccessLevelFor(3), 2);
    EXPECT_EQ(form.AccessLevelFor(7), -1);
    EXPECT_EQ(form.PasswordLabel(), "Old password:");
    EXPECT_EQ(form.SecondPasswordLabel(), "New password:");

    ModifyUserForm add(ModifyUserMode::Add, user());
    EXPECT_TRUE(add.IsLevelListEnabled());
    EXPECT_EQ(add.InitialSelection(), 0);
    // Add has no "keep" row, so position and level number agree.
    EXPECT_EQ(add.AccessLevelFor(1), 1);

    ModifyUserForm remove(ModifyUserMode::Delete, user());
    EXPECT_FALSE(remove.ShowsLevelList());
    EXPECT_FALSE(remove.ShowsSecondPassword());
    EXPECT_EQ(remove.AccessLevelFor(0), -1);
}
