#include <gtest/gtest.h>

#include <climits>

#include "platform/odbc/catalog.h"
#include "platform/odbc/connection.h"
#include "platform/odbc/dialect.h"
#include "test_database.h"

namespace {

class OdbcLayer : public ::testing::TestWithParam<TestServer> {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.ready()) << db.error();
        ASSERT_TRUE(link.open(db.connectionString())) << link.diagnostics().front().message;
    }
    std::string q(const std::string& name) const { return odbc::quoteIdentifier(link.dialect(), name); }

    TestDatabase db{GetParam()};
    odbc::Connection link;
};

TEST_P(OdbcLayer, ValuesTravelBoundAndComeBackVerbatim) {
    ASSERT_TRUE(link.execute("CREATE TABLE " + q("Things") + " (" + q("Name") + " VARCHAR(20000), " + q("N#") +
                             " BIGINT, " + q("R") + " DOUBLE PRECISION, " + q("At") + " TIMESTAMP)"));
    const std::string insert = "INSERT INTO " + q("Things") + " VALUES (?, ?, ?, ?)";
    const std::vector<std::string> texts = {"O'Brien",
                                            "'; DROP TABLE \"Things\"; --",
                                            "Robert'); DELETE FROM \"Things\" WHERE ('1'='1",
                                            "\"double\" and `back` quotes, ? and %_ marks",
                                            "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xe2\x82\xac \xc3\xa9",
                                            "",
                                            "line\nbreak\ttab\\backslash",
                                            std::string(12000, 'x')};
    const odbc::DateTime at{2024, 3, 5, 7, 8, 9};
    for (std::size_t i = 0; i < texts.size(); ++i)
        ASSERT_TRUE(link.execute(insert, {texts[i], static_cast<long long>(i) - 3, 0.25 * static_cast<double>(i), at}))
            << texts[i] << ": " << link.diagnostics().front().message;
    ASSERT_TRUE(link.execute(insert, {odbc::Value::null(), LLONG_MAX, -1.5e300, odbc::Value::null()}));

    auto rows = link.prepare("SELECT " + q("Name") + ", " + q("N#") + ", " + q("R") + ", " + q("At") + " FROM " +
                             q("Things") + " WHERE " + q("N#") + " < ? ORDER BY " + q("N#"));
    ASSERT_TRUE(rows);
    ASSERT_TRUE(rows->execute({100}));
    ASSERT_EQ(rows->columns().size(), 4u);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        ASSERT_TRUE(rows->fetch()) << i;
        EXPECT_EQ(rows->read(0).toText(), texts[i]);
        EXPECT_EQ(rows->read(1).toInteger(), static_cast<long long>(i) - 3);
        EXPECT_DOUBLE_EQ(rows->read(2).toReal(), 0.25 * static_cast<double>(i));
        EXPECT_EQ(rows->read(3).toDateTime(), at);
    }
    EXPECT_FALSE(rows->fetch());
    EXPECT_FALSE(rows->failed());

    auto last = link.queryValue("SELECT " + q("Name") + ", " + q("N#") + " FROM " + q("Things") + " WHERE " + q("N#") +
                                " = ?", {LLONG_MAX});
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->isNull());
    EXPECT_EQ(link.queryValue("SELECT COUNT(*) FROM " + q("Things"))->toInteger(), 9);

    // A date given as the text the server itself gave back is read as a date.
    ASSERT_TRUE(link.execute(insert, {"text date", 500, 0.0, "2024-03-05 07:08:09"}))
        << link.diagnostics().front().message;
    EXPECT_EQ(link.queryValue("SELECT " + q("At") + " FROM " + q("Things") + " WHERE " + q("N#") + " = ?", {500})
                  ->toDateTime(),
              at);
}

TEST_P(OdbcLayer, FailuresAreResultsWithTheDriversReasons) {
    EXPECT_FALSE(link.execute("SELECT FROM nowhere at all"));
    ASSERT_FALSE(link.diagnostics().empty());
    EXPECT_EQ(link.diagnostics().front().sqlState.size(), 5u);
    EXPECT_FALSE(link.diagnostics().front().description().empty());

    // A statement that outlives its connection fails instead of touching freed handles.
    auto statement = link.prepare("SELECT 1");
    ASSERT_TRUE(statement);
    ASSERT_TRUE(statement->execute());
    link.close();
    // Rows cut off by a closed link are a failure, never a quiet end.
    EXPECT_FALSE(statement->fetch());
    EXPECT_TRUE(statement->failed());
    ASSERT_FALSE(statement->diagnostics().empty());
    EXPECT_EQ(statement->diagnostics().front().sqlState, "08003");
    EXPECT_TRUE(statement->read(0).isNull());
    EXPECT_TRUE(statement->failed());
    EXPECT_FALSE(statement->execute());
    EXPECT_FALSE(link.execute("SELECT 1"));
    EXPECT_FALSE(link.queryValue("SELECT 1"));

    odbc::Connection nowhere;
    EXPECT_FALSE(nowhere.open("Driver={No Such Driver};Database=x;"));
    EXPECT_FALSE(nowhere.diagnostics().empty());
    EXPECT_FALSE(nowhere.isOpen());
}

TEST_P(OdbcLayer, TransactionsCommitOrDiscardTogether) {
    ASSERT_TRUE(link.execute("CREATE TABLE " + q("T") + " (" + q("A") + " INTEGER)"));
    ASSERT_TRUE(link.supportsTransactions());
    ASSERT_TRUE(link.beginTransaction());
    ASSERT_TRUE(link.execute("INSERT INTO " + q("T") + " VALUES (?)", {1}));
    ASSERT_TRUE(link.rollback());
    EXPECT_EQ(link.queryValue("SELECT COUNT(*) FROM " + q("T"))->toInteger(), 0);
    ASSERT_TRUE(link.beginTransaction());
    EXPECT_FALSE(link.beginTransaction());
    ASSERT_TRUE(link.execute("INSERT INTO " + q("T") + " VALUES (?)", {2}));
    ASSERT_TRUE(link.commit());
    EXPECT_FALSE(link.inTransaction());
    EXPECT_EQ(link.queryValue("SELECT COUNT(*) FROM " + q("T"))->toInteger(), 1);
}

TEST_P(OdbcLayer, CatalogListsTheSchemasTablesColumnsAndKeys) {
    ASSERT_TRUE(link.execute("CREATE TABLE " + q("Pair_Key") + " (" + q("Id") + " INTEGER NOT NULL, " + q("N") +
                             " VARCHAR(10) NOT NULL, " + q("Note") + " VARCHAR(30), CONSTRAINT " + q("PK_Pair") +
                             " PRIMARY KEY (" + q("Id") + ", " + q("N") + "))"));
    ASSERT_TRUE(link.execute("CREATE TABLE " + q("PairXKey") + " (" + q("Z") + " INTEGER)"));
    std::vector<odbc::TableInfo> tables;
    ASSERT_TRUE(odbc::listTables(link, tables));
    ASSERT_EQ(tables.size(), 2u);
    std::vector<odbc::ColumnInfo> columns;
    ASSERT_TRUE(odbc::listColumns(link, "Pair_Key", columns));  // "_" is not a wildcard here
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0].name, "Id");
    EXPECT_EQ(columns[1].name, "N");
    EXPECT_EQ(columns[1].size, 10);
    odbc::PrimaryKeyInfo key;
    ASSERT_TRUE(odbc::readPrimaryKey(link, "Pair_Key", key));
    EXPECT_EQ(key.columns, (std::vector<std::string>{"Id", "N"}));
}

TEST_P(OdbcLayer, DialectHelpersRunOnTheServer) {
    ASSERT_TRUE(link.execute("CREATE TABLE " + q("Tasks") + " (" + q("Task#") + " " +
                             (link.dialect() == odbc::Dialect::SQLite ? "INTEGER PRIMARY KEY AUTOINCREMENT"
                                                                      : "INTEGER GENERATED BY DEFAULT AS IDENTITY") +
                             ", " + q("Name") + " VARCHAR(10))"));
    long long previous = 0;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(link.execute("INSERT INTO " + q("Tasks") + " (" + q("Name") + ") VALUES (?)", {"t"}));
        auto id = link.queryValue(odbc::lastIdentityQuery(link.dialect()));
        ASSERT_TRUE(id);
        EXPECT_GT(id->toInteger(), previous);
        previous = id->toInteger();
    }
    auto highest = link.queryValue(
        odbc::selectFirstRows(link.dialect(), q("Task#") + " FROM " + q("Tasks") + " ORDER BY " + q("Task#") + " DESC", 1));
    ASSERT_TRUE(highest);
    EXPECT_EQ(highest->toInteger(), previous);
    auto now = link.queryValue("SELECT " + odbc::serverNowExpression(link.dialect()));
    ASSERT_TRUE(now);
    EXPECT_EQ(now->toText().size(), 19u) << now->toText();
    EXPECT_EQ(now->toText().substr(0, 4), odbc::DateTime::now().toText().substr(0, 4));
    auto minute = link.queryValue("SELECT " + odbc::serverNowToMinuteExpression(link.dialect()));
    ASSERT_TRUE(minute);
    EXPECT_EQ(minute->toText().substr(17), "00");
}

INSTANTIATE_TEST_SUITE_P(Servers, OdbcLayer, ::testing::Values(TestServer::SQLite, TestServer::PostgreSQL),
                         [](const auto& info) { return TestServerName(info.param); });

TEST(Dialect, QuotingAndRowLimitsPerServer) {
    using odbc::Dialect;
    EXPECT_EQ(odbc::quoteIdentifier(Dialect::PostgreSQL, "Task#"), "\"Task#\"");
    EXPECT_EQ(odbc::quoteIdentifier(Dialect::SQLite, "a\"b"), "\"a\"\"b\"");
    EXPECT_EQ(odbc::quoteIdentifier(Dialect::SqlServer, "Task#"), "[Task#]");
    EXPECT_EQ(odbc::quoteIdentifier(Dialect::SqlServer, "a]b"), "[a]]b]");
    EXPECT_EQ(odbc::selectFirstRows(Dialect::SqlServer, "x FROM t", 1), "SELECT TOP 1 x FROM t");
    EXPECT_EQ(odbc::selectFirstRows(Dialect::PostgreSQL, "x FROM t", 1), "SELECT x FROM t LIMIT 1");
    EXPECT_EQ(odbc::dialectFromDbmsName("Microsoft SQL Server"), Dialect::SqlServer);
    EXPECT_EQ(odbc::dialectFromDbmsName("PostgreSQL"), Dialect::PostgreSQL);
    EXPECT_EQ(odbc::dialectFromDbmsName("SQLite"), Dialect::SQLite);
    EXPECT_EQ(odbc::dialectFromDbmsName("Oracle"), Dialect::Standard);
    EXPECT_EQ(odbc::serverNowExpression(Dialect::SqlServer), "GETDATE()");
    EXPECT_EQ(odbc::serverNowToMinuteExpression(Dialect::SqlServer), "CAST(GETDATE() AS smalldatetime)");
}

}  // namespace
