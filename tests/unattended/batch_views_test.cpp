// The batch manager's and the account-data dialog's windows, offscreen:
// they show what their controllers keep and forward the operator's
// actions. With TARV_SCREENSHOT_DIR set they leave pictures to look at.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "batch_manager_fixture.h"
#include "support/qt_application.h"
#include "support/screenshot.h"
#include "unattended/account_data_dlg.h"
#include "unattended/batch_codes.h"
#include "unattended/ui/account_data_dlg_view.h"
#include "unattended/ui/batch_manager_dlg_view.h"

namespace {

// The child is looked up by object name and widget type among the window's descendants. A miss
// records a failure but does not stop the test, since ASSERT_NE cannot be used in a function that
// returns a value. Callers use the pointer at once, so both the name and the type must match.
template <typename Widget>
Widget* Find(QWidget& window, const char* name) {
    auto* widget = window.findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Whether a list picture shows anything (a blank one keeps the row's place).
bool Painted(const QIcon& icon) {
    // An icon without a picture gives an image of height 0, so the loops never run and the answer
    // is false. Otherwise one pixel with alpha above 0 is enough.
    const QImage image = icon.pixmap(16, 16).toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0) return true;
    return false;
}

class BatchViewsTest : public BatchManagerFixture {
protected:
    void SetUp() override {
        // Qt widgets cannot be built before the application object exists, so it is asked for
        // ahead of the base fixture.
        testApplication();
        BatchManagerFixture::SetUp();
    }
    // Each call makes a separate controller over the same services, host and connection, so a task
    // saved through one reaches another by way of the database.
    CBatchManagerDlg Manager() {
        return CBatchManagerDlg(services, [this] { return connection.get(); }, host);
    }
    // Three saved tasks: an Immediate one half done, a Pending one and an
    // On First Time one.
    void SeedTasks() {
        // The three saves must stay in this order: on a new database they become tasks 1, 2 and 3,
        // numbers the status updates below and the selection test rely on. A save also ends the
        // recorded lines, so the third task holds just its Client line and not all four.
        CBatchManagerDlg writer = Manager();
        writer.Open();
        writer.AddChangeLine("User codes", "Code", "1", "4321");
        writer.AddChangeLine("Communication", "Phone", "0", "0355501234");
        host.all = {"SHOP1", "SHOP2", "WAREHOUSE", "OFFICE"};
        writer.AddAccounts(true);
        writer.SetDescription("New installer code");
        writer.SaveBatch();
        writer.AddChangeLine("User codes", "Comments", "2", "Night shift");
        host.all = {"SHOP1", "SHOP2"};
        writer.AddAccounts(true);
        writer.SetType(BatchTaskType::Pending);
        writer.SetDescription("Comments for the night shift");
        writer.SaveBatch();
        writer.AddChangeLine("Account data", "Client", "0", "Receiver 2");
        writer.SetType(BatchTaskType::OnFirstTime);
        writer.SetDescription("Receiver for new panels");
        writer.SaveBatch();
        // The condition includes Task# because SHOP1 and SHOP2 are accounts of the Pending task as
        // well. Task 1 ends with SHOP1 at 1, SHOP2 at 0 and WAREHOUSE at 20, while OFFICE keeps
        // the -1 it was saved with.
        const std::string set_status = "UPDATE " + q("BatchAccount") + " SET " + q("Status") + " = ? WHERE " +
                                       q("Account#") + " = ? AND " + q("Task#") + " = 1";
        ASSERT_EQ(connection->Execute(set_status, {1, "SHOP1"}), 1);
        ASSERT_EQ(connection->Execute(set_status, {0, "SHOP2"}), 1);
        ASSERT_EQ(connection->Execute(set_status, {20, "WAREHOUSE"}), 1);
    }
};

TEST_P(BatchViewsTest, TheWindowShowsRecordingAndSavedTasksAndForwardsActions) {
    SeedTasks();
    CBatchManagerDlg manager = Manager();
    // The view is built before Open, so the test can see that the controller brings the window up.
    CBatchManagerDlgView view(manager, recording.texts);
    EXPECT_FALSE(view.isVisible());
    manager.Open();
    EXPECT_TRUE(view.isVisible());
    manager.AddChangeLine("User codes", "Code", "3", "1357");
    manager.AddChangeLine("Communication", "Mode", "0", "Auto");
    Find<QLineEdit>(view, "descriptionEdit")->setText("Code and mode");
    // setText does not send textEdited, which Qt keeps for typing, so the signal is emitted by
    // hand to make the view pass the text on.
    emit Find<QLineEdit>(view, "descriptionEdit")->textEdited("Code and mode");
    EXPECT_EQ(manager.Description(), "Code and mode");
    host.all = {"SHOP1", "OFFICE"};
    Find<QPushButton>(view, "addAllButton")->click();
    EXPECT_EQ(Find<QTreeWidget>(view, "accountList")->topLevelItemCount(), 2);
    Find<QPushButton>(view, "loadButton")->click();
    auto* tasks = Find<QTreeWidget>(view, "batchList");
    ASSERT_EQ(tasks->topLevelItemCount(), 3);
    EXPECT_EQ(tasks->topLevelItem(0)->text(2), "On First Time");
    EXPECT_FALSE(Painted(tasks->topLevelItem(0)->icon(0)));  // On First Time: no figure
    EXPECT_TRUE(Painted(tasks->topLevelItem(2)->icon(0)));
    // The newest task is listed first, so index 2 is task 1. The accounts going from the 2
    // recorded to 4 show that the saved task took the recording's place; the line count is 2 in
    // both cases and could not tell.
    tasks->topLevelItem(2)->setSelected(true);  // the Immediate task
    EXPECT_EQ(manager.Lines().size(), 2u);
    auto* accounts = Find<QTreeWidget>(view, "accountList");
    ASSERT_EQ(accounts->topLevelItemCount(), 4);
    EXPECT_EQ(accounts->topLevelItem(0)->text(0), "OFFICE");
    EXPECT_EQ(Find<QTreeWidget>(view, "changeList")->topLevelItem(0)->text(0), "Communication");
    manager.SetDescription("Shown again");
    view.resize(1100, 460);
    SaveScreenshot(view, "batch_manager");

    // On First Time empties the accounts and greys their buttons.
    auto* types = Find<QComboBox>(view, "typeList");
    types->setCurrentIndex(0);
    // setCurrentIndex does not send activated, which stands for a choice by the user, so it is
    // emitted with the same index.
    emit types->activated(0);
    EXPECT_EQ(accounts->topLevelItemCount(), 0);
    EXPECT_FALSE(Find<QPushButton>(view, "addButton")->isEnabled());

    // Esc is Exit: with lines it asks; Yes hides the window and ends recording.
    messages.answers = {true};
    view.reject();
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(host.recordingEnded, 1);
}

TEST_P(BatchViewsTest, SelectionModeChoosesTasksAndGreysTheRest) {
    SeedTasks();
    CBatchManagerDlg chooser = Manager();
    // Selection mode is entered instead of calling Open. The saved tasks are then listed without a
    // click on loadButton, and the test shows the window itself.
    chooser.EnterSelectionMode();
    CBatchManagerDlgView view(chooser, recording.texts);
    view.show();
    auto* tasks = Find<QTreeWidget>(view, "batchList");
    ASSERT_EQ(tasks->topLevelItemCount(), 3);
    EXPECT_EQ(tasks->selectionMode(), QAbstractItemView::ExtendedSelection);
    for (const char* name : {"addButton", "addAllButton", "removeButton", "removeAllButton", "deleteRowButton",
                             "deleteAllButton", "reCreateButton", "loadButton", "deleteButton", "cleanButton"})
        EXPECT_FALSE(Find<QPushButton>(view, name)->isEnabled()) << name;
    EXPECT_FALSE(Find<QComboBox>(view, "typeList")->isEnabled());
    EXPECT_FALSE(Find<QLineEdit>(view, "descriptionEdit")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>(view, "saveButton")->isEnabled());
    // Rows 0 and 2 are tasks 3 and 1. A single line in changeList must be task 3's, since task 1
    // has two. ChosenTasks later gives both numbers as text, in list order.
    tasks->topLevelItem(0)->setSelected(true);
    tasks->topLevelItem(2)->setSelected(true);
    EXPECT_EQ(Find<QTreeWidget>(view, "changeList")->topLevelItemCount(), 1);  // the first selected task's lines
    view.resize(1100, 460);
    SaveScreenshot(view, "batch_manager_selection");
    Find<QPushButton>(view, "saveButton")->click();
    EXPECT_EQ(view.result(), QDialog::Accepted);
    EXPECT_EQ(chooser.ChosenTasks(), (std::vector<std::string>{"3", "1"}));
}

// The dialog gets its applier from a factory and the test never holds the object, so runs are
// counted in the test's own int. That int must outlive the applier.
class CountingApplier : public TaskApplier {
public:
    explicit CountingApplier(int& runs) : m_runs(runs) {}
    // The comma operator raises the shared count first and then returns 1, whatever the count has
    // become.
    int ApplyAccountTasks(const std::string&, int, int) override { return ++m_runs, 1; }
    int ApplyFirstTimeTask() override { return 1; }
    int GetOverallResult() const override { return 1; }

private:
    int& m_runs;
};

TEST_P(BatchViewsTest, TheAccountDataDialogListsTasksAndDownloadsAll) {
    SeedTasks();
    // Without Task# in the condition, SHOP2 goes back to waiting in task 1, where seeding left 0,
    // and stays at -1 in task 2. Two rows match, so the 1 expected from Execute is not a row
    // count.
    ASSERT_EQ(connection->Execute("UPDATE " + q("BatchAccount") + " SET " + q("Status") + " = -1 WHERE " +
                                      q("Account#") + " = 'SHOP2'",
                                  {}),
              1);
    int runs = 0;
    // The account is stored as SHOP2 and asked for as Shop2, so finding its two tasks also checks
    // that case does not matter. The On First Time task has no account rows and is not listed.
    CAccountDataForDlDlg dialog(
        services, connection.get(), "Shop2", [&runs] { return std::make_unique<CountingApplier>(runs); }, [] {});
    CAccountDataForDlDlgView view(dialog, recording.texts);
    view.show();
    auto* tasks = Find<QTreeWidget>(view, "taskList");
    ASSERT_EQ(tasks->topLevelItemCount(), 2);
    EXPECT_EQ(tasks->topLevelItem(0)->text(2), "Pending");
    // Row 1 is the Immediate task with two lines; the Pending task in row 0 has one, so the line
    // count shows which was loaded.
    tasks->setCurrentItem(tasks->topLevelItem(1));
    EXPECT_EQ(Find<QTreeWidget>(view, "lineList")->topLevelItemCount(), 2);
    view.resize(820, 360);
    SaveScreenshot(view, "account_data");
    EXPECT_TRUE(Find<QPushButton>(view, "downLoadAllButton")->isDefault());
    Find<QPushButton>(view, "downLoadAllButton")->click();
    // Two tasks are listed but the applier runs once, for the account as a whole.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(view.result(), QDialog::Accepted);
    EXPECT_EQ(messages.shown.back(), "Data for this Account was DownLoaded Successfully");
}

INSTANTIATE_TEST_SUITE_P(Servers, BatchViewsTest, ::testing::Values(TestServer::SQLite), BatchServerName);

}  // namespace
