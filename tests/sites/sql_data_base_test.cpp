/*
 * Checks the batch bookkeeping queries against real databases. Tests insert task and account rows
 * through one connection, call the bookkeeping object, then read the rows back through that
 * connection. The bookkeeping object is never handed a connection: the fixture puts its own in the
 * application object, so that shared pointer must be set before a call and cleared before the
 * connection goes. A last test runs with no connection set up.
 */
#include <gtest/gtest.h>

#include "model/tarv_app.h"
#include "sites/ado_resultset.h"
#include "sites/sql_connection.h"
#include "sites/sql_data_base.h"
#include "support/test_context.h"
#include "test_database.h"

namespace {

class BatchBookkeeping : public ::testing::TestWithParam<TestServer> {
protected:
    // The connection string is stored before the connection is constructed, because the
    // constructor takes no arguments. Tables come first, so that the inserts find them. A failed
    // ASSERT ends the set-up, and the test body is then not run.
    void SetUp() override {
        ASSERT_TRUE(db.ready()) << db.error();
        std::string error;
        ASSERT_TRUE(db.createTables(&error)) << error;
        ASSERT_TRUE(CSQLConnection::StoreConnectionString(db.connectionString()));
        connection = std::make_unique<CSQLConnection>();
        ASSERT_EQ(connection->IsConnected(), 1);
        theApp().m_pSQLConnection = connection.get();
    }
    // Runs before the fixture's members are destroyed, so the application object never keeps a
    // pointer to a freed connection.
    void TearDown() override { theApp().m_pSQLConnection = nullptr; }

    std::string q(const std::string& name) const { return connection->Quote(name); }
    // Takes retries as a Value so that a test can store null. The checks are EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    long AddTask(int status, odbc::Value retries) {
        EXPECT_EQ(connection->Execute("INSERT INTO " + q("BatchTask") + " (" + q("Description") + ", " + q("Type") +
                                          ", " + q("Status") + ", " + q("Retries") + ") VALUES (?, ?, ?, ?)",
                                      {"Night run", 1, status, retries}),
                  1);
        // The new id is read on the inserting connection, before any other insert can replace it.
        CADOResultset rs;
        EXPECT_EQ(connection->OpenResultset(odbc::lastIdentityQuery(connection->GetDialect()), &rs), 1);
        return static_cast<long>(rs.GetField(0).GetValue().GetInt());
    }
    void AddAccount(long task, const char* account, int status, const char* performer = "NO") {
        ASSERT_EQ(connection->Execute("INSERT INTO " + q("BatchAccount") + " (" + q("Account#") + ", " + q("Task#") +
                                          ", " + q("Status") + ", " + q("Performer") + ") VALUES (?, ?, ?, ?)",
                                      {account, task, status, performer}),
                  1);
    }
    // Renders the task's accounts as one string in account order, each with a trailing space, so
    // one comparison covers statuses, performers and missing or extra rows. Account A with status
    // 1 and performer NO gives "A=1/NO ".
    std::string Accounts(long task) {
        CADOResultset rs;
        std::string out;
        EXPECT_EQ(connection->OpenResultset("SELECT " + q("Account#") + ", " + q("Status") + ", " + q("Performer") +
                                                " FROM " + q("BatchAccount") + " WHERE " + q("Task#") +
                                                " = ? ORDER BY " + q("Account#"),
                                            {task}, &rs),
                  1);
        for (; !rs.IsEOF(); rs.MoveNext())
            out += rs.GetField("Account#").GetValue().GetText() + "=" + rs.GetField("Status").GetValue().GetText() +
                   "/" + rs.GetField("Performer").GetValue().GetText() + " ";
        return out;
    }

    TestContext test;
    // Members are destroyed in reverse order, so the connection closes before the database is
    // removed.
    TestDatabase db{GetParam()};
    std::unique_ptr<CSQLConnection> connection;
    CSQLDataBase bookkeeping;
};

TEST_P(BatchBookkeeping, CountsAccountsByResult) {
    long task = AddTask(-1, 0);
    // The second task also has an account "A", which shows that counts are kept apart by task.
    long other = AddTask(-1, 0);
    for (auto [account, status] : std::vector<std::pair<const char*, int>>{{"A", 1}, {"B", 2}, {"C", 12}, {"D", 100}})
        AddAccount(task, account, status);
    AddAccount(other, "A", 0);
    // B (2) and C (12) count as failed; A (1) joins them as done, giving 3. D (100) falls in none
    // of the four counts.
    EXPECT_EQ(bookkeeping.CountAccounts(task, CSQLDataBase::Failed), 2);
    EXPECT_EQ(bookkeeping.CountAccounts(task, CSQLDataBase::Done), 3);
    EXPECT_EQ(bookkeeping.CountAccounts(task, CSQLDataBase::Succeeded), 1);
    EXPECT_EQ(bookkeeping.CountAccounts(task, CSQLDataBase::NotDone), 0);
    EXPECT_EQ(bookkeeping.CountAccounts(other, CSQLDataBase::NotDone), 1);
    // 7 is not a known kind of count, so the answer is -1 rather than 0, and nothing is shown to
    // the user.
    EXPECT_EQ(bookkeeping.CountAccounts(task, 7), -1);
    EXPECT_TRUE(test.presenter.shown.empty());
}

TEST_P(BatchBookkeeping, RetriesAndTypeReadAsNumbers) {
    long task = AddTask(-1, odbc::Value::null());
    EXPECT_EQ(bookkeeping.GetTaskRetries(task), 0);  // a null count is no retries yet
    EXPECT_EQ(bookkeeping.GetTaskType(task), 1);
    bookkeeping.SetTaskRetries(task, 3);
    EXPECT_EQ(bookkeeping.GetTaskRetries(task), 3);
    // No row has this id, as the test adds a single task. -1 keeps a missing task apart from one
    // with 0 retries.
    EXPECT_EQ(bookkeeping.GetTaskRetries(task + 1000), -1);
    EXPECT_EQ(bookkeeping.GetTaskType(task + 1000), -1);
    bookkeeping.SetTaskRetries(task + 1000, 5);  // no such task: nothing changes
    EXPECT_EQ(bookkeeping.GetTaskRetries(task), 3);
}

TEST_P(BatchBookkeeping, RequeuesOnlyFailedAccountsAndOnlyWhenThereAreSome) {
    long done = AddTask(1, 0);
    AddAccount(done, "A", 1, "PC(1)");
    bookkeeping.RequeueFailedAccounts(done);
    EXPECT_EQ(Accounts(done), "A=1/PC(1) ");
    CADOResultset rs;
    ASSERT_EQ(connection->OpenResultset(
                  "SELECT " + q("Status") + " FROM " + q("BatchTask") + " WHERE " + q("Task#") + " = ?", {done}, &rs),
              1);
    EXPECT_EQ(rs.GetField(0).GetValue().GetInt(), 1);  // the task keeps its status
    rs.Close();

    // Only C (12) and E (2) are requeued: their status becomes -1 and their performer NO. A (0), B
    // (1) and D (100) keep both values.
    long task = AddTask(2, 1);
    AddAccount(task, "A", 0, "PC(1)");
    AddAccount(task, "B", 1, "PC(1)");
    AddAccount(task, "C", 12, "PC(2)");
    AddAccount(task, "D", 100, "PC(2)");
    AddAccount(task, "E", 2, "PC(2)");
    bookkeeping.RequeueFailedAccounts(task);
    EXPECT_EQ(Accounts(task), "A=0/PC(1) B=1/PC(1) C=-1/NO D=100/PC(2) E=-1/NO ");
    ASSERT_EQ(connection->OpenResultset(
                  "SELECT " + q("Status") + " FROM " + q("BatchTask") + " WHERE " + q("Task#") + " = ?", {task}, &rs),
              1);
    // With accounts requeued, the task itself goes from 2 back to -1.
    EXPECT_EQ(rs.GetField(0).GetValue().GetInt(), -1);
}

TEST_P(BatchBookkeeping, FailsWhatIsUnfinishedAndLeavesFinishedRows) {
    // A (-1) and B (0) are unfinished and become 99. C (1) and D (12) already have a result and
    // keep it.
    long task = AddTask(0, 0);
    AddAccount(task, "A", -1);
    AddAccount(task, "B", 0);
    AddAccount(task, "C", 1);
    AddAccount(task, "D", 12);
    bookkeeping.FailUnfinishedAccounts(task);
    EXPECT_EQ(Accounts(task), "A=99/NO B=99/NO C=1/NO D=12/NO ");
    // The two rows at 99 count as failed along with D at 12.
    EXPECT_EQ(bookkeeping.CountAccounts(task, CSQLDataBase::Failed), 3);
    CADOResultset rs;
    ASSERT_EQ(connection->OpenResultset(
                  "SELECT " + q("Status") + " FROM " + q("BatchTask") + " WHERE " + q("Task#") + " = ?", {task}, &rs),
              1);
    EXPECT_EQ(rs.GetField(0).GetValue().GetInt(), 2);
    rs.Close();
    // A task already at 1 keeps that status, while the one above went from 0 to 2.
    long finished = AddTask(1, 0);
    bookkeeping.FailUnfinishedAccounts(finished);
    ASSERT_EQ(
        connection->OpenResultset("SELECT " + q("Status") + " FROM " + q("BatchTask") + " WHERE " + q("Task#") + " = ?",
                                  {finished}, &rs),
        1);
    EXPECT_EQ(rs.GetField(0).GetValue().GetInt(), 1);
}

// Each test runs once per server, with the server's name as its suffix. The PostgreSQL runs fail
// in SetUp when that server cannot be reached.
INSTANTIATE_TEST_SUITE_P(Servers, BatchBookkeeping, ::testing::Values(TestServer::SQLite, TestServer::PostgreSQL),
                         [](const auto& info) { return TestServerName(info.param); });

TEST(BatchBookkeepingOffline, WithoutADatabaseQueriesGiveMinusOne) {
    TestContext test;
    CSQLDataBase bookkeeping;
    EXPECT_EQ(bookkeeping.GetTaskRetries(1), -1);
    EXPECT_EQ(bookkeeping.CountAccounts(1, CSQLDataBase::Failed), -1);
    // These two return nothing, so the test can only check that they come back and show no
    // message.
    bookkeeping.RequeueFailedAccounts(1);
    bookkeeping.FailUnfinishedAccounts(1);
    EXPECT_TRUE(test.presenter.shown.empty());
}

}  // namespace
