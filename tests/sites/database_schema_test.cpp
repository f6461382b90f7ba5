/*
 * Checks the SQL scripts that create the database's tables, first as text and then by running
 * them. The script tests split SQL with SplitSqlScript and compare the shipped scripts of three
 * dialects with each other, with no server involved. The Schema tests run on SQLite and on
 * PostgreSQL, each with its own TestDatabase: they create the tables and read them back through
 * CADOConnect, or feed in a broken script and see what is left behind.
 */
#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/odbc/connection.h"
#include "platform/text.h"
#include "sites/ado_connect.h"
#include "sites/database_schema.h"
#include "support/test_context.h"
#include "test_database.h"

namespace {

TEST(SqlScript, SplitsAtSemicolonsThatEndALine) {
    // The semicolons in the comment and in "a;b" have more text after them on their line, so they
    // split nothing. The comment line is dropped, indentation goes, and the last statement needs
    // no semicolon.
    auto statements = SplitSqlScript(
        "-- comment; not a statement\nCREATE TABLE \"a;b\" (\n  x INT\n);\n\n"
        "CREATE INDEX i ON t (x);\nSELECT 1");
    ASSERT_EQ(statements.size(), 3u);
    EXPECT_EQ(statements[0], "CREATE TABLE \"a;b\" (\nx INT\n)");
    EXPECT_EQ(statements[1], "CREATE INDEX i ON t (x)");
    EXPECT_EQ(statements[2], "SELECT 1");
}

TEST(SqlScript, EveryServerHasTheSameTablesAndColumns) {
    std::vector<std::string> shapes;
    for (auto dialect : {odbc::Dialect::SQLite, odbc::Dialect::PostgreSQL, odbc::Dialect::SqlServer}) {
        auto script = platform::readFile(SchemaFileFor(TARV_DB_FOLDER, dialect));
        ASSERT_TRUE(script);
        std::string shape;
        for (const auto& statement : SplitSqlScript(*script)) {
            if (statement.rfind("CREATE TABLE", 0) != 0) continue;
            // The names without their quotes, one line per column.
            for (char c : statement)
                if (c != '"' && c != '[' && c != ']') shape += c;
            // This newline ends the statement's last line, so the find below succeeds for each
            // line and end + 1 cannot wrap round to 0.
            shape += "\n";
        }
        // The table's name, then the first word (a column's name) of each line.
        std::string names;
        for (std::size_t line = 0; line < shape.size();) {
            std::size_t end = shape.find('\n', line);
            std::string text = platform::trim(shape.substr(line, end - line));
            // 13 is the length of "CREATE TABLE ", so a BatchTask table whose first column is
            // Task# gives "BatchTask|Task#|".
            if (text.rfind("CREATE TABLE ", 0) == 0) text = text.substr(13);
            names += text.substr(0, text.find(' ')) + "|";
            line = end + 1;
        }
        // Without this, three scripts that yielded no names at all would compare as equal.
        EXPECT_NE(names.find("|BatchTask|Task#|"), std::string::npos) << names;
        shapes.push_back(names);
    }
    EXPECT_EQ(shapes[0], shapes[1]);
    EXPECT_EQ(shapes[0], shapes[2]);
}

class Schema : public ::testing::TestWithParam<TestServer> {
protected:
    void SetUp() override { ASSERT_TRUE(db.ready()) << db.error(); }
    TestContext test;
    TestDatabase db{GetParam()};
};

TEST_P(Schema, CreatesEveryTableOnceAndFailsCleanlyTheSecondTime) {
    std::string error;
    ASSERT_TRUE(db.createTables(&error)) << error;
    // The tables exist by now, so a CREATE TABLE is refused, and the error has to quote it.
    EXPECT_FALSE(db.createTables(&error));
    EXPECT_NE(error.find("CREATE TABLE"), std::string::npos);

    CADOConnect connect;
    ASSERT_EQ(connect.Open(db.connectionString(), false), 1);
    int user_tables = 0;
    for (int i = 0; i < connect.GetTableDefs().GetCount(); ++i)
        user_tables += connect.GetTableDef(i)->GetType() == CADOTableDef::Table;
    EXPECT_EQ(user_tables, static_cast<int>(DatabaseTableNames().size()));
    for (const auto& name : DatabaseTableNames()) {
        const CADOTableDef* table = connect.GetTableDef(name);
        ASSERT_NE(table, nullptr) << name;
        EXPECT_EQ(table->GetName(), name);  // the exact case the statements use
    }
    EXPECT_NE(connect.GetTableDef("BatchTask")->GetField("Task#"), nullptr);
    EXPECT_TRUE(connect.GetTableDef("BatchTask")->GetField("Task#")->IsKey());
    EXPECT_NE(connect.GetTableDef("EventLogsTable")->GetField("SeriaNo"), nullptr);
}

TEST_P(Schema, AFailedDefinitionLeavesNoHalfMadeSchema) {
    // The first statement is valid and the second is not. The error must name Two, and the query
    // on One must fail, which shows that the table already made was taken back.
    TempFolder broken;
    broken.write(
        odbc::schemaFolderOf(GetParam() == TestServer::SQLite ? odbc::Dialect::SQLite : odbc::Dialect::PostgreSQL) +
            "/tables.sql",
        "CREATE TABLE \"One\" (\"A\" INTEGER);\nCREATE TABLE \"Two\" (\"B\" NOSUCHTYPE(,));\n");
    odbc::Connection link;
    ASSERT_TRUE(link.open(db.connectionString()));
    std::string error;
    EXPECT_FALSE(CreateDatabaseTables(link, broken.path(), &error));
    EXPECT_NE(error.find("Two"), std::string::npos);
    EXPECT_FALSE(link.queryValue("SELECT COUNT(*) FROM \"One\""));
    // A folder without a script is a failure too, not an empty schema.
    EXPECT_FALSE(CreateDatabaseTables(link, broken.path() / "nowhere", &error));
}

INSTANTIATE_TEST_SUITE_P(Servers, Schema, ::testing::Values(TestServer::SQLite, TestServer::PostgreSQL),
                         [](const auto& info) { return TestServerName(info.param); });

}  // namespace
