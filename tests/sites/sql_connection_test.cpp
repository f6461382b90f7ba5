#include <gtest/gtest.h>

#include <filesystem>

#include "model/service.h"
#include "model/tarv_app.h"
#include "platform/debug_output.h"
#include "platform/odbc/connection_string.h"
#include "platform/settings_store.h"
#include "sites/ado_resultset.h"
#include "sites/connection_choice.h"
#include "sites/connection_prompt.h"
#include "sites/sql_connection.h"
#include "support/test_context.h"
#include "test_database.h"

namespace {

class ScriptedPrompt : public CConnectionPrompt {
public:
    std::optional<std::string> answer;
    std::optional<std::string> PromptNew() override { return answer; }
    std::optional<std::string> PromptEdit(const std::string&) override { return answer; }
};

TEST(SQLConnection, WithoutADatabaseEverythingIsQuietlyEmpty) {
    TestContext test;
    CSQLConnection connection;
    EXPECT_EQ(connection.IsConnected(), 0);
    EXPECT_EQ(connection.Execute("DELETE FROM \"PanelSite\""), 0);
    CADOResultset rs;
    EXPECT_EQ(connection.OpenResultset("SELECT 1", &rs), 0);
    EXPECT_EQ(connection.OpenResultset("SELECT 1", nullptr), 0);
    EXPECT_EQ(connection.GetServerDateTime(), "");
    EXPECT_EQ(connection.Reconnect(), 0);
    EXPECT_TRUE(test.presenter.shown.empty());
}

TEST(SQLConnection, AStoredPasswordIsProtectedAndAPlainStringStillReads) {
    TestContext test;
    const std::string with_password = "Driver={PostgreSQL Unicode};Server=h;UID=u;PWD=Secret-1;";
    ASSERT_TRUE(CSQLConnection::StoreConnectionString(with_password));
    EXPECT_EQ(theService().GetSetting("Advance", "DB Settings", "").find("Secret-1"), std::string::npos);
    EXPECT_EQ(CSQLConnection::ReadStoredConnectionString(), with_password);
    const std::string plain = "Driver=SQLite3;Database=/tmp/x.db;";
    ASSERT_TRUE(CSQLConnection::StoreConnectionString(plain));
    EXPECT_EQ(theService().GetSetting("Advance", "DB Settings", ""), plain);
    EXPECT_EQ(CSQLConnection::ReadStoredConnectionString(), plain);
}

// A profile written before passwords were protected holds the string as
// plain text: it is still read and used.
TEST(SQLConnection, AnOlderPlainStringWithAPasswordStillOpens) {
    TestContext test;
    TestDatabase db(TestServer::PostgreSQL);
    ASSERT_TRUE(db.ready()) << db.error();
    ASSERT_TRUE(odbc::ConnectionString::parse(db.connectionString()).hasPassword());
    ASSERT_TRUE(theService().WriteSetting("Advance", "DB Settings", db.connectionString()));
    EXPECT_EQ(CSQLConnection::ReadStoredConnectionString(), db.connectionString());
    CSQLConnection connection;
    EXPECT_EQ(connection.IsConnected(), 1);
    EXPECT_EQ(connection.GetServerDateTime().size(), 19u);
}

// A refused login is reported, but the password never shows: not in a
// message, not in the diagnostics.
TEST(SQLConnection, AFailedOpenShowsNoPassword) {
    TestContext test;
    std::string debug;
    // Put back on every way out: a failed assertion leaves early, and the
    // sink must not outlive the text it writes into.
    const platform::ScopedDebugSink sink([&debug](std::string_view text) { debug += std::string(text); });
    const std::string secret = "Wr0ng-Pa55-word";
    std::vector<std::string> strings = {"Driver=SQLite3;Database=" + (test.folder / "no/such/folder/x.db").string() +
                                        ";PWD=" + secret + ";"};
    TestDatabase db(TestServer::PostgreSQL);
    ASSERT_TRUE(db.ready()) << db.error();
    auto wrong = odbc::ConnectionString::parse(db.connectionString());
    wrong.set("PWD", secret);
    strings.push_back(wrong.text());
    wrong.remove("PWD");
    wrong.set("Password", secret);
    strings.push_back(wrong.text());
    for (const auto& text : strings) {
        ASSERT_TRUE(CSQLConnection::StoreConnectionString(text));
        CSQLConnection connection;
        EXPECT_EQ(connection.IsConnected(), 0) << CConnectionChoice::MaskPassword(text);
        EXPECT_EQ(connection.Execute("SELECT 1"), 0);
        EXPECT_EQ(connection.Connect(text), 0);
        EXPECT_NE(CConnectionChoice::TestConnection(text), "");
        EXPECT_EQ(CConnectionChoice::TestConnection(text).find(secret), std::string::npos);
    }
    EXPECT_GE(test.presenter.shown.size(), strings.size());
    for (const auto& shown : test.presenter.shown) EXPECT_EQ(shown.text.find(secret), std::string::npos) << shown.text;
    EXPECT_FALSE(debug.empty());
    EXPECT_EQ(debug.find(secret), std::string::npos) << debug;
}

TEST(SQLConnection, ChoosingANewDatabase) {
    TestContext test;
    ScriptedPrompt prompt;
    std::string chosen = "unchanged";
    EXPECT_EQ(CSQLConnection::SelectNewDatabase(prompt, &chosen, true), 0);
    EXPECT_EQ(chosen, "unchanged");
    EXPECT_EQ(theService().GetSetting("Advance", "DB Settings", "none"), "none");
    prompt.answer = "Driver=SQLite3;Database=" + (test.folder / "sites.db").string() + ";Timeout=5000;";
    EXPECT_EQ(CSQLConnection::SelectNewDatabase(prompt, &chosen, false), 1);
    EXPECT_EQ(chosen, *prompt.answer);
    EXPECT_EQ(theService().GetSetting("Advance", "DB Settings", "none"), "none");
    EXPECT_EQ(CSQLConnection::SelectNewDatabase(prompt, nullptr, true), 1);
    CSQLConnection connection;  // opens the stored choice at once
    EXPECT_EQ(connection.IsConnected(), 1);
    EXPECT_EQ(connection.GetServerDateTime().size(), 19u);
}

// The profile cannot be written (its lock is a folder): choosing a database
// there is reported and not taken for done.
TEST(SQLConnection, AChoiceThatCannotBeStoredIsReportedAndNotTakenForDone) {
    TestContext test;
    std::filesystem::path lock = test.context().app().GetProfile()->path();
    lock += ".lock";
    std::filesystem::create_directories(lock);
    ScriptedPrompt prompt;
    prompt.answer = "Driver=SQLite3;Database=" + (test.folder / "sites.db").string() + ";Timeout=5000;";
    std::string chosen = "unchanged";
    EXPECT_EQ(CSQLConnection::SelectNewDatabase(prompt, &chosen, true), 0);
    EXPECT_EQ(chosen, "unchanged");
    EXPECT_EQ(CSQLConnection::ReadStoredConnectionString(), "");
    ASSERT_EQ(test.presenter.shown.size(), 1u);
    EXPECT_NE(test.presenter.shown.front().text.find("could not be saved"), std::string::npos);
    // Not asked to store, the choice is handed over as before.
    EXPECT_EQ(CSQLConnection::SelectNewDatabase(prompt, &chosen, false), 1);
    EXPECT_EQ(chosen, *prompt.answer);
}

class SQLConnectionOn : public ::testing::TestWithParam<TestServer> {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.ready()) << db.error();
        ASSERT_TRUE(CSQLConnection::StoreConnectionString(db.connectionString()));
    }
    TestContext test;
    TestDatabase db{GetParam()};
};

TEST_P(SQLConnectionOn, ConnectKeepsAnOpenLinkAndAFailedChoiceLeavesItClosed) {
    CSQLConnection connection;
    ASSERT_EQ(connection.IsConnected(), 1);
    auto link = connection.GetConnection()->GetConnectionObject();
    EXPECT_EQ(connection.Connect(db.connectionString()), 1);
    EXPECT_EQ(connection.GetConnection()->GetConnectionObject(), link);  // not reopened
    EXPECT_EQ(connection.Connect(""), 0);
    EXPECT_EQ(connection.IsConnected(), 1);
    EXPECT_EQ(connection.Connect("Driver={No Such Driver};"), 0);
    EXPECT_EQ(connection.IsConnected(), 0);
    EXPECT_FALSE(test.presenter.shown.empty());
    EXPECT_EQ(connection.Reconnect(), 1);  // back to the stored choice
    EXPECT_EQ(connection.Disconnect(), 1);
    EXPECT_EQ(connection.IsConnected(), 0);
}

TEST_P(SQLConnectionOn, AWrongStatementCostsAReconnectAndIsReportedOnce) {
    CSQLConnection connection;
    ASSERT_EQ(connection.IsConnected(), 1);
    auto before = connection.GetConnection()->GetConnectionObject();
    EXPECT_EQ(connection.Execute("UPDATE " + connection.Quote("Nowhere") + " SET a = ?", {1}), 0);
    EXPECT_FALSE(test.presenter.shown.empty());
    for (const auto& shown : test.presenter.shown)
        EXPECT_NE(shown.text.find("SQL Statement = UPDATE"), std::string::npos);
    const std::size_t after_execute = test.presenter.shown.size();
    EXPECT_EQ(connection.IsConnected(), 1);
    EXPECT_NE(connection.GetConnection()->GetConnectionObject(), before);
    // A query that fails reports its second try.
    CADOResultset rs;
    EXPECT_EQ(connection.OpenResultset("SELECT * FROM " + connection.Quote("Nowhere"), &rs), 0);
    EXPECT_EQ(test.presenter.shown.size(), after_execute + 1);
    EXPECT_EQ(connection.IsConnected(), 1);
}

// A conditional update tells by its row count whether its condition held,
// also inside a transaction; a failed statement counts -1.
TEST_P(SQLConnectionOn, AnUpdateTellsHowManyRowsItChanged) {
    CSQLConnection connection;
    ASSERT_EQ(connection.IsConnected(), 1);
    const std::string table = connection.Quote("Counted");
    ASSERT_EQ(connection.Execute("CREATE TABLE " + table + " (k INTEGER, v INTEGER)"), 1);
    for (int k : {1, 2, 3}) ASSERT_EQ(connection.Execute("INSERT INTO " + table + " VALUES (?, 0)", {k}), 1);
    long long rows = 99;
    EXPECT_EQ(connection.Execute("UPDATE " + table + " SET v = 1 WHERE k > ?", {1}, &rows), 1);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(connection.Execute("UPDATE " + table + " SET v = 2 WHERE k = ? AND v = 0", {2}, &rows), 1);
    EXPECT_EQ(rows, 0);
    ASSERT_TRUE(connection.GetConnection()->BeginTrans());
    EXPECT_EQ(connection.Execute("UPDATE " + table + " SET v = 2 WHERE k = ? AND v = 0", {1}, &rows), 1);
    EXPECT_EQ(rows, 1);
    EXPECT_TRUE(connection.GetConnection()->CommitTrans());
    EXPECT_EQ(connection.Execute("UPDATE " + connection.Quote("Nowhere") + " SET a = ?", {1}, &rows), 0);
    EXPECT_EQ(rows, -1);
}

// A statement that fails in the middle of a read costs a reconnect; the
// rows already asked for are all still there.
TEST_P(SQLConnectionOn, AReconnectDuringAReadCutsNoRows) {
    CSQLConnection connection;
    ASSERT_EQ(connection.IsConnected(), 1);
    const std::string table = connection.Quote("Five");
    ASSERT_EQ(connection.Execute("CREATE TABLE " + table + " (" + connection.Quote("N") + " INTEGER)"), 1);
    for (int n = 1; n <= 5; ++n) ASSERT_EQ(connection.Execute("INSERT INTO " + table + " VALUES (?)", {n}), 1);
    CADOResultset rs;
    ASSERT_EQ(connection.OpenResultset("SELECT " + connection.Quote("N") + " FROM " + table + " ORDER BY 1", &rs), 1);
    std::vector<long long> seen;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        seen.push_back(rs.GetField("N").GetValue().GetInt());
        if (seen.size() == 2) {
            auto before = connection.GetConnection()->GetConnectionObject();
            EXPECT_EQ(connection.Execute("UPDATE " + connection.Quote("Nowhere") + " SET a = ?", {1}), 0);
            ASSERT_NE(connection.GetConnection()->GetConnectionObject(), before);
        }
    }
    EXPECT_EQ(seen, (std::vector<long long>{1, 2, 3, 4, 5}));
}

// Inside a transaction a failed statement fails the transaction: nothing of
// it is committed, neither what ran before nor what comes after, and the
// failure is shown at once instead of after a reconnect.
TEST_P(SQLConnectionOn, AFailedStatementFailsItsWholeTransaction) {
    CSQLConnection connection;
    ASSERT_EQ(connection.IsConnected(), 1);
    const std::string table = connection.Quote("U");
    ASSERT_EQ(connection.Execute("CREATE TABLE " + table + " (" + connection.Quote("A") + " INTEGER PRIMARY KEY)"), 1);
    const std::string insert = "INSERT INTO " + table + " VALUES (?)";
    CADOConnect& link = *connection.GetConnection();
    const auto before = link.GetConnectionObject();

    ASSERT_TRUE(link.BeginTrans());
    EXPECT_EQ(connection.Execute(insert, {1}), 1);
    EXPECT_EQ(connection.Execute(insert, {1}), 0);  // the key is taken
    EXPECT_EQ(link.GetConnectionObject(), before);  // no reconnect
    EXPECT_FALSE(test.presenter.shown.empty());
    const std::size_t shown = test.presenter.shown.size();
    EXPECT_TRUE(link.IsTransactionFailed());
    EXPECT_EQ(connection.Execute(insert, {2}), 0);
    CADOResultset rs;
    EXPECT_EQ(connection.OpenResultset("SELECT * FROM " + table, &rs), 0);
    EXPECT_EQ(test.presenter.shown.size(), shown);  // refused without another message
    EXPECT_FALSE(link.CommitTrans());
    EXPECT_FALSE(link.IsInTransaction());

    ASSERT_EQ(connection.OpenResultset("SELECT COUNT(*) AS " + connection.Quote("N") + " FROM " + table, &rs), 1);
    EXPECT_EQ(rs.GetField("N").GetValue().GetInt(), 0);
    rs.Close();
    EXPECT_EQ(connection.Execute(insert, {3}), 1);  // after it, statements run again
}

// A stalled statement ends at the time-out, is shown once and is not tried
// again on a new link (the server would stall it as long again).
TEST_P(SQLConnectionOn, AStalledStatementIsShownOnceAndNotTriedAgain) {
    CSQLConnection connection;
    ASSERT_EQ(connection.IsConnected(), 1);
    connection.SetStatementTimeoutMs(300);
    ASSERT_EQ(connection.Reconnect(), 1);  // SQLite's lock wait follows at the next open
    const std::string table = connection.Quote("T");
    ASSERT_EQ(connection.Execute("CREATE TABLE " + table + " (" + connection.Quote("A") + " INTEGER)"), 1);
    ASSERT_EQ(connection.Execute("INSERT INTO " + table + " VALUES (1)"), 1);
    odbc::Connection holder;
    ASSERT_TRUE(holder.open(db.connectionString()));
    ASSERT_TRUE(holder.beginTransaction());
    ASSERT_TRUE(holder.execute("UPDATE " + table + " SET " + connection.Quote("A") + " = 2"));

    const auto before = connection.GetConnection()->GetConnectionObject();
    EXPECT_EQ(connection.Execute("UPDATE " + table + " SET " + connection.Quote("A") + " = 3"), 0);
    EXPECT_EQ(connection.GetConnection()->GetConnectionObject(), before);
    ASSERT_EQ(test.presenter.shown.size(), 1u);
    EXPECT_NE(test.presenter.shown.front().text.find("SQLState = HYT00"), std::string::npos)
        << test.presenter.shown.front().text;

    CADOResultset rs;
    EXPECT_EQ(connection.OpenResultset(EndlessQuery(GetParam()), &rs), 0);
    EXPECT_EQ(connection.GetConnection()->GetConnectionObject(), before);
    ASSERT_EQ(test.presenter.shown.size(), 2u);
    EXPECT_NE(test.presenter.shown.back().text.find("did not finish"), std::string::npos)
        << test.presenter.shown.back().text;

    ASSERT_TRUE(holder.rollback());
    EXPECT_EQ(connection.Execute("UPDATE " + table + " SET " + connection.Quote("A") + " = 4"), 1);
}

INSTANTIATE_TEST_SUITE_P(Servers, SQLConnectionOn, ::testing::Values(TestServer::SQLite, TestServer::PostgreSQL),
                         [](const auto& info) { return TestServerName(info.param); });

// The server ends the session of the connection's link.
void DropSession(CSQLConnection& connection, TestDatabase& db) {
    auto pid = connection.GetConnection()->GetConnectionObject()->queryValue("SELECT pg_backend_pid()");
    ASSERT_TRUE(pid);
    auto ended = db.admin().queryValue("SELECT pg_terminate_backend(?)", {pid->toInteger()});
    ASSERT_TRUE(ended);
    // Wait until the server has really let the session go.
    for (int i = 0; i < 200; ++i) {
        auto left = db.admin().queryValue("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?", {pid->toInteger()});
        if (left && left->toInteger() == 0) break;
    }
}

// The server ends the session between two statements: the next statement
// reconnects and runs again without bothering the operator.
TEST(SQLConnectionDropped, StatementsRunAgainOnTheRenewedLink) {
    TestContext test;
    TestDatabase db(TestServer::PostgreSQL);
    ASSERT_TRUE(db.ready()) << db.error();
    ASSERT_TRUE(CSQLConnection::StoreConnectionString(db.connectionString()));
    CSQLConnection connection;
    ASSERT_EQ(connection.IsConnected(), 1);
    ASSERT_EQ(connection.Execute("CREATE TABLE " + connection.Quote("T") + " (" + connection.Quote("A") + " INTEGER)"),
              1);
    auto dropSession = [&] { DropSession(connection, db); };

    auto link = connection.GetConnection()->GetConnectionObject();
    dropSession();
    EXPECT_EQ(connection.Execute("INSERT INTO " + connection.Quote("T") + " VALUES (?)", {7}), 1);
    EXPECT_TRUE(test.presenter.shown.empty()) << test.presenter.shown.front().text;
    EXPECT_NE(connection.GetConnection()->GetConnectionObject(), link);  // it did reconnect

    link = connection.GetConnection()->GetConnectionObject();
    dropSession();
    CADOResultset rs;
    ASSERT_EQ(connection.OpenResultset("SELECT " + connection.Quote("A") + " FROM " + connection.Quote("T"), &rs), 1);
    EXPECT_NE(connection.GetConnection()->GetConnectionObject(), link);
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.GetField("A").GetValue().GetInt(), 7);
    rs.Close();
    EXPECT_TRUE(test.presenter.shown.empty());
}

// The session ends inside a transaction: the statements of the transaction
// are not run again on a new link (the first would be lost and the later
// ones committed alone); the transaction fails, and only after it do
// statements reconnect.
TEST(SQLConnectionDropped, ALinkLostInsideATransactionFailsIt) {
    TestContext test;
    TestDatabase db(TestServer::PostgreSQL);
    ASSERT_TRUE(db.ready()) << db.error();
    ASSERT_TRUE(CSQLConnection::StoreConnectionString(db.connectionString()));
    CSQLConnection connection;
    ASSERT_EQ(connection.IsConnected(), 1);
    const std::string table = connection.Quote("T");
    ASSERT_EQ(connection.Execute("CREATE TABLE " + table + " (" + connection.Quote("A") + " INTEGER)"), 1);
    const std::string insert = "INSERT INTO " + table + " VALUES (?)";
    CADOConnect& link = *connection.GetConnection();

    ASSERT_TRUE(link.BeginTrans());
    ASSERT_EQ(connection.Execute(insert, {1}), 1);
    DropSession(connection, db);
    EXPECT_EQ(connection.Execute(insert, {2}), 0);
    EXPECT_FALSE(test.presenter.shown.empty());
    EXPECT_EQ(connection.Execute(insert, {3}), 0);
    EXPECT_FALSE(link.CommitTrans());

    EXPECT_EQ(connection.Execute(insert, {4}), 1);  // reconnects now
    CADOResultset rs;
    ASSERT_EQ(connection.OpenResultset("SELECT " + connection.Quote("A") + " FROM " + table, &rs), 1);
    std::vector<long long> rows;
    for (; !rs.IsEOF(); rs.MoveNext()) rows.push_back(rs.GetField("A").GetValue().GetInt());
    EXPECT_EQ(rows, std::vector<long long>{4});
}

}  // namespace
