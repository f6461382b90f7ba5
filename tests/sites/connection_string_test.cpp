/*
 * Checks the text layer under the connection dialog. odbc::ConnectionString cuts a string into
 * items and writes them back; CConnectionChoice turns the fields of a choice into such a string
 * and reads them out again. Many checks are round trips, since a stored string must survive being
 * read and rewritten. A few go on to the driver, to show that what was built really opens or fails
 * with a reason.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/odbc/connection.h"
#include "platform/odbc/connection_string.h"
#include "sites/connection_choice.h"
#include "support/mutation_fuzz.h"
#include "support/test_context.h"

TEST(ConnectionString, ParsesBracedValuesAndWritesThemBack) {
    auto items =
        odbc::ConnectionString::parse("Driver={PostgreSQL Unicode};Server=db;PWD={a;b}}c};uid=me;;junk;Port=5");
    EXPECT_EQ(items.get("driver"), "PostgreSQL Unicode");
    // Inside braces "}}" stands for one "}", and ";" is plain text, so {a;b}}c} reads as a;b}c.
    // The empty item and "junk", which has no "=", are dropped.
    EXPECT_EQ(items.get("PWD"), "a;b}c");
    EXPECT_EQ(items.get("UID"), "me");
    EXPECT_EQ(items.get("Port"), "5");
    EXPECT_FALSE(items.get("junk"));
    EXPECT_TRUE(items.hasPassword());
    auto again = odbc::ConnectionString::parse(items.text());
    EXPECT_EQ(again.items(), items.items());
    // An empty password counts as none, even though the item was set.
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
                        // However damaged the text, what the first parse found must be written so
                        // that the second finds as many items. A ";" or "}" written without its
                        // braces would split an item or swallow the next.
                        ASSERT_EQ(again.items().size(), items.items().size());
                    });
}

TEST(ConnectionChoice, BuildsAndReadsBackEveryKind) {
    CConnectionChoice sqlite;
    sqlite.file = "/data/my sites=1.db";
    EXPECT_EQ(sqlite.BuildConnectionString(), "Driver=SQLite3;Database=/data/my sites=1.db;Timeout=5000;");

    CConnectionChoice pg;
    pg.kind = CConnectionChoice::PostgreSQL;
    pg.server = "10.0.0.5";
    pg.database = "central";
    pg.user = "op";
    pg.password = "p;w}d";
    const std::string text = pg.BuildConnectionString();
    // The ";" forces braces around the password, and its "}" is doubled. The port is empty, so no
    // Port item is written.
    EXPECT_EQ(text, "Driver=PostgreSQL Unicode;Server=10.0.0.5;Database=central;UID=op;PWD={p;w}}d};");
    EXPECT_EQ(CConnectionChoice::MaskPassword(text).find("p;w"), std::string::npos);
    // The value runs to the ";", not to the next "=", so "Top=Secret" is masked as a whole. The
    // long spelling of PWD is covered as well.
    EXPECT_EQ(CConnectionChoice::MaskPassword("DSN=x;Password=Top=Secret;"), "DSN=x;Password=*****;");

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
        // Also covers the fields not compared above, such as database and user.
        EXPECT_EQ(back.BuildConnectionString(), choice.BuildConnectionString());
    }
    CConnectionChoice source = CConnectionChoice::FromConnectionString("DSN=Central;UID=x;Password=y");
    EXPECT_EQ(source.kind, CConnectionChoice::DataSource);
    EXPECT_EQ(source.dataSource, "Central");
    EXPECT_EQ(source.password, "y");
}

// A stored string may carry items the dialog does not show; editing it
// must not lose them, unless the operator picks another kind of database.
TEST(ConnectionChoice, KeepsTheItemsItDoesNotShow) {
    const std::string stored =
        "Driver={PostgreSQL Unicode};Server=db;SSLmode=require;UID=op;PWD=pw;pqopt={sslrootcert=/etc/ca.pem};";
    CConnectionChoice choice = CConnectionChoice::FromConnectionString(stored);
    // The items the dialog knows come first, in its own order; the others follow in the order they
    // were stored. UID therefore moves ahead of SSLmode.
    EXPECT_EQ(choice.BuildConnectionString(),
              "Driver=PostgreSQL Unicode;Server=db;UID=op;PWD=pw;SSLmode=require;pqopt=sslrootcert=/etc/ca.pem;");
    choice.server = "other";
    EXPECT_NE(choice.BuildConnectionString().find("SSLmode=require;"), std::string::npos);
    // Kept items belong to the kind they were read with. SSLmode means nothing to SQLite, so it
    // must not follow the switch.
    choice.kind = CConnectionChoice::SQLiteFile;
    choice.file = "/tmp/x.db";
    EXPECT_EQ(choice.BuildConnectionString(), "Driver=SQLite3;Database=/tmp/x.db;Timeout=5000;");

    CConnectionChoice sqlite = CConnectionChoice::FromConnectionString("Driver=SQLite3;Database=/a.db;Timeout=20000;");
    // A stored timeout wins over the 5000 written for a new choice.
    EXPECT_EQ(sqlite.BuildConnectionString(), "Driver=SQLite3;Database=/a.db;Timeout=20000;");
    CConnectionChoice mssql =
        CConnectionChoice::FromConnectionString("Driver=FreeTDS;Server=s;Encrypt=yes;ClientCharset=UTF-8;");
    EXPECT_NE(mssql.BuildConnectionString().find("Encrypt=yes;"), std::string::npos);
}

// The SQLite driver reads a path up to the first ";" and takes braces as
// part of it: such paths are refused with a reason, all others open.
TEST(ConnectionChoice, SQLitePathsOpenAsBuiltOrAreRefused) {
    TestContext test;
    const auto folder = test.folder / "a=b c";
    std::filesystem::create_directories(folder);
    CConnectionChoice choice;
    choice.file = (folder / "my sites=1.db").string();
    EXPECT_EQ(choice.Problem(), "");
    odbc::Connection link;
    ASSERT_TRUE(link.open(choice.BuildConnectionString())) << link.diagnostics().front().message;
    // SQLite may not create the file until something is written. Finding it under its full name
    // then shows that the driver took the whole path.
    ASSERT_TRUE(link.execute("CREATE TABLE t (a INTEGER)"));
    link.close();
    EXPECT_TRUE(std::filesystem::exists(folder / "my sites=1.db"));

    // Blanks at either end are refused too, while those inside a path are fine, as shown above.
    for (const std::string bad : {"/tmp/a;b.db", "/tmp/{a}.db", "/tmp/a}.db", " /tmp/a.db", "/tmp/a.db "}) {
        choice.file = bad;
        EXPECT_FALSE(CConnectionChoice::IsUsableSQLitePath(bad)) << bad;
        EXPECT_NE(choice.Problem().find("SQLite"), std::string::npos) << bad;
    }
    choice.kind = CConnectionChoice::PostgreSQL;  // only the file of SQLite is checked
    EXPECT_EQ(choice.Problem(), "");
}

TEST(ConnectionChoice, TestConnectGivesTheReason) {
    // An empty result means success, so any text is the reason for a failure.
    EXPECT_EQ(CConnectionChoice::TestConnection("Driver=SQLite3;Database=:memory:;"), "");
    EXPECT_NE(CConnectionChoice::TestConnection("Driver={No Such Driver};"), "");
}
