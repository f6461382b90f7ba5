/*
 * Checks the connection class at two levels. The plain tests need no database: they compare CREATE
 * TABLE text, date literals and edited connection strings letter by letter. The tests of the
 * Connect fixture run against SQLite and again against PostgreSQL, and each opens `connect`
 * itself, because SetUp only makes sure that the database is ready. Messages meant for the
 * operator land in test.presenter.shown, which is how the tests tell a reported failure from a
 * silent one. Tests that copy data or switch databases add a second SQLite database as the other
 * side.
 */
#include <gtest/gtest.h>

#include "model/service.h"
#include "sites/ado_connect.h"
#include "sites/ado_resultset.h"
#include "support/test_context.h"
#include "test_database.h"

namespace {

// Stands in for the column description a driver would give. The size stays -1 unless passed, and
// only the VARCHAR columns below pass one, since theirs is the only length written into the
// statement.
odbc::ColumnInfo Column(const char* name, int sql_type, long size = -1) {
    odbc::ColumnInfo info;
    info.name = name;
    info.sqlType = sql_type;
    info.size = size;
    return info;
}

// Type codes of the ODBC standard. 93 is the ODBC 3 timestamp code; ODBC 2 used 11.
constexpr int kSqlInteger = 4, kSqlVarChar = 12, kSqlBit = -7, kSqlTimestamp = 93;

// Two arguments shape the text. The name set picks the type words, so an integer is LONG with
// AccessNames and INTEGER with StandardNames. The dialect picks the quotes and the timestamp word:
// brackets and DATETIME for SQL Server, double quotes and TIMESTAMP for PostgreSQL. The
// comparisons are exact, so the blanks before and after each bracket count too.
TEST(CreateTableStatement, WritesTheColumnsTypesAndKeys) {
    CADOConnect connect;
    CADOTableDef t;
    t.SetName("T");
    t.SetTypeText("table");
    t.AddField(CADOField(Column("A", kSqlInteger)));
    t.AddField(CADOField(Column("B", kSqlVarChar, 50)));
    t.AddField(CADOField(Column("C", kSqlBit)));
    EXPECT_EQ(connect.CreateTableStatement(t, CADOConnect::AccessNames, odbc::Dialect::SqlServer),
              "CREATE TABLE [T] ( [A] LONG, [B] CHAR(50), [C] BIT ) ");

    CADOTableDef keyed;
    keyed.SetName("T");
    keyed.SetType(CADOTableDef::Table);
    keyed.AddField(CADOField(Column("ID", kSqlInteger)));
    keyed.AddField(CADOField(Column("N", kSqlVarChar, 10)));
    keyed.AddField(CADOField(Column("At", kSqlTimestamp)));
    // A key is described in two places that have to agree: the flag on each field says which
    // columns belong to it, SetPrimaryKey gives its name and column count. With a count of 1 the
    // constraint is written right behind its column.
    keyed.GetFieldForUpdate("ID")->SetKey(true);
    keyed.SetPrimaryKey("PK_T", 1);
    EXPECT_EQ(
        connect.CreateTableStatement(keyed, CADOConnect::StandardNames, odbc::Dialect::PostgreSQL),
        "CREATE TABLE \"T\" ( \"ID\" INTEGER CONSTRAINT \"PK_T\" PRIMARY KEY, \"N\" CHAR(10), \"At\" TIMESTAMP ) ");
    // With two key columns the constraint can no longer stand behind one of them, so it moves
    // after the last column and lists the flagged fields.
    keyed.GetFieldForUpdate("N")->SetKey(true);
    keyed.SetPrimaryKey("PK_T", 2);
    EXPECT_EQ(connect.CreateTableStatement(keyed, CADOConnect::StandardNames, odbc::Dialect::SqlServer),
              "CREATE TABLE [T] ( [ID] INTEGER, [N] CHAR(10), [At] DATETIME, CONSTRAINT [PK_T] PRIMARY KEY ( [ID] , "
              "[N]  )  ) ");
    keyed.SetPrimaryKey("", 2);  // SQLite names no keys: the key stays, unnamed
    // Only the key clause is searched for, so this check does not depend on the type words that go
    // with 0.
    EXPECT_NE(connect.CreateTableStatement(keyed, 0, odbc::Dialect::SQLite).find(", PRIMARY KEY ( \"ID\" , \"N\"  ) "),
              std::string::npos);

    // The type text is matched to a kind, and text that matches none becomes Other. A system table
    // yields an empty statement, so a caller must be ready to get nothing to run.
    CADOTableDef system;
    system.SetTypeText("SYSTEM TABLE");
    EXPECT_EQ(system.GetType(), CADOTableDef::SystemTable);
    EXPECT_EQ(connect.CreateTableStatement(system, 0, odbc::Dialect::SQLite), "");
    system.SetTypeText("whatever");
    EXPECT_EQ(system.GetType(), CADOTableDef::Other);
}

TEST(DateTimeLiteral, EscapesEveryDriverReads) {
    CADOConnect connect;
    // Every part below the year has one digit, so a missing leading zero would show in each of the
    // three literals.
    const odbc::DateTime t{2024, 3, 5, 7, 8, 9};
    EXPECT_EQ(connect.DateTimeLiteral(t, true, CADOConnect::kDateAndTime), "{ts'2024-03-05 07:08:09'}");
    EXPECT_EQ(connect.DateTimeLiteral(t, true, CADOConnect::kDateOnly), "{d'2024-03-05'}");
    EXPECT_EQ(connect.DateTimeLiteral(t, true, CADOConnect::kTimeOnly), "{t'07:08:09'}");
    // An empty string means that there is no literal. Both a false second argument and the kind 4
    // end that way here.
    EXPECT_EQ(connect.DateTimeLiteral(t, false, 0), "");
    EXPECT_EQ(connect.DateTimeLiteral(t, true, 4), "");
    EXPECT_EQ(CADOConnect::PadNumber(7, 2), "07");
    // The width is a minimum: 123 in a width of 2 is kept whole, not cut to 23.
    EXPECT_EQ(CADOConnect::PadNumber(123, 2), "123");
    EXPECT_EQ(CADOConnect::PadNumber(5, 0), "5");
}

TEST(ConnectionItems, ReadAndReplaceTheDatabase) {
    CADOConnect connect;
    // The braces keep the ";" inside the password from ending the item. In the rewritten string
    // the driver name loses its braces, as a blank needs none, while the password keeps them.
    connect.SetConnectionString("Driver={PostgreSQL Unicode};Server=db;Database=Central;PWD={Se;cret}");
    std::string value;
    // Item names match in any case, and the value comes back in capitals: "db" is read as "DB".
    // That suits comparing, not building a new string.
    ASSERT_TRUE(connect.GetConnectionItem("server", value));
    EXPECT_EQ(value, "DB");
    EXPECT_FALSE(connect.GetConnectionItem("Port", value));
    // The rest of the string keeps its letters: a password is case-sensitive.
    EXPECT_EQ(connect.ConnectionStringForDatabase(0, "Other"),
              "Driver=PostgreSQL Unicode;Server=db;Database=Other;PWD={Se;cret};");
    EXPECT_EQ(connect.ConnectionStringForDatabase(1, "Other"), "");
    // Names match in any case too. SQLite has no type of its own, so Unknown does not mean closed:
    // an open SQLite link reports it as well.
    EXPECT_EQ(CADOConnect::DBMSTypeFromName("microsoft sql server"), CADOConnect::SqlServer);
    EXPECT_EQ(CADOConnect::DBMSTypeFromName("SQLite"), CADOConnect::Unknown);
}

// Members are destroyed in reverse order, so `connect` goes first, while the database and the test
// context still exist. Keep it declared last.
class Connect : public ::testing::TestWithParam<TestServer> {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a database
    // that is not ready.
    void SetUp() override { ASSERT_TRUE(db.ready()) << db.error(); }
    // Asks `connect` for its dialect at the moment of the call, so use it only after Open.
    std::string q(const std::string& name) const { return odbc::quoteIdentifier(connect.GetDialect(), name); }

    TestContext test;
    TestDatabase db{GetParam()};
    CADOConnect connect;
};

TEST_P(Connect, OpensReportsAndCloses) {
    EXPECT_EQ(connect.Open("", false), 0);
    EXPECT_EQ(connect.Execute("DELETE FROM x", {}, false), 0);  // closed: nothing shown
    EXPECT_TRUE(test.presenter.shown.empty());

    ASSERT_EQ(connect.Open(db.connectionString(), false), 1);
    EXPECT_TRUE(connect.IsOpen());
    EXPECT_FALSE(connect.GetDatabaseName().empty());
    EXPECT_FALSE(connect.GetProvider().empty());
    ASSERT_EQ(connect.Execute("CREATE TABLE " + q("T") + " (" + q("A") + " INTEGER)"), 1);
    ASSERT_EQ(connect.Execute("INSERT INTO " + q("T") + " VALUES (?)", {1}), 1);
    EXPECT_EQ(connect.GetRecordsAffected(), 1);

    const std::string bad = "UPDATE " + q("Nowhere") + " SET " + q("A") + " = ?";
    // The last argument of Execute is the silent flag: false shows the errors, true holds them
    // back.
    EXPECT_EQ(connect.Execute(bad, {1}, false), 0);
    ASSERT_FALSE(test.presenter.shown.empty());
    const std::string& text = test.presenter.shown.back().text;
    EXPECT_NE(text.find("]::"), std::string::npos);
    EXPECT_NE(text.find("\n\nSQLState = "), std::string::npos);
    EXPECT_NE(text.find("\nNative Error = "), std::string::npos);
    EXPECT_NE(text.find("\nSQL Statement = " + bad), std::string::npos);  // markers, never the values
    EXPECT_EQ(test.presenter.shown.back().caption, "Keyvane Setwright");
    // One failure may give several messages, depending on the driver, so the number is taken from
    // this run and not assumed to be 1.
    const std::size_t shown = test.presenter.shown.size();
    EXPECT_EQ(connect.Execute(bad, {1}, true), 0);
    EXPECT_EQ(test.presenter.shown.size(), shown);
    // The silent failure still left its errors with the connection, and they can be shown
    // afterwards. Given no statement text, ReportErrors leaves out the "SQL Statement" line.
    EXPECT_EQ(connect.ReportErrors(""), static_cast<int>(shown));
    EXPECT_EQ(test.presenter.shown.back().text.find("SQL Statement"), std::string::npos);

    // Silent mode answers the message itself: an unattended run never waits on it.
    theService().EnableMessageBoxes(false);
    EXPECT_EQ(connect.Execute(bad, {1}, false), 0);
    // The first failure and the ReportErrors call each added `shown` messages. With 1 each the
    // list holds 2, and it must still hold 2 after this failure.
    EXPECT_EQ(test.presenter.shown.size(), shown * 2);
    // The switch belongs to theService(), not to `connect`, so it is put back by hand.
    theService().EnableMessageBoxes(true);

    EXPECT_EQ(connect.Close(false), 1);
    // Closing a closed connection counts as success.
    EXPECT_EQ(connect.Close(false), 1);
    EXPECT_FALSE(connect.IsOpen());
    EXPECT_EQ(connect.GetDBMSType(), CADOConnect::Unknown);
}

// The count is read from the driver only when asked: it must still be the
// last successful statement's, whatever was read on the link since and
// however often the same text ran before.
TEST_P(Connect, RecordsAffectedFollowTheLastStatementThatRan) {
    ASSERT_EQ(connect.Open(db.connectionString(), true), 1);
    ASSERT_EQ(connect.Execute("CREATE TABLE " + q("T") + " (" + q("A") + " INTEGER)"), 1);
    const std::string insert = "INSERT INTO " + q("T") + " VALUES (?)";
    // Leaves the rows 0, 1 and 2. The count that follows is 1, for the last insert alone, not 3
    // for the loop.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(connect.Execute(insert, {i}), 1);
    EXPECT_EQ(connect.GetRecordsAffected(), 1);
    const std::string update = "UPDATE " + q("T") + " SET " + q("A") + " = 7 WHERE " + q("A") + " < ?";
    // Changes 0 and 1, leaving 7, 7 and 2. The insert then adds 8, and the second run of this
    // update finds nothing below 2, so a count of 2 there would be a leftover of this run.
    ASSERT_EQ(connect.Execute(update, {2}), 1);
    ASSERT_EQ(connect.Execute(insert, {8}), 1);
    ASSERT_EQ(connect.Execute(update, {2}), 1);  // the same text again: nothing left to change
    EXPECT_EQ(connect.GetRecordsAffected(), 0);
    // All four rows, 7, 7, 2 and 8, are below 9, so the count to be kept is 4.
    ASSERT_EQ(connect.Execute(update, {9}), 1);
    // A query and a transaction in between leave the count as it was.
    CADOResultset rs(connect.GetConnectionObject());
    ASSERT_EQ(rs.Open("SELECT " + q("A") + " FROM " + q("T")), 1);
    rs.Close();
    ASSERT_TRUE(connect.BeginTrans());
    ASSERT_TRUE(connect.CommitTrans());
    EXPECT_EQ(connect.GetRecordsAffected(), 4);
    // Asking again gives the same answer: reading the count does not use it up.
    EXPECT_EQ(connect.GetRecordsAffected(), 4);
    // The count outlives the link it was made on.
    ASSERT_EQ(connect.Execute("DELETE FROM " + q("T") + " WHERE " + q("A") + " = ?", {100}), 1);
    connect.Close(false);
    // Every row holds 7 by now, so the delete matched none. A 4 here would still be the count of
    // the update before it.
    EXPECT_EQ(connect.GetRecordsAffected(), 0);
}

TEST_P(Connect, ReadsTheTableListWithColumnsAndKeysAtOpen) {
    {
        // The tables are made on a link of their own, which is gone before `connect` opens. The
        // table list is read at Open, so they must exist by then.
        odbc::Connection setup;
        ASSERT_TRUE(setup.open(db.connectionString()));
        auto qs = [&](const char* n) { return odbc::quoteIdentifier(setup.dialect(), n); };
        ASSERT_TRUE(setup.execute("CREATE TABLE " + qs("Keyed") + " (" + qs("Id") + " INTEGER NOT NULL, " + qs("N") +
                                  " VARCHAR(10) NOT NULL, " + qs("X") + " INTEGER, CONSTRAINT " + qs("PK_Keyed") +
                                  " PRIMARY KEY (" + qs("Id") + ", " + qs("N") + "))"));
        ASSERT_TRUE(setup.execute("CREATE TABLE " + qs("Loose") + " (" + qs("A") + " INTEGER)"));
    }
    ASSERT_EQ(connect.Open(db.connectionString(), false), 1);
    ASSERT_EQ(connect.GetTableDefs().GetCount(), 2);
    // Tables and fields are found in any case: "KEYED" finds "Keyed", and "id" finds "Id".
    const CADOTableDef* keyed = connect.GetTableDef("KEYED");
    ASSERT_NE(keyed, nullptr);
    EXPECT_EQ(keyed->GetType(), CADOTableDef::Table);
    EXPECT_EQ(keyed->GetPrimaryKeyColumnCount(), 2);
    EXPECT_TRUE(keyed->GetField("id")->IsKey());
    EXPECT_TRUE(keyed->GetField("N")->IsKey());
    EXPECT_FALSE(keyed->GetField("X")->IsKey());
    if (GetParam() == TestServer::PostgreSQL) {
        EXPECT_EQ(keyed->GetPrimaryKeyName(), "PK_Keyed");
    }
    // Key flags and key count must come along when a definition is copied.
    CADOTableDef copy = *keyed;
    EXPECT_EQ(copy.GetPrimaryKeyColumnCount(), 2);
    EXPECT_TRUE(copy.GetField(1)->IsKey());
    const CADOTableDef* loose = connect.GetTableDef("Loose");
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->GetPrimaryKeyColumnCount(), 0);
    EXPECT_EQ(loose->GetPrimaryKeyName(), "");
    EXPECT_EQ(connect.GetTableDef(""), nullptr);
    EXPECT_EQ(connect.GetTableDef(-1), nullptr);
    // Two tables have the indexes 0 and 1, so 2 is the first one past the end. It gives null, as
    // do -1 and an empty name.
    EXPECT_EQ(connect.GetTableDef(2), nullptr);

    // The list copied into another database makes the same tables there.
    TestDatabase other(TestServer::SQLite);
    CADOConnect target;
    ASSERT_EQ(target.Open(other.connectionString(), false), 1);
    EXPECT_TRUE(connect.CreateTablesIn(target, CADOConnect::StandardNames));
    // gtest evaluates the streamed text only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(test.presenter.shown.empty()) << test.presenter.shown.front().text;
    ASSERT_EQ(target.Close(false), 1);
    // Opening again makes the target read its table list from the database, which shows that the
    // tables and the two-column key really are stored there.
    ASSERT_EQ(target.Open(other.connectionString(), false), 1);
    ASSERT_NE(target.GetTableDef("Keyed"), nullptr);
    EXPECT_EQ(target.GetTableDef("Keyed")->GetPrimaryKeyColumnCount(), 2);
}

// Opening another database without closing first keeps nothing of the
// first one: not its tables, not its name.
TEST_P(Connect, ReopeningElsewhereForgetsTheFirstDatabase) {
    ASSERT_EQ(connect.Open(db.connectionString(), false), 1);
    ASSERT_EQ(connect.Execute("CREATE TABLE " + q("OnlyHere") + " (" + q("A") + " INTEGER)"), 1);
    // Open without a string uses the previous one again. It is needed here to bring the new table
    // into the list; otherwise its absence after the switch would prove nothing.
    ASSERT_EQ(connect.Open(false), 1);
    ASSERT_NE(connect.GetTableDef("OnlyHere"), nullptr);

    TestDatabase other(TestServer::SQLite);
    ASSERT_EQ(connect.Open(other.connectionString(), false), 1);
    EXPECT_EQ(connect.GetTableDefs().GetCount(), 0);
    EXPECT_EQ(connect.GetTableDef("OnlyHere"), nullptr);
    EXPECT_EQ(connect.GetDatabaseName(), "test.db");
    EXPECT_EQ(connect.GetDBMSType(), CADOConnect::Unknown);
    EXPECT_FALSE(connect.IsInTransaction());
}

TEST_P(Connect, CopiesATableInOneTransaction) {
    ASSERT_EQ(connect.Open(db.connectionString(), false), 1);
    ASSERT_EQ(connect.Execute("CREATE TABLE " + q("Src") + " (" + q("Name") + " VARCHAR(20), " + q("N") + " INTEGER, " +
                              q("At") + " TIMESTAMP)"),
              1);
    const odbc::DateTime at{2023, 12, 31, 23, 59, 58};
    // The apostrophe would end a quoted literal early, so this row arrives intact only if the copy
    // handles text values properly. The second row does the same for nulls.
    ASSERT_EQ(connect.Execute("INSERT INTO " + q("Src") + " VALUES (?, ?, ?)", {"it's", 1, at}), 1);
    ASSERT_EQ(
        connect.Execute("INSERT INTO " + q("Src") + " VALUES (?, ?, ?)", {odbc::Value::null(), 2, odbc::Value::null()}),
        1);

    TestDatabase other(TestServer::SQLite);
    CADOConnect target;
    EXPECT_FALSE(connect.CopyTableTo("Src", target));  // a closed target: nothing done
    ASSERT_EQ(target.Open(other.connectionString(), false), 1);
    ASSERT_EQ(target.Execute("CREATE TABLE \"Dst\" (\"Name\" VARCHAR(20), \"N\" INTEGER NOT NULL, \"At\" TIMESTAMP)"),
              1);
    EXPECT_TRUE(connect.CopyTableTo("Src", target, {}, "Dst"));
    // With no query the whole table is copied, 2 rows; this query adds the row with N = 1 once
    // more. That makes 3 rows, and the null name and date read back as empty text.
    EXPECT_TRUE(connect.CopyTableTo("Src", target, "SELECT * FROM " + q("Src") + " WHERE " + q("N") + " = 1", "Dst"));
    CADOResultset rs(target.GetConnectionObject());
    ASSERT_EQ(rs.Open("SELECT \"Name\", \"N\", \"At\" FROM \"Dst\" ORDER BY \"N\", \"Name\""), 1);
    std::vector<std::string> rows;
    for (; !rs.IsEOF(); rs.MoveNext())
        rows.push_back(rs.GetField("Name").GetValue().GetText() + "|" + rs.GetField("N").GetValue().GetText() + "|" +
                       rs.GetField("At").GetValue().GetText());
    EXPECT_EQ(rows, (std::vector<std::string>{"it's|1|2023-12-31 23:59:58", "it's|1|2023-12-31 23:59:58", "|2|"}));
    rs.Close();

    // A row the target refuses leaves the target as it was.
    ASSERT_EQ(connect.Execute("INSERT INTO " + q("Src") + " VALUES (?, ?, ?)", {"bad", odbc::Value::null(), at}), 1);
    // The new row has a null N, which "Dst" forbids. Rows before it may already have been written
    // when it is refused, so the count of 3 holds only if the whole copy is rolled back.
    EXPECT_FALSE(connect.CopyTableTo("Src", target, {}, "Dst"));
    EXPECT_FALSE(test.presenter.shown.empty());
    ASSERT_EQ(rs.Open("SELECT COUNT(*) AS \"C\" FROM \"Dst\""), 1);
    EXPECT_EQ(rs.GetField("C").GetValue().GetInt(), 3);
}

TEST_P(Connect, TransactionsThroughTheConnectionClass) {
    ASSERT_EQ(connect.Open(db.connectionString(), false), 1);
    ASSERT_EQ(connect.Execute("CREATE TABLE " + q("T") + " (" + q("A") + " INTEGER)"), 1);
    ASSERT_TRUE(connect.BeginTrans());
    ASSERT_EQ(connect.Execute("INSERT INTO " + q("T") + " VALUES (?)", {1}), 1);
    connect.RollbackTrans();
    EXPECT_FALSE(connect.IsInTransaction());
    ASSERT_TRUE(connect.BeginTrans());
    ASSERT_EQ(connect.Execute("INSERT INTO " + q("T") + " VALUES (?)", {2}), 1);
    connect.CommitTrans();
    CADOResultset rs(connect.GetConnectionObject());
    ASSERT_EQ(rs.Open("SELECT " + q("A") + " FROM " + q("T")), 1);
    ASSERT_FALSE(rs.IsEOF());
    // Row 1 was rolled back and row 2 committed, so 2 comes first and the end follows at once.
    EXPECT_EQ(rs.GetField("A").GetValue().GetInt(), 2);
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF());
}

// The server refuses the commit (a deferred key check fails): the commit
// says so, nothing of the transaction stays, and the link goes on as
// before, committing each statement by itself.
TEST_P(Connect, AFailedCommitIsReportedAndLeavesNothing) {
    ASSERT_EQ(connect.Open(db.connectionString(), false), 1);
    if (GetParam() == TestServer::SQLite) {
        // SQLite checks foreign keys only when told to, separately for each connection, and
        // ignores this setting inside a transaction. It therefore has to come before BeginTrans.
        ASSERT_EQ(connect.Execute("PRAGMA foreign_keys = ON"), 1);
    }
    ASSERT_EQ(connect.Execute("CREATE TABLE " + q("P") + " (" + q("Id") + " INTEGER PRIMARY KEY)"), 1);
    ASSERT_EQ(connect.Execute("CREATE TABLE " + q("C") + " (" + q("P") + " INTEGER REFERENCES " + q("P") + " (" +
                              q("Id") + ") DEFERRABLE INITIALLY DEFERRED)"),
              1);
    ASSERT_TRUE(connect.BeginTrans());
    ASSERT_EQ(connect.Execute("INSERT INTO " + q("C") + " VALUES (?)", {5}), 1);  // checked at the commit
    // After a refused commit SQLite leaves the transaction open, while PostgreSQL has already
    // rolled it back. Callers must see the same on both: false, and no transaction left.
    EXPECT_FALSE(connect.CommitTrans());
    EXPECT_FALSE(connect.IsInTransaction());
    // The reason for the refusal must still be there after the transaction has been ended.
    EXPECT_GE(connect.ReportErrors({}), 1);

    ASSERT_EQ(connect.Execute("INSERT INTO " + q("P") + " VALUES (?)", {1}), 1);
    CADOResultset rs(connect.GetConnectionObject());
    ASSERT_EQ(rs.Open("SELECT (SELECT COUNT(*) FROM " + q("C") + ") AS " + q("C") + ", (SELECT COUNT(*) FROM " +
                      q("P") + ") AS " + q("P")),
              1);
    EXPECT_EQ(rs.GetField("C").GetValue().GetInt(), 0);
    // A link also sees its own uncommitted rows, so this 1 does not yet prove a commit. The second
    // link below does.
    EXPECT_EQ(rs.GetField("P").GetValue().GetInt(), 1);
    rs.Close();
    // A second link sees the row the first committed by itself.
    CADOConnect other;
    ASSERT_EQ(other.Open(db.connectionString(), false), 1);
    CADOResultset seen(other.GetConnectionObject());
    ASSERT_EQ(seen.Open("SELECT COUNT(*) AS " + q("N") + " FROM " + q("P")), 1);
    EXPECT_EQ(seen.GetField("N").GetValue().GetInt(), 1);
}

// The lambda puts the server's name into the test name in place of gtest's index.
INSTANTIATE_TEST_SUITE_P(Servers, Connect, ::testing::Values(TestServer::SQLite, TestServer::PostgreSQL),
                         [](const auto& info) { return TestServerName(info.param); });

}  // namespace
