/*
 * Tests the ODBC layer from bound values up to the options on the network socket. The OdbcLayer
 * tests run on SQLite and on PostgreSQL: each opens a Connection to its own TestDatabase, makes
 * the tables it needs and reads back what it stored, through prepared statements or through
 * queryValue. Failures are expected as return values with diagnostics, not as exceptions. The
 * tests after them cover connection strings, number texts, text binding and dialect helpers,
 * mostly without a server.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sql.h>
#include <sqlext.h>
#include <sys/socket.h>

#include <climits>
#include <clocale>
#include <cstdlib>
#include <filesystem>

#include "platform/odbc/catalog.h"
#include "platform/odbc/connection.h"
#include "platform/odbc/connection_string.h"
#include "platform/odbc/dialect.h"
#include "platform/odbc/link_deadlines.h"
#include "platform/odbc/text_binding.h"
#include "platform/text.h"
#include "support/temp_folder.h"
#include "test_database.h"

namespace {

// The link is declared after the database, so it is destroyed first and no connection is open when
// the database goes.
class OdbcLayer : public ::testing::TestWithParam<TestServer> {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.ready()) << db.error();
        ASSERT_TRUE(link.open(db.connectionString())) << link.diagnostics().front().message;
    }
    // Names are quoted in the link's own dialect, so it can be used only after SetUp has opened
    // the link. Quoting also keeps the letter case, which PostgreSQL would otherwise fold to lower
    // case.
    std::string q(const std::string& name) const { return odbc::quoteIdentifier(link.dialect(), name); }

    TestDatabase db{GetParam()};
    odbc::Connection link;
};

TEST_P(OdbcLayer, ValuesTravelBoundAndComeBackVerbatim) {
    ASSERT_TRUE(link.execute("CREATE TABLE " + q("Things") + " (" + q("Name") + " VARCHAR(20000), " + q("N#") +
                             " BIGINT, " + q("R") + " DOUBLE PRECISION, " + q("At") + " TIMESTAMP)"));
    const std::string insert = "INSERT INTO " + q("Things") + " VALUES (?, ?, ?, ?)";
    // Texts that would end a literal or add a statement if they were pasted into the SQL, then
    // Hebrew and other non-ASCII text, an empty text, control characters and one of 12000
    // characters. Each must come back byte for byte.
    const std::vector<std::string> texts = {"O'Brien",
                                            "'; DROP TABLE \"Things\"; --",
                                            "Robert'); DELETE FROM \"Things\" WHERE ('1'='1",
                                            "\"double\" and `back` quotes, ? and %_ marks",
                                            "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xe2\x82\xac \xc3\xa9",
                                            "",
                                            "line\nbreak\ttab\\backslash",
                                            std::string(12000, 'x')};
    const odbc::DateTime at{2024, 3, 5, 7, 8, 9};
    // The N# values run from -3 to 4, so ORDER BY gives the rows back in the order of texts.
    // Multiples of 0.25 are exact in binary, so the reals lose nothing on the way.
    for (std::size_t i = 0; i < texts.size(); ++i)
        ASSERT_TRUE(link.execute(insert, {texts[i], static_cast<long long>(i) - 3, 0.25 * static_cast<double>(i), at}))
            << texts[i] << ": " << link.diagnostics().front().message;
    ASSERT_TRUE(link.execute(insert, {odbc::Value::null(), LLONG_MAX, -1.5e300, odbc::Value::null()}));

    auto rows = link.prepare("SELECT " + q("Name") + ", " + q("N#") + ", " + q("R") + ", " + q("At") + " FROM " +
                             q("Things") + " WHERE " + q("N#") + " < ? ORDER BY " + q("N#"));
    ASSERT_TRUE(rows);
    // The limit of 100 leaves out the row keyed LLONG_MAX, so exactly the eight texts are fetched.
    // The integer is bound to a BIGINT column.
    ASSERT_TRUE(rows->execute({100}));
    ASSERT_EQ(rows->columns().size(), 4u);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        ASSERT_TRUE(rows->fetch()) << i;
        EXPECT_EQ(rows->read(0).toText(), texts[i]);
        EXPECT_EQ(rows->read(1).toInteger(), static_cast<long long>(i) - 3);
        EXPECT_DOUBLE_EQ(rows->read(2).toReal(), 0.25 * static_cast<double>(i));
        EXPECT_EQ(rows->read(3).toDateTime(), at);
    }
    // fetch() gives false both at the end of the rows and on an error; failed() tells the two
    // apart.
    EXPECT_FALSE(rows->fetch());
    EXPECT_FALSE(rows->failed());

    auto last = link.queryValue(
        "SELECT " + q("Name") + ", " + q("N#") + " FROM " + q("Things") + " WHERE " + q("N#") + " = ?", {LLONG_MAX});
    // queryValue gives the first column of the first row. A row whose value is NULL is still a
    // result: the optional is filled and the value inside it is null.
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->isNull());
    // Eight texts and the row of nulls. The DROP and DELETE in the texts did nothing.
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
    // An SQLSTATE has five characters on any ODBC driver.
    EXPECT_EQ(link.diagnostics().front().sqlState.size(), 5u);
    EXPECT_FALSE(link.diagnostics().front().description().empty());

    // A statement that outlives its connection fails instead of touching freed handles.
    auto statement = link.prepare("SELECT 1");
    ASSERT_TRUE(statement);
    ASSERT_TRUE(statement->execute());
    // The statement has run but its row is not fetched yet, so closing here cuts it off half way.
    link.close();
    // Rows cut off by a closed link are a failure, never a quiet end.
    EXPECT_FALSE(statement->fetch());
    EXPECT_TRUE(statement->failed());
    ASSERT_FALSE(statement->diagnostics().empty());
    // 08003 is the standard SQLSTATE for a connection that does not exist.
    EXPECT_EQ(statement->diagnostics().front().sqlState, "08003");
    // Reading from the dead statement gives null, and it must not clear the failure that was
    // reported before.
    EXPECT_TRUE(statement->read(0).isNull());
    EXPECT_TRUE(statement->failed());
    EXPECT_FALSE(statement->execute());
    EXPECT_FALSE(link.execute("SELECT 1"));
    EXPECT_FALSE(link.queryValue("SELECT 1"));

    odbc::Connection nowhere;
    // A driver that is not installed makes open() fail with a reason, and the connection stays
    // closed.
    EXPECT_FALSE(nowhere.open("Driver={No Such Driver};Database=x;"));
    EXPECT_FALSE(nowhere.diagnostics().empty());
    EXPECT_FALSE(nowhere.isOpen());
}

// A prepared statement runs as often as needed: a query read half way
// starts again from its first row, a run given fewer values than before
// binds nothing left over from that one, texts longer than the first part
// read come whole, and the rows affected are counted for every run.
TEST_P(OdbcLayer, APreparedStatementRunsAgainAndAgain) {
    ASSERT_TRUE(link.execute("CREATE TABLE " + q("T") + " (" + q("A") + " INTEGER, " + q("B") + " VARCHAR(2000))"));
    auto insert = link.prepare("INSERT INTO " + q("T") + " VALUES (?, ?)");
    ASSERT_TRUE(insert);
    const std::string long_text(1500, 'y');
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(insert->execute({i, i == 2 ? long_text : "t" + std::to_string(i)}))
            << insert->diagnostics().front().message;
        EXPECT_EQ(insert->rowsAffected(), 1);
    }
    // One value for two markers: refused, or the second is no value at all.
    if (insert->execute({9})) {
        const auto b = link.queryValue("SELECT " + q("B") + " FROM " + q("T") + " WHERE " + q("A") + " = 9");
        ASSERT_TRUE(b);
        EXPECT_TRUE(b->isNull());
    }
    ASSERT_TRUE(insert->execute({3, "t3"}));
    EXPECT_EQ(insert->rowsAffected(), 1);

    auto rows = link.prepare("SELECT " + q("A") + ", " + q("B") + " FROM " + q("T") + " WHERE " + q("A") +
                             " < ? ORDER BY " + q("A"));
    ASSERT_TRUE(rows);
    // Each round fetches one row of four and runs the statement again without reading the rest. A
    // cursor left open would make the run fail or go on at the second row.
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(rows->execute({9}));
        ASSERT_TRUE(rows->fetch());
        EXPECT_EQ(rows->read(0).toInteger(), 0) << round;
    }
    ASSERT_TRUE(rows->execute({9}));
    std::vector<odbc::Value> cells;
    while (rows->fetch()) rows->appendRow(cells);
    EXPECT_FALSE(rows->failed());
    // appendRow adds to the vector: four rows of two columns make eight cells, and row r starts at
    // 2 * r. So cells[4] and cells[5] are A and B of the third row, the one with the long text.
    ASSERT_EQ(cells.size(), 8u);
    EXPECT_EQ(cells[1].toText(), "t0");
    EXPECT_EQ(cells[4].toInteger(), 2);
    EXPECT_EQ(cells[5].toText(), long_text);
    EXPECT_EQ(cells[7].toText(), "t3");
    ASSERT_TRUE(rows->execute({3}));
    // readRow replaces what the vector held. Three old cells go in and the row's two come out.
    std::vector<odbc::Value> row = {"left over", 1, 2};
    ASSERT_TRUE(rows->fetch());
    rows->readRow(row);
    EXPECT_EQ(row, (std::vector<odbc::Value>{0, "t0"}));

    std::int64_t affected = -1;
    // The same text runs twice with other values: A < 2 matches rows 0 and 1, A < 1 matches row 0.
    // A count kept from the first run would show as 2 again.
    ASSERT_TRUE(link.execute("UPDATE " + q("T") + " SET " + q("B") + " = ? WHERE " + q("A") + " < ?", {"u", 2},
                             &affected));
    EXPECT_EQ(affected, 2);
    ASSERT_TRUE(link.execute("UPDATE " + q("T") + " SET " + q("B") + " = ? WHERE " + q("A") + " < ?", {"v", 1},
                             &affected));
    EXPECT_EQ(affected, 1);
}

// One statement run again and again while each marker's value changes
// its kind, its length or only its content: every run stores its own
// values, never one left in a buffer by the run before.
TEST_P(OdbcLayer, EachRunStoresItsOwnValuesWhateverTheRunBeforeGave) {
    ASSERT_TRUE(link.execute("CREATE TABLE " + q("T") + " (" + q("K") + " INTEGER, " + q("S") + " VARCHAR(2000), " +
                             q("At") + " TIMESTAMP, " + q("R") + " DOUBLE PRECISION)"));
    const std::string insert = "INSERT INTO " + q("T") + " VALUES (?, ?, ?, ?)";
    const odbc::DateTime first{2024, 3, 5, 7, 8, 9}, second{2025, 12, 31, 23, 59, 58};
    const std::string long_text(1500, 'x'), longer_text(1800, 'z');
    const odbc::Value null = odbc::Value::null();
    struct Run {
        odbc::Value text, at, real;
    };
    // The order matters, as each row is a change from the one before it, and a buffer, length or
    // null mark kept from that run would show up in the row stored next.
    const Run runs[] = {
        {"one", first, 0.5},
        {"two", second, 1.5},               // same lengths, new contents
        {long_text, null, null},            // a longer text, no date, no number
        {"", first, 2.5},                   // shorter again
        {null, odbc::DateTime{}, -1.0},     // no text; the all-zero date is none
        {42, second, 3},                    // a number into the text, an integer into the real
        {longer_text, first, null},         // a text that outgrows the buffer
        {"u", null, 4.25},
    };
    // The SQL text is the same in each round, so the link can run one kept statement again. The
    // index goes in as the key, and the query below gets the rows back in the order of the array.
    for (std::size_t k = 0; k < std::size(runs); ++k)
        ASSERT_TRUE(link.execute(insert, {static_cast<int>(k), runs[k].text, runs[k].at, runs[k].real}))
            << k << ": " << link.diagnostics().front().message;

    auto rows = link.prepare("SELECT " + q("S") + ", " + q("At") + ", " + q("R") + " FROM " + q("T") + " ORDER BY " +
                             q("K"));
    ASSERT_TRUE(rows && rows->execute());
    for (std::size_t k = 0; k < std::size(runs); ++k) {
        ASSERT_TRUE(rows->fetch()) << k;
        std::vector<odbc::Value> row;
        rows->readRow(row);
        const Run& run = runs[k];
        EXPECT_EQ(row[0].isNull(), run.text.isNull()) << k;
        // Both sides are compared as text, so the 42 given as a number has to come back from the
        // text column as "42".
        EXPECT_EQ(row[0].toText(), run.text.toText()) << k;
        // The all-zero date is not null as a value but is stored as NULL, so the expected null is
        // worked out from both cases.
        const bool no_date = run.at.isNull() || run.at.toDateTime().isZero();
        EXPECT_EQ(row[1].isNull(), no_date) << k;
        EXPECT_EQ(row[1].toDateTime(), run.at.toDateTime()) << k;
        EXPECT_EQ(row[2].isNull(), run.real.isNull()) << k;
        EXPECT_DOUBLE_EQ(row[2].toReal(), run.real.toReal()) << k;
    }
    EXPECT_FALSE(rows->fetch());
    EXPECT_FALSE(rows->failed());
}

// The statements execute() keeps: a text that comes again, one that failed
// (kept no more), and more texts than are kept at once.
TEST_P(OdbcLayer, KeptStatementsRunAgainAfterAFailureAndAfterManyOthers) {
    ASSERT_TRUE(link.execute("CREATE TABLE " + q("U") + " (" + q("A") + " INTEGER PRIMARY KEY)"));
    const std::string insert = "INSERT INTO " + q("U") + " VALUES (?)";
    const std::string count = "SELECT COUNT(*) FROM " + q("U");
    ASSERT_TRUE(link.execute(insert, {1}));
    // The failure must not spoil the text for later: the next insert has the same SQL and has to
    // succeed with a new key.
    EXPECT_FALSE(link.execute(insert, {1}));  // the same key twice
    ASSERT_TRUE(link.execute(insert, {2})) << link.diagnostics().front().message;
    ASSERT_TRUE(link.execute(count));
    ASSERT_TRUE(link.execute(insert, {3}));
    // Each text differs in its number, so forty further statements pass through the link and push
    // older ones out. The insert after them has to work although its statement may have been
    // dropped.
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(link.execute("SELECT " + std::to_string(i) + " + ?", {i}));
    ASSERT_TRUE(link.execute(insert, {4}));
    std::int64_t affected = -1;
    ASSERT_TRUE(link.execute("DELETE FROM " + q("U") + " WHERE " + q("A") + " > ?", {0}, &affected));
    // The keys 1 to 4 are there: the duplicate added nothing, and each later insert added one row.
    EXPECT_EQ(affected, 4);
}

TEST_P(OdbcLayer, TransactionsCommitOrDiscardTogether) {
    ASSERT_TRUE(link.execute("CREATE TABLE " + q("T") + " (" + q("A") + " INTEGER)"));
    ASSERT_TRUE(link.supportsTransactions());
    ASSERT_TRUE(link.beginTransaction());
    ASSERT_TRUE(link.execute("INSERT INTO " + q("T") + " VALUES (?)", {1}));
    // The table was made before the transaction began, so the rollback takes back the row and
    // leaves the table.
    ASSERT_TRUE(link.rollback());
    EXPECT_EQ(link.queryValue("SELECT COUNT(*) FROM " + q("T"))->toInteger(), 0);
    ASSERT_TRUE(link.beginTransaction());
    // Transactions do not nest. The refused call must leave the running one intact, which the
    // insert and the commit after it show.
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
    // As a pattern, "Pair_Key" would match this name too, and listColumns would then give four
    // columns instead of three.
    ASSERT_TRUE(link.execute("CREATE TABLE " + q("PairXKey") + " (" + q("Z") + " INTEGER)"));
    std::vector<odbc::TableInfo> tables;
    ASSERT_TRUE(odbc::listTables(link, tables));
    // The two tables made here and nothing else, so the server's own system tables are left out.
    ASSERT_EQ(tables.size(), 2u);
    std::vector<odbc::ColumnInfo> columns;
    ASSERT_TRUE(odbc::listColumns(link, "Pair_Key", columns));  // "_" is not a wildcard here
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0].name, "Id");
    EXPECT_EQ(columns[1].name, "N");
    EXPECT_EQ(columns[1].size, 10);
    odbc::PrimaryKeyInfo key;
    ASSERT_TRUE(odbc::readPrimaryKey(link, "Pair_Key", key));
    // The columns come in the order of the key, which matters for a key made of several.
    EXPECT_EQ(key.columns, (std::vector<std::string>{"Id", "N"}));
}

TEST_P(OdbcLayer, DialectHelpersRunOnTheServer) {
    // The one piece of this table that needs its own SQL on each server is the column that numbers
    // itself.
    ASSERT_TRUE(link.execute("CREATE TABLE " + q("Tasks") + " (" + q("Task#") + " " +
                             (link.dialect() == odbc::Dialect::SQLite ? "INTEGER PRIMARY KEY AUTOINCREMENT"
                                                                      : "INTEGER GENERATED BY DEFAULT AS IDENTITY") +
                             ", " + q("Name") + " VARCHAR(10))"));
    long long previous = 0;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(link.execute("INSERT INTO " + q("Tasks") + " (" + q("Name") + ") VALUES (?)", {"t"}));
        // The last identity belongs to the connection that did the insert, so it has to be asked
        // for over the same link.
        auto id = link.queryValue(odbc::lastIdentityQuery(link.dialect()));
        ASSERT_TRUE(id);
        // Compared with greater than, because a server promises rising numbers but not numbers
        // without gaps.
        EXPECT_GT(id->toInteger(), previous);
        previous = id->toInteger();
    }
    // The helper takes the statement without its leading SELECT, since the row limit goes right
    // behind that word on one server and at the end on others.
    auto highest = link.queryValue(odbc::selectFirstRows(
        link.dialect(), q("Task#") + " FROM " + q("Tasks") + " ORDER BY " + q("Task#") + " DESC", 1));
    ASSERT_TRUE(highest);
    EXPECT_EQ(highest->toInteger(), previous);
    auto now = link.queryValue("SELECT " + odbc::serverNowExpression(link.dialect()));
    ASSERT_TRUE(now);
    // 19 is the length of "2024-03-05 07:08:09", so the text carries no fraction and no time zone.
    EXPECT_EQ(now->toText().size(), 19u) << now->toText();
    // Just the year is compared, as the server's clock and time zone need not agree with this
    // machine's to the second.
    EXPECT_EQ(now->toText().substr(0, 4), odbc::DateTime::now().toText().substr(0, 4));
    auto minute = link.queryValue("SELECT " + odbc::serverNowToMinuteExpression(link.dialect()));
    ASSERT_TRUE(minute);
    // Position 17 is where the seconds start in "2024-03-05 07:08:09".
    EXPECT_EQ(minute->toText().substr(17), "00");
}

// A date given as a value, as a text or by the server's clock is stored in
// one form, so each compares with the others as a date.
TEST_P(OdbcLayer, DatesCompareAlikeWhateverFormGaveThem) {
    ASSERT_TRUE(link.execute("CREATE TABLE " + q("D") + " (" + q("K") + " INTEGER, " + q("At") + " TIMESTAMP)"));
    const std::string insert = "INSERT INTO " + q("D") + " VALUES (?, ?)";
    const odbc::DateTime at{2024, 3, 5, 7, 8, 9};
    ASSERT_TRUE(link.execute(insert, {1, at}));
    ASSERT_TRUE(link.execute(insert, {2, "2024-03-05 07:08:09"}));
    // SQLite has no date type of its own, so there the server's clock has to give the same form as
    // a bound date, or the comparisons below would go by unlike values.
    ASSERT_TRUE(
        link.execute("INSERT INTO " + q("D") + " VALUES (?, " + odbc::serverNowExpression(link.dialect()) + ")", {3}));
    auto count = [&](const std::string& condition, const std::vector<odbc::Value>& params) {
        auto value = link.queryValue("SELECT COUNT(*) FROM " + q("D") + " WHERE " + condition, params);
        // A failed query gives -1, which none of the expected counts can equal.
        return value ? value->toInteger() : -1;
    };
    const std::string at_column = q("At");
    // Rows 1 and 2 hold the same date, given as a value and as a text, and each form must find
    // both. Row 3 holds the server's present time, so it alone is later, and all three are at or
    // before now.
    EXPECT_EQ(count(at_column + " = ?", {at}), 2);
    EXPECT_EQ(count(at_column + " = ?", {"2024-03-05 07:08:09"}), 2);
    EXPECT_EQ(count(at_column + " > ?", {at}), 1);
    EXPECT_EQ(count(at_column + " <= " + odbc::serverNowExpression(link.dialect()), {}), 3);
    // Here the date comes from the row stored as text and is compared inside the server, with no
    // bound date involved.
    EXPECT_EQ(count(at_column + " = (SELECT " + at_column + " FROM " + q("D") + " WHERE " + q("K") + " = ?)", {2}), 2);
    auto stored = link.queryValue("SELECT " + at_column + " FROM " + q("D") + " WHERE " + q("K") + " = ?", {1});
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->toDateTime(), at);
}

// A date outside the calendar is refused before it reaches the server (it
// would wrap or be stored as nonsense); the all-zero date is "no date".
TEST_P(OdbcLayer, ImpossibleDatesAreRefusedAndNoDateIsNull) {
    ASSERT_TRUE(link.execute("CREATE TABLE " + q("D") + " (" + q("K") + " INTEGER, " + q("At") + " TIMESTAMP)"));
    const std::string insert = "INSERT INTO " + q("D") + " VALUES (?, ?)";
    // Each field is put just outside its range, along with 29 February in years that have none:
    // 1900 is divisible by 100 but not by 400. A zero date with a time is refused as well, since
    // only the date with all fields zero means no date.
    const odbc::DateTime impossible[] = {{2024, 2, 30, 0, 0, 0}, {2023, 2, 29, 0, 0, 0}, {40000, 1, 1, 0, 0, 0},
                                         {2024, 13, 1, 0, 0, 0}, {2024, 1, 0, 0, 0, 0},  {2024, 1, 1, 24, 0, 0},
                                         {2024, 1, 1, 0, 60, 0}, {2024, 1, 1, 0, 0, 60}, {0, 0, 0, 7, 8, 9},
                                         {-1, 1, 1, 0, 0, 0},    {1900, 2, 29, 0, 0, 0}};
    for (const auto& date : impossible) {
        EXPECT_FALSE(link.execute(insert, {1, date})) << date.toText();
        ASSERT_FALSE(link.diagnostics().empty());
        // 22007 is the standard SQLSTATE for an invalid datetime format.
        EXPECT_EQ(link.diagnostics().front().sqlState, "22007") << date.toText();
    }
    EXPECT_EQ(link.queryValue("SELECT COUNT(*) FROM " + q("D"))->toInteger(), 0);

    ASSERT_TRUE(link.execute(insert, {2, odbc::DateTime{}}));
    auto none = link.queryValue("SELECT " + q("At") + " FROM " + q("D") + " WHERE " + q("K") + " = ?", {2});
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isNull());
    // The accepted limits: the leap day of 2000, which is divisible by 400, and the first and last
    // years, 1 and 9999.
    for (const odbc::DateTime date : {odbc::DateTime{2000, 2, 29, 23, 59, 59}, odbc::DateTime{9999, 12, 31, 0, 0, 0},
                                      odbc::DateTime{1, 1, 1, 0, 0, 0}}) {
        ASSERT_TRUE(link.execute(insert, {3, date})) << date.toText();
        auto back = link.queryValue("SELECT " + q("At") + " FROM " + q("D") + " WHERE " + q("K") + " = ?", {3});
        ASSERT_TRUE(back);
        EXPECT_EQ(back->toDateTime(), date);
        // The row goes again, so that the next date stored under key 3 is the one the query finds.
        ASSERT_TRUE(link.execute("DELETE FROM " + q("D") + " WHERE " + q("K") + " = ?", {3}));
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, OdbcLayer, ::testing::Values(TestServer::SQLite, TestServer::PostgreSQL),
                         [](const auto& info) { return TestServerName(info.param); });

TEST(LinkDeadlines, OnlyPostgreSQLStringsGetThemAndOwnSettingsStay) {
    // The string is written anew: the driver's name loses braces it does not need, while {a;b}
    // keeps them because of its semicolon. All three settings are missing here and are added at
    // the end.
    EXPECT_EQ(odbc::withLinkDeadlines("Driver={PostgreSQL Unicode};Server=h;PWD={a;b};"),
              "Driver=PostgreSQL Unicode;Server=h;PWD={a;b};KeepaliveTime=30;KeepaliveInterval=10;"
              "pqopt=tcp_user_timeout=60000;");
    // The given KeepaliveTime stays at 5. pqopt holds several options parted by spaces, so the
    // missing one is joined to sslmode inside the same entry, and only KeepaliveInterval is
    // appended.
    EXPECT_EQ(odbc::withLinkDeadlines("Driver=PostgreSQL Unicode;KeepaliveTime=5;pqopt={sslmode=require};"),
              "Driver=PostgreSQL Unicode;KeepaliveTime=5;pqopt=sslmode=require tcp_user_timeout=60000;"
              "KeepaliveInterval=10;");
    // With all three set already, the values stay and nothing is added.
    EXPECT_EQ(odbc::withLinkDeadlines("Driver=PostgreSQL Unicode;pqopt={tcp_user_timeout=1000};KeepaliveTime=1;"
                                      "KeepaliveInterval=1;"),
              "Driver=PostgreSQL Unicode;pqopt=tcp_user_timeout=1000;KeepaliveTime=1;KeepaliveInterval=1;");
    // These must come back character for character, also the one that names a data source and so
    // shows no driver.
    for (const std::string other :
         {"Driver=SQLite3;Database=/tmp/a.db;Timeout=5000;", "Driver=FreeTDS;Server=s;", "DSN=nowhere;"})
        EXPECT_EQ(odbc::withLinkDeadlines(other), other);
}

// The SQLite driver's lock wait (its own default 100 s, then once more as
// long) is held to half the statement time-out; a shorter one stays.
TEST(LinkDeadlines, TheSQLiteLockWaitStaysWithinTheStatementTimeout) {
    struct Case {
        std::string given;
        int timeout_ms;
        std::string expected;
    };
    // Half of 60000 is 30000, added where no wait is given. Half of 300 is 150, so 600000 is cut
    // down to it while 100 stays. A wait of 0 is a setting too and is not replaced.
    const std::vector<Case> cases = {
        {"Driver=SQLite3;Database=/tmp/a.db;", 60000, "Driver=SQLite3;Database=/tmp/a.db;Timeout=30000;"},
        {"Driver={SQLite3};Database=/tmp/a.db;Timeout=600000;", 300, "Driver=SQLite3;Database=/tmp/a.db;Timeout=150;"},
        {"Driver=SQLite3;Database=/tmp/a.db;Timeout=100;", 300, "Driver=SQLite3;Database=/tmp/a.db;Timeout=100;"},
        {"Driver=SQLite3;Timeout=0;", 300, "Driver=SQLite3;Timeout=0;"},
    };
    for (const Case& c : cases) EXPECT_EQ(odbc::withLinkDeadlines(c.given, c.timeout_ms), c.expected) << c.given;
}

// Every link the layer opens to PostgreSQL carries the deadlines on its
// socket, so a host that dies mid-statement cannot hold the program.
TEST(LinkDeadlines, ThePostgreSQLDriverPutsThemOnTheSocket) {
    TestDatabase db(TestServer::PostgreSQL);
    ASSERT_TRUE(db.ready()) << db.error();
    odbc::Connection link;
    ASSERT_TRUE(link.open(db.connectionString()));
    // The server's port picks this process's database sockets out of its other open files.
    const int port = static_cast<int>(
        platform::parseLeadingInt(odbc::ConnectionString::parse(db.connectionString()).get("Port").value_or("")));
    int links = 0;
    // On Linux this folder lists the process's open descriptors by number, which reaches the
    // socket inside the driver although ODBC does not hand it out.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = static_cast<int>(platform::parseLeadingInt(entry.path().filename().string()));
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        // getpeername fails for a descriptor that is not a connected socket, and those are passed
        // over, as are sockets of other address families. The port is in network byte order and
        // needs ntohs before it is compared.
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 || peer.sin_family != AF_INET ||
            ntohs(peer.sin_port) != port)
            continue;
        ++links;
        auto option = [fd](int level, int name) {
            int value = -1;
            socklen_t size = sizeof value;
            // An option that cannot be read gives -1 and so fails the comparison with 1 below.
            return getsockopt(fd, level, name, &value, &size) == 0 ? value : -1;
        };
        EXPECT_EQ(option(SOL_SOCKET, SO_KEEPALIVE), 1);
        EXPECT_EQ(option(IPPROTO_TCP, TCP_KEEPIDLE), odbc::kKeepaliveIdleSeconds);
        EXPECT_EQ(option(IPPROTO_TCP, TCP_KEEPINTVL), odbc::kKeepaliveIntervalSeconds);
        EXPECT_EQ(option(IPPROTO_TCP, TCP_USER_TIMEOUT), odbc::kTcpUserTimeoutMs);
    }
    // Without this, the test would pass when no socket was found and nothing was checked. There
    // may be more than one, as the test database can hold links of its own.
    EXPECT_GE(links, 1);
}

// Numbers cross the database border with "." whatever the locale: the
// program runs under the operator's locale.
TEST(Value, NumbersIgnoreTheLocale) {
    TempFolder locales;
    // The locale is built in a temporary folder, so the test does not depend on German being
    // installed. LOCPATH makes setlocale look there.
    const std::string build =
        "localedef -i de_DE -f UTF-8 '" + (locales / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(build.c_str()), 0) << "localedef and the locales package are needed";
    ::setenv("LOCPATH", locales.path().c_str(), 1);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    // German writes a decimal comma, so a conversion by the C locale functions would give "0,25"
    // here and stop reading "1.5" at the point.
    EXPECT_EQ(odbc::Value(0.25).toText(), "0.25");
    EXPECT_EQ(odbc::Value(-1.5e300).toText(), "-1.5e+300");
    EXPECT_DOUBLE_EQ(odbc::Value("1.5").toReal(), 1.5);
    // Leading space, a plus sign and an exponent are read, and reading ends at the first character
    // that is no part of the number. A text without a number gives 0.
    EXPECT_DOUBLE_EQ(odbc::Value(" +2.5e3 apples").toReal(), 2500.0);
    EXPECT_DOUBLE_EQ(odbc::Value("-0.125").toReal(), -0.125);
    EXPECT_DOUBLE_EQ(odbc::Value("apples").toReal(), 0.0);
    // The locale belongs to the whole process, so it is set back for the tests that run after this
    // one.
    std::setlocale(LC_NUMERIC, "C");
    ::unsetenv("LOCPATH");
}

// SQL Server counts nvarchar in UTF-16 units; texts beyond 4000 go as
// nvarchar(max) (size 0), never as the old ntext.
TEST(TextBinding, NationalTextIsMeasuredInCharacters) {
    std::string hebrew;
    for (int i = 0; i < 3000; ++i) hebrew += "\xd7\xa9";  // 2 bytes, 1 unit
    std::string emoji;
    for (int i = 0; i < 2000; ++i) emoji += "\xf0\x9f\x94\x94";  // 4 bytes, 2 units
    // 3000 Hebrew letters are 3000 units. 2000 emoji are 4000 units and just fit, and one more
    // character tips them over to size 0. Text that is not national is measured in bytes, so the
    // same Hebrew counts 6000 there and becomes the long type. An empty text gets size 1, because
    // 0 already stands for nvarchar(max).
    const struct {
        bool national;
        std::string text;
        short type;
        unsigned long size;
    } cases[] = {{true, hebrew, SQL_WVARCHAR, 3000},
                 {true, emoji, SQL_WVARCHAR, 4000},
                 {true, emoji + "x", SQL_WVARCHAR, 0},
                 {true, std::string(4001, 'x'), SQL_WVARCHAR, 0},
                 {true, "", SQL_WVARCHAR, 1},
                 {false, hebrew, SQL_LONGVARCHAR, 6000},
                 {false, std::string(4000, 'x'), SQL_VARCHAR, 4000},
                 {false, "", SQL_VARCHAR, 1}};
    for (const auto& c : cases) {
        const odbc::TextBinding binding = odbc::textBinding(c.national, c.text);
        EXPECT_EQ(binding.sqlType, c.type) << c.national << " " << c.text.size();
        EXPECT_EQ(binding.columnSize, c.size) << c.national << " " << c.text.size();
    }
}

TEST(Dialect, QuotingAndRowLimitsPerServer) {
    using odbc::Dialect;
    EXPECT_EQ(odbc::quoteIdentifier(Dialect::PostgreSQL, "Task#"), "\"Task#\"");
    // The character that closes a quoted name is doubled inside it, a double quote here and ] on
    // SQL Server, so the name cannot end early.
    EXPECT_EQ(odbc::quoteIdentifier(Dialect::SQLite, "a\"b"), "\"a\"\"b\"");
    EXPECT_EQ(odbc::quoteIdentifier(Dialect::SqlServer, "Task#"), "[Task#]");
    EXPECT_EQ(odbc::quoteIdentifier(Dialect::SqlServer, "a]b"), "[a]]b]");
    EXPECT_EQ(odbc::selectFirstRows(Dialect::SqlServer, "x FROM t", 1), "SELECT TOP 1 x FROM t");
    EXPECT_EQ(odbc::selectFirstRows(Dialect::PostgreSQL, "x FROM t", 1), "SELECT x FROM t LIMIT 1");
    EXPECT_EQ(odbc::dialectFromDbmsName("Microsoft SQL Server"), Dialect::SqlServer);
    EXPECT_EQ(odbc::dialectFromDbmsName("PostgreSQL"), Dialect::PostgreSQL);
    EXPECT_EQ(odbc::dialectFromDbmsName("SQLite"), Dialect::SQLite);
    // A server the layer does not know gets the Standard dialect instead of an error.
    EXPECT_EQ(odbc::dialectFromDbmsName("Oracle"), Dialect::Standard);
    EXPECT_EQ(odbc::serverNowExpression(Dialect::SqlServer), "GETDATE()");
    // smalldatetime has no seconds, so the cast gives a time in whole minutes.
    EXPECT_EQ(odbc::serverNowToMinuteExpression(Dialect::SqlServer), "CAST(GETDATE() AS smalldatetime)");
    EXPECT_EQ(odbc::longTextTypeName(Dialect::SqlServer), "NVARCHAR(MAX)");  // national, as every text there
    // Date texts ("2024-03-05 07:08:09") read alike whatever the login's language.
    EXPECT_EQ(odbc::sessionSetupStatement(Dialect::SqlServer), "SET DATEFORMAT ymd");
    EXPECT_EQ(odbc::sessionSetupStatement(Dialect::PostgreSQL), "");
}

}  // namespace
