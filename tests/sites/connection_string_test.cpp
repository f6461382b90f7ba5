#include <gtest/gtest.h>

#include "platform/odbc/connection_string.h"
#include "sites/connection_choice.h"
#include "support/mutation_fuzz.h"

TEST(ConnectionString, ParsesBracedValuesAndWritesThemBack) {
    auto items = odbc::ConnectionString::parse("Driver={PostgreSQL Unicode};Server=db;PWD={a;b}}c};uid=me;;junk;Port=5");
    EXPECT_EQ(items.get("driver"), "PostgreSQL Unicode");
    EXPECT_EQ(items.get("PWD"), "a;b}c");
    EXPECT_EQ(items.get("UID"), "me");
    EXPECT_EQ(items.get("Port"), "5");
    EXPECT_FALSE(items.get("junk"));
    EXPECT_TRUE(items.hasPassword());
    auto again = odbc::ConnectionString::parse(items.text());
    EXPECT_EQ(again.items(), items.items());
    items.set("pwd", "");
    EXPECT_FALSE(items.hasPassword());
    EXPECT_TRUE(items.remove("Server"));
    EXPECT_FALSE(items.has("Server"));
}

TEST(ConnectionString, SurvivesDamagedText) {
    RunMutationFuzz({"Driver={SQLite3};Database=/tmp/a b.db;Timeout=5000;", "DSN=x;PWD={;}}};UID=y"},
                    [](const std::string& text) {
                        auto items = odbc::ConnectionString::parse(text);
                        auto again = odbc::ConnectionString::parse(items.text());
                        ASSERT_EQ(again.items().size(), items.items().size());
                    });
}

TEST(ConnectionChoice, BuildsAndReadsBackEveryKind) {
    CConnectionChoice sqlite;
    sqlite.file = "/data/my sites;1.db";
    EXPECT_EQ(sqlite.BuildConnectionString(), "Driver=SQLite3;Database={/data/my sites;1.db};Timeout=5000;");

    CConnectionChoice pg;
    pg.kind = CConnectionChoice::PostgreSQL;
    pg.server = "10.0.0.5";
    pg.database = "central";
    pg.user = "op";
    pg.password = "p;w}d";
    const std::string text = pg.BuildConnectionString();
    EXPECT_EQ(text, "Driver=PostgreSQL Unicode;Server=10.0.0.5;Database=central;UID=op;PWD={p;w}}d};");
    EXPECT_EQ(CConnectionChoice::MaskPassword(text).find("p;w"), std::string::npos);

    CConnectionChoice mssql;
    mssql.kind = CConnectionChoice::SqlServer;
    mssql.server = "sql";
    mssql.port = "1433";
    EXPECT_NE(mssql.BuildConnectionString().find("ClientCharset=UTF-8"), std::string::npos);

    for (const CConnectionChoice& choice : {sqlite, pg, mssql}) {
        CConnectionChoice back = CConnectionChoice::FromConnectionString(choice.BuildConnectionString());
        EXPECT_EQ(back.kind, choice.kind);
        EXPECT_EQ(back.file, choice.file);
        EXPECT_EQ(back.server, choice.server);
        EXPECT_EQ(back.port, choice.port);
        EXPECT_EQ(back.password, choice.password);
    }
    CConnectionChoice source = CConnectionChoice::FromConnectionString("DSN=Central;UID=x");
    EXPECT_EQ(source.kind, CConnectionChoice::DataSource);
    EXPECT_EQ(source.dataSource, "Central");
}

TEST(ConnectionChoice, TestConnectGivesTheReason) {
    EXPECT_EQ(CConnectionChoice::TestConnection("Driver=SQLite3;Database=:memory:;"), "");
    EXPECT_NE(CConnectionChoice::TestConnection("Driver={No Such Driver};"), "");
}
