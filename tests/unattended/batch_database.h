/*
 * Gives each parameterized test its own fixture with a database, the created batch tables and one
 * open connection that the application object also points to. SetUp goes from database to tables
 * to stored connection string to connection, and each step needs the one before it. The helpers
 * then write and read rows through that connection, quoting every identifier for the server in
 * use. TearDown takes the application's pointer back while the connection still exists.
 */
#pragma once
// A test's batch tables on SQLite or on the PostgreSQL server of the test
// run, with the application's connection open on them, more connections
// for other instances, and plain statements to seed and read rows.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/tarv_app.h"
#include "sites/ado_resultset.h"
#include "sites/sql_connection.h"
#include "support/test_context.h"
#include "test_database.h"
#include "unattended/change_record.h"

class BatchDatabase : public ::testing::TestWithParam<TestServer> {
protected:
    void SetUp() override {
        // A fatal failure here ends SetUp, and the test body is then skipped, though TearDown
        // still runs.
        ASSERT_TRUE(db.ready()) << db.error();
        std::string error;
        ASSERT_TRUE(db.createTables(&error)) << error;
        ASSERT_TRUE(CSQLConnection::StoreConnectionString(db.connectionString()));
        connection = Connect();
        ASSERT_EQ(connection->IsConnected(), 1);
        // The application only borrows this pointer; the fixture keeps ownership, so TearDown must
        // clear it before the members are destroyed.
        theApp().m_pSQLConnection = connection.get();
    }
    void TearDown() override { theApp().m_pSQLConnection = nullptr; }

    // One more link to the same database, as another instance has.
    std::unique_ptr<CSQLConnection> Connect() { return std::make_unique<CSQLConnection>(); }

    std::string q(const std::string& name) const { return connection->Quote(name); }
    void Run(const std::string& sql, const std::vector<odbc::Value>& params) {
        // The assertion leaves only Run, so a caller goes on after a refused statement with the
        // failure already recorded.
        ASSERT_EQ(connection->Execute(sql, params), 1) << sql;
    }
    long AddTask(int type, int status, const std::string& description = "Night run",
                 odbc::Value retries = odbc::Value::null()) {
        Run("INSERT INTO " + q("BatchTask") + " (" + q("Description") + ", " + q("CreateBy") + ", " + q("Type") + ", " +
                q("Status") + ", " + q("Retries") + ") VALUES (?, ?, ?, ?, ?)",
            {description, "operator", type, status, retries});
        // The new task number is read on the same connection straight after the insert, because
        // another insert in between would change the answer.
        return Number(odbc::lastIdentityQuery(connection->GetDialect()), {});
    }
    void AddAccount(long task, const std::string& account, int status = -1, const std::string& performer = "NO") {
        Run("INSERT INTO " + q("BatchAccount") + " (" + q("Account#") + ", " + q("Task#") + ", " + q("Status") + ", " +
                q("Performer") + ") VALUES (?, ?, ?, ?)",
            {account, task, status, performer});
    }
    void AddLine(long task, const CRecord& line) {
        Run("INSERT INTO " + q("BatchTaskInformation") + " (" + q("Task#") + ", " + q("TableName") + ", " + q("Field") +
                ", " + q("Record") + ", " + q("Data") + ") VALUES (?, ?, ?, ?, ?)",
            {task, line.TableName, line.Field, line.Record, line.Data});
    }
    long Number(const std::string& sql, const std::vector<odbc::Value>& params) {
        CADOResultset rs;
        EXPECT_EQ(connection->OpenResultset(sql, params, &rs), 1) << sql;
        // -999 stands for an empty result, so a missing row cannot be mistaken for the statuses -1
        // or 0.
        return rs.IsEOF() ? -999 : static_cast<long>(rs.GetField(0).GetValue().GetInt());
    }
    long TaskColumn(long task, const char* column) {
        return Number("SELECT " + q(column) + " FROM " + q("BatchTask") + " WHERE " + q("Task#") + " = ?", {task});
    }
    // "A=-1/NO B=1/PC(1) ", in account order.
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

    TestContext test;
    // Declared before the connection, so it is destroyed after it: the link closes while the
    // database object is still alive.
    TestDatabase db{GetParam()};
    std::unique_ptr<CSQLConnection> connection;
};

inline std::string ServerName(const ::testing::TestParamInfo<TestServer>& info) { return TestServerName(info.param); }
