/*
 * Runs the real Qt login and user maintenance dialogs against a temporary operator store. Tests
 * either build a dialog directly and inspect its widgets, or let a DialogDriver answer the dialogs
 * that a blocking call such as RunStartupLogin or AddUser opens. Results are then read back from
 * the shared user object, from the messages the test presenter recorded, or by a fresh CheckLogin.
 * A driver has to exist before the call that opens the dialog, since that call returns only once
 * the dialog is closed.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <deque>
#include <functional>

#include "model/multi_lang.h"
#include "model/service.h"
#include "model/tarv_app.h"
#include "registry/app_context.h"
#include "shell/operator_record.h"
#include "shell/record_file.h"
#include "shell/ui/modify_user_dlg.h"
#include "shell/ui/operator_dialogs.h"
#include "shell/ui/user_pass_dlg.h"
#include "shell/ui/window_services.h"
#include "shell/user.h"
#include "support/dialog_driver.h"
#include "support/qt_application.h"
#include "support/test_context.h"

namespace {

// Each row ends in the right numbers that level grants, and the row index is the level number:
// "Reader" is level 1 with rights 5, 8 and 11.
constexpr const char* kLevels =
    "Guest\t43365\t11\n"
    "Reader\t43364\t5 8 11\n"
    "Writer\t43363\t5 7 8 11\n"
    "Administrator\t43366\t0 1 2 3 4 5 6 7 8 9 10 11 12\n";

class OperatorDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt widgets can't be created without an application object, so this comes before anything
        // else.
        testApplication();
        ASSERT_TRUE(user().InstallLevels(kLevels));
    }
    CUser& user() { return *theApp().m_user; }
    // Writes operators straight into the store file.
    void MakeOperators(std::initializer_list<std::tuple<const char*, const char*, int>> operators) {
        std::vector<std::string> records;
        for (const auto& [name, password, level] : operators) {
            OperatorRecord record;
            record.name = MakeTextBlock(name, 1252);
            record.password = MakeTextBlock(password, 1252);
            // The level is a row index into kLevels; the record stores the rights block taken from
            // that row, so the levels must be installed before this runs.
            record.rights = user().GetAccessLevel().GetLevelRights(static_cast<std::uint8_t>(level));
            // Enciphered with the key the service supplies, so that a later login can read the
            // record back.
            records.push_back(EncipherOperatorRecord(record, theService().GetOperatorStoreKey()));
        }
        ASSERT_TRUE(WriteRecordFile(test.dataFolder() / "tvdatex.qdb", records));
    }

    TestContext test;
};

}  // namespace

TEST_F(OperatorDialogs, LoginRefusesAWrongPasswordAndGivesTheStoredRights) {
    MakeOperators({{"admin", "secret", 3}, {"reader", "r-pass", 1}});
    // The steps are used in order, one for each dialog: the refused first login makes the dialog
    // open again, and the second step answers that one.
    DialogDriver driver({TypeLogin("reader", "wrong"), TypeLogin("reader", "r-pass")});
    EXPECT_TRUE(RunStartupLogin(WindowServicesOf(AppContext::current())));
    EXPECT_EQ(driver.DialogsSeen(), 2);
    // Only the refused attempt leaves a message; the successful one is silent.
    ASSERT_EQ(test.presenter.shown.size(), 1u);
    EXPECT_NE(test.presenter.shown[0].caption.find("[32845]"), std::string::npos);
    EXPECT_EQ(user().GetUserName(), "reader");
    // Level 1 grants 5, 8 and 11, so right 8 is present while 7 and 0 are not.
    EXPECT_EQ(user().HasRight(8), 1);
    EXPECT_EQ(user().HasRight(7), 0);
    EXPECT_EQ(user().HasRight(0), 0);
}

// Cancelling counts as a decision, not an error: the start-up login returns false, shows no
// message and leaves no user logged in.
TEST_F(OperatorDialogs, CancelEndsTheStartUpLogin) {
    MakeOperators({{"admin", "secret", 3}});
    DialogDriver driver({[](QDialog* dialog) { dialog->reject(); }});
    EXPECT_FALSE(RunStartupLogin(WindowServicesOf(AppContext::current())));
    EXPECT_TRUE(test.presenter.shown.empty());
    EXPECT_EQ(user().GetUserName(), "");
}

TEST_F(OperatorDialogs, MissingLevelsFileIsReportedWithoutADialog) {
    // SetUp has already installed the levels, so the file is deleted and the user object opened
    // again to make it notice the loss.
    std::filesystem::remove(test.dataFolder() / "alt.qdb");
    user().Open();
    // No steps are needed, because the login must give up before it opens a dialog.
    DialogDriver driver({});
    EXPECT_FALSE(RunStartupLogin(WindowServicesOf(AppContext::current())));
    EXPECT_EQ(driver.DialogsSeen(), 0);
    ASSERT_EQ(test.presenter.shown.size(), 1u);
    EXPECT_EQ(test.presenter.shown[0].text, "Error:\n\nAccess Level File Is Missing ");
}

TEST_F(OperatorDialogs, LoginDialogLimitsFieldsAndShowsTheInstallationsTextAndLogo) {
    {
        CUserPassDlg dialog(theMultiLang(), theService());
        // isHidden is used rather than isVisible: the dialog is never shown, so isVisible would be
        // false for every child, whatever the dialog decided.
        EXPECT_TRUE(dialog.findChild<QLabel*>("logo")->isHidden());
        EXPECT_TRUE(dialog.findChild<QLabel*>("customText")->text().isEmpty());
        for (const char* name : {"userName", "password"}) {
            // 19 characters go in and the field keeps the first 15.
            Edit(&dialog, name)->setText("0123456789abcdefXYZ");
            EXPECT_EQ(Edit(&dialog, name)->text(), "0123456789abcde");
        }
        EXPECT_EQ(Edit(&dialog, "password")->echoMode(), QLineEdit::Password);
        // After a cancel both getters give back nothing, although the fields still held 15
        // characters each.
        dialog.reject();
        EXPECT_EQ(dialog.GetUserName(), "");
        EXPECT_TRUE(dialog.TakePassword().empty());
    }
    theService().WriteSetting("Settings", "LoginCustomText", "Acme Alarms");
    // A logo file that can't be found leaves the logo hidden and does not disturb the custom text.
    // The settings are written before the next dialog is built, which picks them up.
    theService().WriteSetting("Settings", "LoginCustomFileName", (test.home() / "missing.png").string());
    {
        CUserPassDlg dialog(theMultiLang(), theService());
        EXPECT_EQ(dialog.findChild<QLabel*>("customText")->text(), "Acme Alarms");
        EXPECT_TRUE(dialog.findChild<QLabel*>("logo")->isHidden());
    }
    // A real image is written to disk first, so that the configured path leads to something
    // loadable.
    QImage logo(20, 10, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(QString::fromStdString((test.home() / "logo.png").string())));
    theService().WriteSetting("Settings", "LoginCustomFileName", (test.home() / "logo.png").string());
    CUserPassDlg dialog(theMultiLang(), theService());
    EXPECT_FALSE(dialog.findChild<QLabel*>("logo")->isHidden());
}

TEST_F(OperatorDialogs, MaintenanceDialogEnablesItsActionByMode) {
    MakeOperators({{"admin", "secret", 3}});
    // With a store in place, a stored operator's login gives 0; the 1 seen in other tests belongs
    // to the first login without a store.
    ASSERT_EQ(user().CheckLogin("admin", "secret", nullptr, true), 0);

    CModifyUserDlg add(ModifyUserMode::Add, *theApp().m_user, theMultiLang(), {});
    EXPECT_EQ(add.windowTitle(), "Add new user");
    Edit(&add, "userName")->setText("ann");
    Edit(&add, "password")->setText("Pw");
    // Differs from "Pw" only in case, which is enough to keep the button disabled.
    Edit(&add, "secondPassword")->setText("pw");
    EXPECT_FALSE(add.ActionButton()->isEnabled());
    Edit(&add, "secondPassword")->setText("Pw");
    EXPECT_TRUE(add.ActionButton()->isEnabled());

    CModifyUserDlg change(ModifyUserMode::ChangePassword, *theApp().m_user, theMultiLang(), {});
    // Both passwords are filled in while the name is still empty, so the name alone decides the
    // button here; clearing it later disables the button again.
    Edit(&change, "password")->setText("old");
    Edit(&change, "secondPassword")->setText("new");
    EXPECT_FALSE(change.ActionButton()->isEnabled());
    Edit(&change, "userName")->setText("ann");
    EXPECT_TRUE(change.ActionButton()->isEnabled());
    Edit(&change, "userName")->clear();
    EXPECT_FALSE(change.ActionButton()->isEnabled());

    CModifyUserDlg remove(ModifyUserMode::Delete, *theApp().m_user, theMultiLang(), {});
    EXPECT_TRUE(Edit(&remove, "secondPassword")->isHidden());
    EXPECT_TRUE(remove.findChild<QComboBox*>("accessLevel")->isHidden());
    // Name and password suffice for a deletion; the hidden second field stays empty and isn't
    // asked for.
    Edit(&remove, "userName")->setText("ann");
    Edit(&remove, "password")->setText("pw");
    EXPECT_TRUE(remove.ActionButton()->isEnabled());
    for (const char* name : {"userName", "password", "secondPassword"}) {
        Edit(&remove, name)->setText("0123456789abcdefXYZ");
        EXPECT_EQ(Edit(&remove, name)->text().size(), 15);
    }
}

TEST_F(OperatorDialogs, FirstOperatorIsAddedThroughTheDialogWithTheTopLevel) {
    // MakeOperators is left out on purpose: without a store the added operator must get the top
    // level.
    ASSERT_EQ(user().CheckLogin("gablern", "tindrelo", nullptr, true), 1);
    // Connects the user object to the real dialogs; AddUser and ChangePassword below depend on it
    // to ask for their input.
    InstallOperatorDialogs(WindowServicesOf(AppContext::current()));
    RightsBlock rights;
    {
        DialogDriver driver({[](QDialog* dialog) {
            auto* levels = dialog->findChild<QComboBox*>("accessLevel");
            // The list is locked on the last row of kLevels, level 3.
            EXPECT_FALSE(levels->isEnabled());
            EXPECT_EQ(levels->currentText(), "Administrator");
            Edit(dialog, "userName")->setText("ann");
            Edit(dialog, "password")->setText("pw");
            Edit(dialog, "secondPassword")->setText("pw");
            // The click closes the dialog with its entries accepted, which lets AddUser go on and
            // return 0.
            static_cast<CModifyUserDlg*>(dialog)->ActionButton()->click();
        }});
        EXPECT_EQ(user().AddUser(), 0);
    }
    // Logging in again reads the new record from the store and fills in its rights, proving that
    // the level was saved and not just displayed.
    EXPECT_EQ(user().CheckLogin("ann", "pw", &rights, false), 0);
    EXPECT_EQ(rights.LevelNumber(), 3);

    // Changing the password through the dialog keeps the level by default.
    DialogDriver change_driver({[](QDialog* dialog) {
        Edit(dialog, "userName")->setText("ann");
        Edit(dialog, "password")->setText("pw");
        // Here the second field is the new password, so unlike in Add mode it may differ from the
        // first.
        Edit(dialog, "secondPassword")->setText("pw2");
        static_cast<CModifyUserDlg*>(dialog)->ActionButton()->click();
    }});
    EXPECT_EQ(user().ChangePassword(), 0);
    // The new password opens the account, and the level is still 3 because the dialog's level list
    // was not touched.
    EXPECT_EQ(user().CheckLogin("ann", "pw2", &rights, false), 0);
    EXPECT_EQ(rights.LevelNumber(), 3);
}
