/*
 * Runs queries through CADOResultset against SQLite and PostgreSQL and checks what its fields read
 * on a row, without a row and after Close. For each test the fixture opens a connection and
 * creates the table Sample; a test inserts its rows with bound values, opens a result set on the
 * same connection and reads through CADOField. Open, MoveFirst, MoveNext and Close answer 1 or 0
 * rather than throwing, so the tests compare numbers. The last test needs no database and covers
 * lookup, insertion and error texts of CCollection.
 */
#include <gtest/gtest.h>

#include "sites/ado_connect.h"
#include "sites/ado_resultset.h"
#include "sites/collection.h"
#include "support/test_context.h"
#include "test_database.h"

namespace {

class Resultsets : public ::testing::TestWithParam<TestServer> {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps googletest from running the test body, so no test works
        // on a missing database or table.
        ASSERT_TRUE(db.ready()) << db.error();
        ASSERT_EQ(connect.Open(db.connectionString(), false), 1);
        // Each name is quoted: WHEN is a reserved word in SQL, and PostgreSQL folds unquoted names
        // to lower case.
        const std::string create = "CREATE TABLE " + q("Sample") + " (" + q("Account") + " VARCHAR(20), " + q("N") +
                                   " INTEGER, " + q("Small") + " SMALLINT, " + q("Price") + " DECIMAL(10,2), " +
                                   q("When") + " TIMESTAMP, " + q("Note") + " VARCHAR(5))";
        ASSERT_EQ(connect.Execute(create), 1);
    }
    std::string q(const std::string& name) const { return odbc::quoteIdentifier(connect.GetDialect(), name); }
    // The row must hold six values in the order of the table's columns, one for each placeholder.
    int Insert(const std::vector<odbc::Value>& row) {
        return connect.Execute("INSERT INTO " + q("Sample") + " VALUES (?, ?, ?, ?, ?, ?)", row);
    }

    // Members are destroyed in reverse order, so the connection goes before the database it is
    // open on.
    TestContext test;
    TestDatabase db{GetParam()};
    CADOConnect connect;
};

TEST_P(Resultsets, AnEmptyResultStillDescribesItsColumns) {
    CADOResultset rs(connect.GetConnectionObject());
    ASSERT_EQ(rs.Open("SELECT * FROM " + q("Sample") + " WHERE " + q("N") + " = ?", {42}), 1);
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_EQ(rs.GetFields().GetCount(), 6);
    EXPECT_TRUE(rs.GetField("when").GetValue().IsMissing());  // no current row
    // With no row to leave, MoveNext answers 0, while a second Close still counts as a success.
    EXPECT_EQ(rs.MoveNext(), 0);
    EXPECT_EQ(rs.Close(), 1);
    EXPECT_EQ(rs.Close(), 1);
}

TEST_P(Resultsets, NullsReadAsTheNeutralValueOfTheirTypeAndADateStaysNull) {
    ASSERT_EQ(Insert({"A1", odbc::Value::null(), odbc::Value::null(), odbc::Value::null(), odbc::Value::null(),
                      odbc::Value::null()}),
              1);
    CADOResultset rs(connect.GetConnectionObject());
    ASSERT_EQ(rs.Open("Sample"), 1);  // a table name reads the whole table
    EXPECT_EQ(rs.GetCommandType(), CADOResultset::kCommandTable);
    ASSERT_FALSE(rs.IsEOF());
    // A null INTEGER reads as an Integer 0 through GetValue, so only IsNull on the field itself
    // tells it from a stored 0.
    CADOValue n = rs.GetField("N").GetValue();
    EXPECT_FALSE(n.IsMissing());
    EXPECT_EQ(n.Value().kind(), odbc::Value::Kind::Integer);
    EXPECT_EQ(n.GetInt(), 0);
    EXPECT_TRUE(rs.GetField("N").IsNull());
    EXPECT_FALSE(rs.GetField("Price").GetValue().IsMissing());
    EXPECT_EQ(rs.GetField("Price").GetValue().GetReal(), 0.0);
    EXPECT_TRUE(rs.GetField("When").GetValue().IsNull());  // never the clock's time
    EXPECT_EQ(rs.GetField("When").GetValue().GetText(), "");
    // A null SMALLINT differs from a null INTEGER: it reads as missing, not as 0.
    EXPECT_TRUE(rs.GetField("Small").GetValue().IsMissing());
    // Positions count from 0, so 5 is Note, the sixth column; its null reads as an empty Text.
    EXPECT_EQ(rs.GetField(5).GetValue().GetText(), "");
    EXPECT_EQ(rs.GetField(5).GetValue().Value().kind(), odbc::Value::Kind::Text);
}

TEST_P(Resultsets, ReadsForwardRewindsAndFindsColumnsIgnoringCase) {
    for (int i = 1; i <= 3; ++i)
        ASSERT_EQ(Insert({"ACC" + std::to_string(i), i, i, 1.5 * i, odbc::DateTime{2025, 1, i, 10, 0, 0}, "x"}), 1);
    CADOResultset rs(connect.GetConnectionObject());
    // The query gives seven columns: the table's six and Note again under the name ACCOUNT.
    // Position 6 is thus the last one, and 7 below lies just past it.
    ASSERT_EQ(
        rs.Open("SELECT *, " + q("Note") + " AS " + q("ACCOUNT") + " FROM " + q("Sample") + " ORDER BY " + q("N")), 1);
    std::vector<std::string> seen;
    const CADOField& account = rs.GetField("ACCOUNT");  // the first of the two in column order
    // One reference serves the whole loop, because GetValue reads the row the result set stands on
    // at the moment of the call.
    for (; !rs.IsEOF(); rs.MoveNext()) seen.push_back(account.GetValue().GetText());
    EXPECT_EQ(seen, (std::vector<std::string>{"ACC1", "ACC2", "ACC3"}));
    EXPECT_EQ(rs.MoveNext(), 0);
    ASSERT_EQ(rs.MoveFirst(), 1);
    EXPECT_EQ(account.GetValue().GetText(), "ACC1");
    EXPECT_EQ(rs.GetField("when").GetValue().GetText(), "2025-01-01 10:00:00");
    EXPECT_DOUBLE_EQ(rs.GetField("price").GetValue().GetReal(), 1.5);
    // A column the statement does not have reads as missing instead of failing.
    EXPECT_EQ(rs.FindField("NoSuch"), nullptr);
    EXPECT_TRUE(rs.GetField("NoSuch").GetValue().IsMissing());
    EXPECT_TRUE(rs.GetField(7).GetValue().IsMissing());
    rs.Close();
    EXPECT_TRUE(rs.IsEOF());  // a closed result set has no rows
}

// A field finds its column by name once per query: a copy kept while its
// result set runs another query with the columns in another order, or moved
// to the rows of another result set, reads its own column there.
TEST_P(Resultsets, AFieldFollowsItsColumnAcrossQueries) {
    ASSERT_EQ(Insert({"A1", 7, 1, 1.5, odbc::Value::null(), "x"}), 1);
    CADOResultset rs(connect.GetConnectionObject());
    ASSERT_EQ(rs.Open("SELECT " + q("Account") + ", " + q("N") + " FROM " + q("Sample")), 1);
    const CADOField account = rs.GetField("account");
    EXPECT_EQ(account.GetValue().GetText(), "A1");
    // Account moves from position 0 to 2 and N takes its place, so a field that kept its old
    // position would read 7 here instead of A1.
    ASSERT_EQ(rs.Open("SELECT " + q("N") + ", " + q("Note") + ", " + q("Account") + " FROM " + q("Sample")), 1);
    EXPECT_EQ(account.GetValue().GetText(), "A1");
    rs.Close();
    EXPECT_TRUE(account.GetValue().IsMissing());

    CADOResultset other(connect.GetConnectionObject());
    ASSERT_EQ(other.Open("SELECT " + q("Note") + ", " + q("Account") + " FROM " + q("Sample")), 1);
    CADOField moved = account;
    // The copy keeps its name when it changes record sets: Account is at position 1 there. SetName
    // then turns the same field to Note.
    moved.SetRecordset(other.GetRecordset());
    EXPECT_EQ(moved.GetValue().GetText(), "A1");
    moved.SetName("Note");
    EXPECT_EQ(moved.GetValue().GetText(), "x");
}

TEST_P(Resultsets, ARefusedStatementIsReportedOnceAndGivesNoFields) {
    CADOResultset rs(connect.GetConnectionObject());
    EXPECT_EQ(rs.Open("SELECT nothing FROM " + q("Missing")), 0);
    ASSERT_EQ(test.presenter.shown.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // text begins with the bracket.
    EXPECT_EQ(test.presenter.shown[0].text.rfind("[", 0), 0u);
    EXPECT_NE(test.presenter.shown[0].text.find("]::"), std::string::npos);
    EXPECT_EQ(rs.GetFields().GetCount(), 0);
    EXPECT_TRUE(rs.IsEOF());
    CADOResultset nowhere;
    EXPECT_EQ(nowhere.Open("SELECT 1"), 0);  // no connection
    // Still the one message from the refused query: opening without a connection fails silently.
    EXPECT_EQ(test.presenter.shown.size(), 1u);
}

// Runs each TEST_P above once per server, with the server's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Servers, Resultsets, ::testing::Values(TestServer::SQLite, TestServer::PostgreSQL),
                         [](const auto& info) { return TestServerName(info.param); });

struct Named {
    std::string name;
    const std::string& GetName() const { return name; }
};

TEST(Collection, FindsByPositionAndNameAndReportsMisses) {
    CCollection<Named> items;
    try {
        items.GetItem(0);
        // Reached only if GetItem did not throw; the same holds for the second FAIL.
        FAIL();
    } catch (const CItemNotFoundError& error) {
        EXPECT_EQ(error.GetMessage(), "Item '#<0>' not found");
    }
    // An index equal to the count appends, as 0 and 1 do here; 5 with two items would leave a gap
    // and is refused. Names differing only in case may both be stored, and a lookup then gives the
    // first.
    EXPECT_TRUE(items.SetItem(0, {"FilePath"}));
    EXPECT_TRUE(items.SetItem(1, {"FILEPATH"}));
    EXPECT_FALSE(items.SetItem(5, {"gap"}));
    EXPECT_EQ(items.Find("filepath"), items.At(0));
    EXPECT_EQ(items.GetItem("FILEPATH").name, "FilePath");
    try {
        items.GetItem(-1);
        FAIL();
    } catch (const CCollectionError& error) {
        EXPECT_EQ(error.GetMessage(), "Item '#<-1>' not found");
    }
    EXPECT_THROW(items.GetItem("Other"), CItemNotFoundError);
    EXPECT_EQ(CEmptyNameError().GetMessage(), "Item requested by empty name");
    items.RemoveAll();
    EXPECT_EQ(items.GetCount(), 0);
}

}  // namespace
