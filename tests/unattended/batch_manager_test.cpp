/*
 * Drives the batch manager and the account data dialog against real batch tables and checks three
 * things after each step: the dialog's own lists, the stored rows and the boxes shown. Recorded
 * lines and accounts gather in a manager, SaveBatch turns them into a task with its line and
 * account rows, and Load and SelectTasks bring them back. The account data tests first save tasks
 * through a manager and then open the dialog that looks for those waiting for one account. The
 * engine is replaced there by an applier that logs its calls. Each test runs once per database
 * server.
 */
#include <gtest/gtest.h>

#include "batch_manager_fixture.h"
#include "unattended/account_data_dlg.h"
#include "unattended/batch_codes.h"

namespace {

using Lines = std::vector<CRecord>;
using AccountRow = CBatchManagerDlg::AccountRow;

class BatchManagerTest : public BatchManagerFixture {
protected:
    CBatchManagerDlg Manager() {
        // The connection is handed over as a function, so the manager asks for the fixture's
        // current one when it needs it. Services and host belong to the fixture and must outlive
        // the manager.
        return CBatchManagerDlg(services, [this] { return connection.get(); }, host);
    }
    // Puts a task's account rows into one string, sorted by account so that the order of inserting
    // does not matter. Each entry ends with a space, the last one too, so expected strings need it
    // as well.
    std::string Accounts(long task) {
        CADOResultset rs;
        std::string out;
        EXPECT_EQ(connection->OpenResultset("SELECT " + q("Account#") + ", " + q("Status") + ", " + q("Performer") +
                                                " FROM " + q("BatchAccount") + " WHERE " + q("Task#") +
                                                " = ? ORDER BY " + q("Account#"),
                                            {task}, &rs),
                  1);
        for (; !rs.IsEOF(); rs.MoveNext())
            out += rs.GetField(0).GetValue().GetText() + "=" + rs.GetField(1).GetValue().GetText() + "/" +
                   rs.GetField(2).GetValue().GetText() + " ";
        return out;
    }
    long TaskColumn(long task, const char* column) {
        return Number("SELECT " + q(column) + " FROM " + q("BatchTask") + " WHERE " + q("Task#") + " = ?", {task});
    }
};

// The whole road: edits on an offline site become lines (a cell edited
// again keeps one line), two accounts are added, the task is saved,
// listed, shown, deleted; a second one is re-created after a failure.
TEST_P(BatchManagerTest, RecordsEditsSavesForTwoAccountsLoadsDeletesAndReCreates) {
    CBatchManagerDlg manager = Manager();
    StartRecording(manager);
    // Columns become field names and the row number becomes text: table 2, row 1, column 2 is
    // recorded as "User codes", "Comments", "1".
    Edit(2, 1, 2, "Back door");
    Edit(4, 0, 0, "5551234");
    Edit(2, 1, 2, "Back door");  // the same value again: no question, one line
    EXPECT_TRUE(messages.shown.empty());
    // The phone line comes first although it was edited second, so lines are not kept in the order
    // of editing.
    const Lines recorded{{"Communication", "Phone", "0", "5551234"}, {"User codes", "Comments", "1", "Back door"}};
    EXPECT_EQ(manager.Lines(), recorded);

    // Names are put in upper case and lose their .tvx ending before they are compared, so
    // "shop1.tvx" and "SHOP1" are one account and three choices leave two.
    host.chosen = std::vector<std::string>{"shop1.tvx", "Shop2.TVX", "SHOP1"};
    manager.AddAccounts(false);
    EXPECT_EQ(manager.AccountSet(), (std::vector<std::string>{"SHOP1", "SHOP2"}));
    // The set is sorted, while the visible list puts the latest addition on top. The -1 marks rows
    // that do not come from a stored task.
    EXPECT_EQ(manager.AccountList(), (std::vector<AccountRow>{{"SHOP2", -1}, {"SHOP1", -1}}));
    manager.SetDescription("Winter phone");
    manager.SaveBatch();
    // The answer queue is empty, so the question gets Yes; the second box only informs.
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0], "Are you sure you want to create this batch?");
    // Task numbers grow with each insert, so the highest one belongs to the task just saved.
    const long task = Number("SELECT MAX(" + q("Task#") + ") FROM " + q("BatchTask"));
    EXPECT_EQ(messages.shown[1], "Task # " + std::to_string(task) + " was saved");
    EXPECT_EQ(Rows("BatchTaskInformation"), 2);
    EXPECT_EQ(Accounts(task), "SHOP1=-1/NO SHOP2=-1/NO ");
    EXPECT_EQ(TaskColumn(task, "Status"), -1);
    // A successful save empties the manager, so the next recording starts without leftovers.
    EXPECT_TRUE(manager.Lines().empty());
    EXPECT_TRUE(manager.AccountSet().empty());
    EXPECT_EQ(manager.Description(), "");

    manager.Load();
    ASSERT_EQ(manager.Tasks().size(), 1u);
    EXPECT_EQ(manager.Tasks()[0].taskText, std::to_string(task));
    EXPECT_EQ(manager.Tasks()[0].creator, "installer");
    EXPECT_EQ(manager.Tasks()[0].typeName, "Immediate");
    EXPECT_EQ(manager.Tasks()[0].image, 0);
    // SelectTasks takes positions in the list, not task numbers.
    manager.SelectTasks({0});
    EXPECT_EQ(manager.Lines(), recorded);  // as they were stored
    // Rows read back from a task come in account order and carry 0 instead of -1.
    EXPECT_EQ(manager.AccountList(), (std::vector<AccountRow>{{"SHOP1", 0}, {"SHOP2", 0}}));

    // Shown and saved again: a second task with the same lines and accounts.
    manager.SetDescription("Winter phone again");
    // Saving a shown task inserts a new one and leaves the first untouched, which the higher
    // number below confirms.
    manager.SaveBatch();
    const long second = Number("SELECT MAX(" + q("Task#") + ") FROM " + q("BatchTask"));
    ASSERT_GT(second, task);
    EXPECT_EQ(Accounts(second), "SHOP1=-1/NO SHOP2=-1/NO ");
    EXPECT_EQ(Number("SELECT COUNT(*) FROM " + q("BatchTaskInformation") + " WHERE " + q("Task#") + " = ?", {second}),
              2);

    // Delete: the first task and its waiting rows become 100; one is left.
    manager.Load();
    ASSERT_EQ(manager.Tasks().size(), 2u);
    EXPECT_EQ(manager.Tasks()[0].task, second);  // newest first
    // With the newest on top, position 1 is the first task.
    manager.SelectTasks({1});
    manager.Delete();
    EXPECT_EQ(TaskColumn(task, "Status"), 100);
    // The rows are marked, not removed, and the performer stays as it was.
    EXPECT_EQ(Accounts(task), "SHOP1=100/NO SHOP2=100/NO ");
    ASSERT_EQ(manager.Tasks().size(), 1u);
    EXPECT_EQ(manager.Tasks()[0].task, second);

    // A run failed SHOP2: ReCreate queues it again with retries 0.
    ASSERT_EQ(connection->Execute("UPDATE " + q("BatchAccount") + " SET " + q("Status") + " = 10 WHERE " +
                                      q("Account#") + " = 'SHOP2' AND " + q("Task#") + " = ?",
                                  {second}),
              1);
    // Retries is set to 3 so that the 0 found later can only come from ReCreate.
    ASSERT_EQ(connection->Execute("UPDATE " + q("BatchTask") + " SET " + q("Status") + " = 2, " + q("Retries") +
                                      " = 3 WHERE " + q("Task#") + " = ?",
                                  {second}),
              1);
    // The two updates went past the manager, so it must load again before it can see the failed
    // state.
    manager.Load();
    manager.SelectTasks({0});
    manager.ReCreate();
    EXPECT_EQ(TaskColumn(second, "Status"), -1);
    EXPECT_EQ(TaskColumn(second, "Retries"), 0);
    EXPECT_EQ(Accounts(second), "SHOP1=-1/NO SHOP2=-1/NO ");
    EXPECT_EQ(manager.AccountList(), (std::vector<AccountRow>{{"SHOP1", 0}, {"SHOP2", 0}}));
    // This covers the whole test: the wait cursor went on once and off once, so it is not left on.
    EXPECT_EQ(host.waitCursor, (std::vector<bool>{true, false}));
    // Needed before the manager is destroyed, because the application still points to it.
    StopRecording();
}

// The same cell with another value asks; No keeps the first value, Yes
// takes the new one. Table names differing in letter case are two cells.
TEST_P(BatchManagerTest, RecordingAsksBeforeOverwritingAndComparesExactly) {
    CBatchManagerDlg manager = Manager();
    manager.Open();
    // The spaces around the table name and the value are dropped, so this is stored as "Zones" and
    // "Front". Without that the next call would count as another cell and ask nothing.
    manager.AddChangeLine(" Zones ", "Zone Name", "3", " Front ");
    // One answer is queued: the first conflict gets No, and the same call repeated further down
    // finds the queue empty and gets Yes.
    messages.answers = {false};
    manager.AddChangeLine("Zones", "Zone Name", "3", "Back");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0],
              "A Previous Information with different data is already exist\nOld: 'Zones,Zone Name,3,Front'\n"
              "New: 'Zones,Zone Name,3,Back'\nDo you want to overwrite it?");
    EXPECT_EQ(manager.Lines(), (Lines{{"Zones", "Zone Name", "3", "Front"}}));
    manager.AddChangeLine("Zones", "Zone Name", "3", "Back");  // Yes
    EXPECT_EQ(manager.Lines(), (Lines{{"Zones", "Zone Name", "3", "Back"}}));
    manager.AddChangeLine("zones", "Zone Name", "3", "Back");
    EXPECT_EQ(manager.Lines().size(), 2u);
    // The new line lands ahead of "Zones", which plain byte order would not give, since capitals
    // sort before small letters there.
    EXPECT_EQ(manager.Lines()[0].TableName, "zones");
}

// Add filters by the site's model unless its name holds "PS"; Add All
// takes every account the store gives; On First Time empties the accounts.
TEST_P(BatchManagerTest, AccountsAreFilteredByModelAndEnterTheSetOnce) {
    CBatchManagerDlg manager = Manager();
    manager.Open();
    // Four names give three accounts: "a.tvx" and "A" are the same one, and "c.TVX.tvx" loses both
    // endings, whatever their letter case.
    host.all = {"a.tvx", "B", "A", "c.TVX.tvx"};
    manager.AddAccounts(true);
    EXPECT_EQ(manager.AccountSet(), (std::vector<std::string>{"A", "B", "C"}));
    host.model = "Harbour PS 64";
    // host.chosen was not set, which is how the fake host reports a chooser closed without a
    // choice.
    manager.AddAccounts(false);  // the chooser was left: nothing
    // The first call passed the model name as filter; with "PS" in the name the filter is an empty
    // list, not a list holding the name.
    EXPECT_EQ(host.filters, (std::vector<std::vector<std::string>>{{"Classic 30"}, {}}));
    EXPECT_EQ(manager.AccountSet().size(), 3u);
    // "C" was the last account added, so it sits at position 0 of the visible list though it is
    // last in the sorted set.
    manager.SelectAccount(0);  // "C", on top
    manager.RemoveAccount();
    EXPECT_EQ(manager.AccountSet(), (std::vector<std::string>{"A", "B"}));
    manager.SetType(BatchTaskType::OnFirstTime);
    EXPECT_TRUE(manager.AccountSet().empty());
    EXPECT_FALSE(manager.AccountButtonsEnabled());
    // The type blocks adding as well as showing accounts: the store still offers four names, yet
    // the set stays empty.
    manager.AddAccounts(true);
    EXPECT_TRUE(manager.AccountSet().empty());
    manager.SetType(BatchTaskType::Pending);
    EXPECT_TRUE(manager.AccountButtonsEnabled());
}

// Save's questions and what each answer stores.
TEST_P(BatchManagerTest, SaveAsksAndStoresByType) {
    // One row describes what the operator entered, the answer given if a question comes, and the
    // boxes and rows expected. In shown, %d stands for the task number, which is known only after
    // the save.
    struct Case {
        const char* name;
        int type;
        bool lines;
        const char* description;
        bool accounts;
        bool answer;
        std::vector<std::string> shown;
        int storedType;  // -1: nothing stored
        long accountRows;
    };
    // Types are 0 for On First Time, 1 for Immediate, 2 for Pending and 3 for Template. Missing
    // lines and a description of blanks are refused before any question. An Immediate batch
    // without accounts is offered as a Template, so a Yes turns type 1 into a stored 3.
    const std::vector<Case> cases = {
        {"no lines", 1, false, "x", true, true, {"No Data Assigned"}, -1, 0},
        {"no description", 1, true, "  ", true, true, {"Batch Description Is Missing"}, -1, 0},
        {"first time without accounts", 0, true, "x", false, true, {"Task # %d was saved"}, 0, 0},
        {"immediate without accounts, Yes", 1, true, "x", false, true,
         {"No Accounts Defined.\nDo you want to save it as a Template?", "Task # %d was saved"}, 3, 0},
        {"pending without accounts, No", 2, true, "x", false, false,
         {"No Accounts Defined.\nDo you want to save it as a Template?"}, -1, 0},
        {"pending with accounts, No", 2, true, "x", true, false, {"Are you sure you want to create this batch?"}, -1, 0},
        {"pending with accounts", 2, true, "x", true, true,
         {"Are you sure you want to create this batch?", "Task # %d was saved"}, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database and tasks pile up, so each case checks the growth in rows
        // and not the total.
        const long before = Rows("BatchTask");
        CBatchManagerDlg manager = Manager();
        manager.Open();
        manager.SetType(c.type);
        if (c.lines) manager.AddChangeLine("Zones", "Zone Name", "1", "Hall");
        if (c.accounts) {
            host.all = {"SHOP"};
            manager.AddAccounts(true);
        }
        manager.SetDescription(c.description);
        messages.shown.clear();
        // Assigning replaces the queue. A case that asks nothing, such as the one without lines,
        // leaves its answer unused, and that must not reach the next case.
        messages.answers = {c.answer};
        manager.SaveBatch();
        // Read after the save. When nothing was stored this is not the case's own number, but then
        // no expected text or check uses it.
        const long task = Number("SELECT MAX(" + q("Task#") + ") FROM " + q("BatchTask"));
        std::vector<std::string> expected = c.shown;
        for (std::string& text : expected)
            if (text == "Task # %d was saved") text = "Task # " + std::to_string(task) + " was saved";
        EXPECT_EQ(messages.shown, expected);
        EXPECT_EQ(Rows("BatchTask") - before, c.storedType < 0 ? 0 : 1);
        if (c.storedType >= 0) {
            EXPECT_EQ(TaskColumn(task, "Type"), c.storedType);
            EXPECT_EQ(Number("SELECT COUNT(*) FROM " + q("BatchAccount") + " WHERE " + q("Task#") + " = ?", {task}),
                      c.accountRows);
            EXPECT_TRUE(manager.Lines().empty());
        } else {
            // A refused or declined save keeps the lines, so the operator can correct the entry
            // and save again.
            EXPECT_EQ(manager.Lines().size(), c.lines ? 1u : 0u);
        }
    }
}

// Saving On First Time after a saved task was shown (accounts listed)
// writes the lines but no account row.
TEST_P(BatchManagerTest, OnFirstTimeNeverStoresAccounts) {
    CBatchManagerDlg manager = Manager();
    manager.Open();
    manager.AddChangeLine("Zones", "Zone Name", "1", "Hall");
    host.all = {"SHOP"};
    manager.AddAccounts(true);
    manager.SetDescription("first");
    manager.SaveBatch();
    manager.Load();
    manager.SelectTasks({0});
    // Makes sure that showing the task really filled the accounts; otherwise the zero rows at the
    // end would prove nothing.
    ASSERT_EQ(manager.AccountSet().size(), 1u);
    manager.SetType(BatchTaskType::OnFirstTime);
    manager.SetDescription("receiver");
    manager.SaveBatch();
    const long task = Number("SELECT MAX(" + q("Task#") + ") FROM " + q("BatchTask"));
    EXPECT_EQ(TaskColumn(task, "Type"), 0);
    // An On First Time task is stored with status 1, whereas an Immediate one starts at -1.
    EXPECT_EQ(TaskColumn(task, "Status"), 1);
    EXPECT_EQ(Number("SELECT COUNT(*) FROM " + q("BatchAccount") + " WHERE " + q("Task#") + " = ?", {task}), 0);
}

// A save the database refuses tells the operator, stores nothing and
// keeps the recorded lines and accounts for another try.
TEST_P(BatchManagerTest, AFailedSaveTellsTheOperatorAndStoresNothing) {
    CBatchManagerDlg manager = Manager();
    manager.Open();
    manager.AddChangeLine("Zones", "Zone Name", "1", "Hall");
    manager.AddChangeLine("Zones", "Zone Name", "2", "Stairs");
    host.all = {"SHOP1", "SHOP2"};
    manager.AddAccounts(true);
    manager.SetDescription("broken");
    // With only the account table renamed, the task and line tables still accept inserts. Finding
    // both empty afterwards shows that a half-written task does not remain.
    ASSERT_EQ(connection->Execute("ALTER TABLE " + q("BatchAccount") + " RENAME TO " + q("Elsewhere"), {}), 1);
    messages.shown.clear();
    manager.SaveBatch();
    // The first box is the usual question, answered Yes by default, and the second reports the
    // failure.
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1],
              "Error:\n\nThe task was not saved: the database refused it, and nothing of it was stored.\nThe recorded "
              "lines are kept; try again.");
    EXPECT_EQ(Rows("BatchTask"), 0);
    EXPECT_EQ(Rows("BatchTaskInformation"), 0);
    EXPECT_EQ(manager.Lines().size(), 2u);
    EXPECT_EQ(manager.AccountSet().size(), 2u);
    EXPECT_EQ(manager.Description(), "broken");
}

// Exit with lines asks: No keeps the window and the lines; Yes drops them
// and ends recording (the shell renews the site).
TEST_P(BatchManagerTest, ExitAsksBeforeDroppingTheLines) {
    CBatchManagerDlg manager = Manager();
    StartRecording(manager);
    Edit(2, 0, 2, "Hall");
    // Only the first Exit gets this No; the second finds the queue empty and gets Yes.
    messages.answers = {false};
    EXPECT_FALSE(manager.Exit());
    EXPECT_TRUE(manager.IsVisible());
    EXPECT_EQ(manager.Lines().size(), 1u);
    // The host must not be told that recording ended while the operator stays in the window.
    EXPECT_EQ(host.recordingEnded, 0);
    EXPECT_TRUE(manager.Exit());
    EXPECT_FALSE(manager.IsVisible());
    EXPECT_TRUE(manager.Lines().empty());
    EXPECT_EQ(host.recordingEnded, 1);
    EXPECT_EQ(messages.shown.size(), 2u);
    // Exit only notifies the host, and the fake one just counts, so the hook and the busy bit
    // still have to be taken away here.
    StopRecording();
}

// Selection mode: every task listed, the selected ones chosen top to
// bottom by Save (OK); Exit chooses nothing (Cancel).
TEST_P(BatchManagerTest, SelectionModeChoosesTasks) {
    CBatchManagerDlg writer = Manager();
    writer.Open();
    for (const char* name : {"one", "two", "three"}) {
        // The same cell is recorded each time without a question, because the save before it
        // emptied the lines.
        writer.AddChangeLine("Zones", "Zone Name", "1", name);
        host.all = {"SHOP"};
        writer.AddAccounts(true);
        writer.SetDescription(name);
        writer.SaveBatch();
    }
    CBatchManagerDlg chooser = Manager();
    chooser.EnterSelectionMode();
    ASSERT_EQ(chooser.Tasks().size(), 3u);
    EXPECT_FALSE(chooser.AccountButtonsEnabled());
    // The list is newest first, so positions 2 and 0 are "one" and "three". Only the lines of
    // "three" are shown, not a mix of both tasks.
    chooser.SelectTasks({2, 0});
    EXPECT_EQ(chooser.Lines(), (Lines{{"Zones", "Zone Name", "1", "three"}}));
    chooser.SaveBatch();
    EXPECT_EQ(chooser.Result(), platform::mb::IdOk);
    // The chosen numbers follow the list from the top, position 0 before 2, although they were
    // selected as 2, 0.
    EXPECT_EQ(chooser.ChosenTasks(), (std::vector<std::string>{chooser.Tasks()[0].taskText, chooser.Tasks()[2].taskText}));
    // In this mode SaveBatch only confirms the choice: the three tasks written before are still
    // all there are.
    EXPECT_EQ(Rows("BatchTask"), 3);

    CBatchManagerDlg cancelled = Manager();
    cancelled.EnterSelectionMode();
    cancelled.SelectTasks({1});
    EXPECT_TRUE(cancelled.Exit());
    EXPECT_EQ(cancelled.Result(), platform::mb::IdCancel);
    EXPECT_TRUE(cancelled.ChosenTasks().empty());
    // Leaving the selection asks the host for nothing, since no recording was going on.
    EXPECT_EQ(host.recordingEnded, 0);
}

// Runs every test of the suite on both servers, with the server's name as the suffix of the test
// name.
INSTANTIATE_TEST_SUITE_P(Servers, BatchManagerTest, ::testing::Values(TestServer::SQLite, TestServer::PostgreSQL),
                         BatchServerName);

// ---------------------------------------------------------------- account data

class FakeApplier : public TaskApplier {
public:
    explicit FakeApplier(std::vector<std::string>& calls, int result) : m_calls(calls), m_result(result) {}
    // Logs account and both type numbers as one text, such as "SHOP1 2 1". The run itself reports
    // 1 whatever m_result is, so the dialog's message can depend only on GetOverallResult.
    int ApplyAccountTasks(const std::string& account, int a, int b) override {
        m_calls.push_back(account + " " + std::to_string(a) + " " + std::to_string(b));
        return 1;
    }
    int ApplyFirstTimeTask() override { return 1; }
    int GetOverallResult() const override { return m_result; }

private:
    // Refers to the fixture's list, so the log can still be read after the dialog has dropped the
    // applier it was given.
    std::vector<std::string>& m_calls;
    int m_result;
};

// Adds a way to store tasks and to open the account dialog on them, with counters for the two
// callbacks that the dialog receives.
class AccountDataTest : public BatchManagerTest {
protected:
    // Stores a one-line task through a real manager and returns its number. The answer queue must
    // be empty, so that the question gets Yes, and accounts must not be empty, or an Immediate or
    // Pending task would be saved as a Template.
    long Save(int type, const std::vector<std::string>& accounts, const char* description) {
        CBatchManagerDlg manager = Manager();
        manager.Open();
        manager.SetType(type);
        manager.AddChangeLine("Zones", "Zone Name", "1", description);
        host.all = accounts;
        manager.AddAccounts(true);
        manager.SetDescription(description);
        manager.SaveBatch();
        return Number("SELECT MAX(" + q("Task#") + ") FROM " + q("BatchTask"));
    }
    // Builds the dialog with a factory for the applier and a reload callback that counts. With
    // source_opens false the factory returns null, as when the task source cannot be opened. Both
    // callbacks use the fixture, so the dialog must not outlive it.
    CAccountDataForDlDlg Dialog(const std::string& account, int result, bool source_opens = true) {
        return CAccountDataForDlDlg(
            services, connection.get(), account,
            [this, result, source_opens]() -> std::unique_ptr<TaskApplier> {
                if (!source_opens) return nullptr;
                return std::make_unique<FakeApplier>(calls, result);
            },
            [this] { ++reloads; });
    }
    std::vector<std::string> calls;
    int reloads = 0;
};

// Waiting Pending and Immediate tasks of the account are listed newest
// first with the waiting picture; done, failed and deleted ones are not.
// The account is compared by the sites store's key rule on both sides.
TEST_P(AccountDataTest, ListsTheTasksWaitingForTheAccount) {
    // The account is given as "shop1.tvx" here and as "shop1" to the dialog below; both must meet
    // at the key SHOP1 for this task to be found.
    const long pending = Save(BatchTaskType::Pending, {"shop1.tvx", "OTHER"}, "pending");
    const long immediate = Save(BatchTaskType::Immediate, {"SHOP1"}, "immediate");
    const long done = Save(BatchTaskType::Immediate, {"SHOP1"}, "done");
    const long deleted = Save(BatchTaskType::Pending, {"SHOP1"}, "deleted");
    // Status 10 is neither -1 nor 0, so the row no longer counts as waiting.
    ASSERT_EQ(connection->Execute("UPDATE " + q("BatchAccount") + " SET " + q("Status") + " = 10 WHERE " +
                                      q("Task#") + " = ?",
                                  {done}),
              1);
    CBatchManagerDlg manager = Manager();
    manager.Load();
    manager.SelectTasks({0});  // the newest: "deleted"
    ASSERT_EQ(manager.Tasks()[0].task, deleted);
    manager.Delete();

    CAccountDataForDlDlg dialog = Dialog("shop1", 1);
    // The result is 1 although two tasks wait, so it tells that there are some and not how many.
    EXPECT_EQ(dialog.LoadPendingTasks(), 1);
    EXPECT_TRUE(dialog.Tasks().empty());  // counting changes nothing
    dialog.Initialize();
    ASSERT_EQ(dialog.Tasks().size(), 2u);
    // The immediate task was saved after the pending one, so it has the higher number and comes
    // first.
    EXPECT_EQ(dialog.Tasks()[0].task, immediate);
    EXPECT_EQ(dialog.Tasks()[1].task, pending);
    EXPECT_EQ(dialog.Tasks()[1].typeName, "Pending");
    EXPECT_EQ(dialog.Tasks()[0].image, 0);
    dialog.SelectTask(1);
    EXPECT_EQ(dialog.Lines(), (Lines{{"Zones", "Zone Name", "1", "pending"}}));

    EXPECT_EQ(Dialog("NOBODY", 1).LoadPendingTasks(), 0);
    // An empty account name matches no task, and the null connection below also gives 0 instead of
    // failing.
    EXPECT_EQ(Dialog("", 1).LoadPendingTasks(), 0);
    CAccountDataForDlDlg offline(services, nullptr, "SHOP1", nullptr, nullptr);
    EXPECT_EQ(offline.LoadPendingTasks(), 0);
}

// DownLoad All runs the engine's account pass for Pending then Immediate,
// reloads the site's tables, tells the outcome and ends OK; a task source
// that does not open does nothing.
TEST_P(AccountDataTest, DownLoadAllRunsTheAccountPassAndTellsTheOutcome) {
    Save(BatchTaskType::Pending, {"SHOP1"}, "pending");
    // Saving showed its own question and notice, which would spoil the checks on the dialog's
    // messages.
    messages.shown.clear();
    {
        CAccountDataForDlDlg dialog = Dialog("SHOP1", 1, false);
        dialog.Initialize();
        dialog.DownLoadAll();
        // The dialog stays open, so the operator can try again or cancel.
        EXPECT_TRUE(dialog.IsOpen());
        EXPECT_TRUE(calls.empty());
        EXPECT_TRUE(messages.shown.empty());
    }
    // One saved task serves all three rounds, because the fake applier does not change its status.
    // Of the results, only 1 means complete; 2 and -1 lead to the same message.
    for (int result : {1, 2, -1}) {
        SCOPED_TRACE(result);
        messages.shown.clear();
        calls.clear();
        CAccountDataForDlDlg dialog = Dialog("SHOP1", result);
        dialog.Initialize();
        dialog.DownLoadAll();
        // One pass covers both types, with 2 for Pending passed before 1 for Immediate.
        EXPECT_EQ(calls, (std::vector<std::string>{"SHOP1 2 1"}));
        EXPECT_FALSE(dialog.IsOpen());
        EXPECT_EQ(dialog.Result(), platform::mb::IdOk);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0], result == 1 ? "Data for this Account was DownLoaded Successfully"
                                                 : "Incomplete data for this Account was downloaded");
    }
    // One reload for each round that ran, incomplete ones included, and none for the source that
    // did not open.
    EXPECT_EQ(reloads, 3);
    CAccountDataForDlDlg cancelled = Dialog("SHOP1", 1);
    cancelled.Cancel();
    EXPECT_EQ(cancelled.Result(), platform::mb::IdCancel);
}

INSTANTIATE_TEST_SUITE_P(Servers, AccountDataTest, ::testing::Values(TestServer::SQLite, TestServer::PostgreSQL),
                         BatchServerName);

}  // namespace
