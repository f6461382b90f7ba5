#include <gtest/gtest.h>

#include <thread>

#include "batch_database.h"
#include "unattended/batch_codes.h"
#include "unattended/batch_store.h"

namespace {

class BatchStoreTest : public BatchDatabase {
protected:
    BatchTaskDraft Draft(int type, std::vector<std::string> accounts = {"SHOP1", "SHOP2"}) {
        BatchTaskDraft draft;
        draft.description = "Winter codes";
        draft.createdBy = "installer";
        draft.type = type;
        draft.lines = {{"Zones", "Zone Name", "3", "Front door"}, {"Phone Numbers", "Primary Phone", "0", "5551234"}};
        draft.accounts = std::move(accounts);
        return draft;
    }
    long Rows(const char* table) { return Number("SELECT COUNT(*) FROM " + q(table), {}); }
};

// An Immediate task is stored with all its lines and accounts, waiting and
// unclaimed, under the number the database gave it; it lists, shows its
// lines and accounts, and is stamped with the server's time.
TEST_P(BatchStoreTest, SavesATaskWithItsLinesAndAccountsAndLoadsItBack) {
    BatchStore store(*connection);
    const long task = store.SaveTask(Draft(BatchTaskType::Immediate));
    ASSERT_GT(task, 0);
    std::vector<BatchTaskRow> tasks;
    ASSERT_TRUE(store.LoadTasks(tasks));
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0], (BatchTaskRow{task, "installer", BatchTaskType::Immediate, "Winter codes", -1}));
    std::vector<CRecord> lines;
    ASSERT_TRUE(store.LoadTaskLines(task, lines));
    EXPECT_EQ(lines, Draft(1).lines);
    std::vector<BatchAccountRow> accounts;
    ASSERT_TRUE(store.LoadTaskAccounts(task, accounts));
    EXPECT_EQ(accounts, (std::vector<BatchAccountRow>{{"SHOP1", -1}, {"SHOP2", -1}}));
    EXPECT_EQ(Accounts(task), "SHOP1=-1/NO SHOP2=-1/NO ");
    EXPECT_EQ(Number("SELECT COUNT(*) FROM " + q("BatchTask") + " WHERE " + q("CreateDateTime") + " IS NOT NULL", {}),
              1);
}

// On First Time and Template tasks are born finished and never get
// account rows, even with accounts listed.
TEST_P(BatchStoreTest, TasksWithoutAccountsAreBornFinished) {
    BatchStore store(*connection);
    for (int type : {BatchTaskType::OnFirstTime, BatchTaskType::Template}) {
        const long task = store.SaveTask(Draft(type));
        ASSERT_GT(task, 0);
        EXPECT_EQ(TaskColumn(task, "Status"), 1);
        EXPECT_EQ(Accounts(task), "");
    }
    const long pending = store.SaveTask(Draft(BatchTaskType::Pending, {"A"}));
    EXPECT_EQ(TaskColumn(pending, "Status"), -1);
    EXPECT_EQ(Accounts(pending), "A=-1/NO ");
}

// A save is all or nothing: when an account row cannot be written, the
// task and its lines are not stored either.
TEST_P(BatchStoreTest, AFailedSaveStoresNothing) {
    BatchStore store(*connection);
    Run("ALTER TABLE " + q("BatchAccount") + " RENAME TO " + q("Elsewhere"), {});
    EXPECT_EQ(store.SaveTask(Draft(BatchTaskType::Immediate)), -1);
    EXPECT_EQ(Rows("BatchTask"), 0);
    EXPECT_EQ(Rows("BatchTaskInformation"), 0);
    // A task without account rows does not need the table.
    EXPECT_GT(store.SaveTask(Draft(BatchTaskType::Template)), 0);
    EXPECT_EQ(Rows("BatchTaskInformation"), 2);
}

// Two instances saving at the same time each get the number of their own
// row, and each task holds its own lines and accounts.
TEST_P(BatchStoreTest, TwoConnectionsSavingAtOnceEachGetTheirOwnNumber) {
    constexpr int kPerInstance = 15;
    std::vector<long> numbers[2];
    auto save = [&](CSQLConnection& link, int instance) {
        BatchStore store(link);
        for (int i = 0; i < kPerInstance; ++i) {
            const std::string name = platform::format("I%d-%02d", instance, i);
            BatchTaskDraft draft;
            draft.description = name;
            draft.createdBy = "installer";
            draft.type = BatchTaskType::Immediate;
            draft.lines = {{"Zones", "Zone Name", "1", name}, {"Zones", "Zone Name", "2", name}};
            draft.accounts = {name};
            numbers[instance].push_back(store.SaveTask(draft));
        }
    };
    auto first = Connect();
    auto second = Connect();
    std::thread one(save, std::ref(*first), 0);
    std::thread two(save, std::ref(*second), 1);
    one.join();
    two.join();

    BatchStore store(*connection);
    std::set<long> seen;
    for (int instance = 0; instance < 2; ++instance)
        for (int i = 0; i < kPerInstance; ++i) {
            const long task = numbers[instance][i];
            const std::string name = platform::format("I%d-%02d", instance, i);
            ASSERT_GT(task, 0) << name;
            EXPECT_TRUE(seen.insert(task).second) << task;
            std::vector<CRecord> lines;
            ASSERT_TRUE(store.LoadTaskLines(task, lines));
            ASSERT_EQ(lines.size(), 2u) << name;
            EXPECT_EQ(lines[0].Data, name);
            EXPECT_EQ(Accounts(task), name + "=-1/NO ");
            CADOResultset rs;
            ASSERT_EQ(connection->OpenResultset(
                          "SELECT " + q("Description") + " FROM " + q("BatchTask") + " WHERE " + q("Task#") + " = ?",
                          {task}, &rs),
                      1);
            EXPECT_EQ(rs.GetField(0).GetValue().GetText(), name);
        }
    EXPECT_EQ(Rows("BatchTask"), 2 * kPerInstance);
}

// Delete marks the task and its waiting accounts deleted and keeps every
// row; ReCreate puts the failed accounts back to waiting with retries 0.
TEST_P(BatchStoreTest, DeletesAndReCreatesATask) {
    BatchStore store(*connection);
    const long task = store.SaveTask(Draft(BatchTaskType::Immediate, {"A", "B", "C", "D"}));
    ASSERT_GT(task, 0);
    Run("UPDATE " + q("BatchTask") + " SET " + q("Status") + " = 2, " + q("Retries") + " = 2 WHERE " + q("Task#") +
            " = ?",
        {task});
    Run("UPDATE " + q("BatchAccount") + " SET " + q("Status") + " = ?, " + q("Performer") + " = ? WHERE " +
            q("Account#") + " = ?",
        {1, "PC(1)", "A"});
    Run("UPDATE " + q("BatchAccount") + " SET " + q("Status") + " = ?, " + q("Performer") + " = ? WHERE " +
            q("Account#") + " = ?",
        {11, "PC(2)", "B"});
    Run("UPDATE " + q("BatchAccount") + " SET " + q("Status") + " = ?, " + q("Performer") + " = ? WHERE " +
            q("Account#") + " = ?",
        {0, "PC(2)", "C"});

    ASSERT_TRUE(store.ReCreateTask(task));
    EXPECT_EQ(Accounts(task), "A=1/PC(1) B=-1/NO C=0/PC(2) D=-1/NO ");
    EXPECT_EQ(TaskColumn(task, "Status"), -1);
    EXPECT_EQ(TaskColumn(task, "Retries"), 0);

    const long other = store.SaveTask(Draft(BatchTaskType::Pending, {"A"}));
    ASSERT_TRUE(store.DeleteTask(task));
    EXPECT_EQ(Accounts(task), "A=1/PC(1) B=100/NO C=0/PC(2) D=100/NO ");
    EXPECT_EQ(TaskColumn(task, "Status"), 100);
    std::vector<BatchTaskRow> tasks;
    ASSERT_TRUE(store.LoadTasks(tasks));
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0].task, other);
    std::vector<CRecord> lines;
    ASSERT_TRUE(store.LoadTaskLines(task, lines));
    EXPECT_EQ(lines.size(), 2u);  // deleting removes no row
}

// Delete and ReCreate are each all or nothing.
TEST_P(BatchStoreTest, AFailedDeleteOrReCreateChangesNothing) {
    BatchStore store(*connection);
    const long task = store.SaveTask(Draft(BatchTaskType::Immediate, {"A"}));
    Run("UPDATE " + q("BatchTask") + " SET " + q("Retries") + " = 3 WHERE " + q("Task#") + " = ?", {task});
    Run("UPDATE " + q("BatchAccount") + " SET " + q("Status") + " = 12", {});
    Run("ALTER TABLE " + q("BatchAccount") + " RENAME TO " + q("Elsewhere"), {});
    EXPECT_FALSE(store.DeleteTask(task));
    EXPECT_FALSE(store.ReCreateTask(task));
    EXPECT_EQ(TaskColumn(task, "Status"), -1);
    EXPECT_EQ(TaskColumn(task, "Retries"), 3);
}

INSTANTIATE_TEST_SUITE_P(Servers, BatchStoreTest, ::testing::Values(TestServer::SQLite, TestServer::PostgreSQL),
                         ServerName);

}  // namespace
