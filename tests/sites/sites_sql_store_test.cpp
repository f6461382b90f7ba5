// The database sites store on SQLite and on the PostgreSQL test server:
// the rows a save writes, the list and its search, the batch marks, and the
// delete; and that a site file and its row never disagree unnoticed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "model/byte_stream.h"
#include "model/service.h"
#include "model/tarv_doc.h"
#include "platform/files.h"
#include "platform/presenter.h"
#include "sites/app_database.h"
#include "sites/clients_dlg.h"
#include "sites/clients_sql_db.h"
#include "sites/sites_texts.h"
#include "sites/sql_connection.h"
#include "sites_fixture.h"

namespace {

class SqlStore : public ::testing::TestWithParam<TestServer> {
protected:
    SqlStore() : f(GetParam()) {}
    void SetUp() override { ASSERT_TRUE(f.ready()) << f.error(); }

    std::string Q(const std::string& name) const { return f.Quote(name); }
    // The PanelSite rows: account, path, and the named column.
    std::vector<std::vector<std::string>> Rows(const std::string& column = "PanelSiteName") {
        return f.Query("SELECT " + Q("Account") + ", " + Q("FilePath") + ", " + Q(column) + " FROM " + Q("PanelSite") +
                       " ORDER BY " + Q("Account"));
    }
    SiteList List(const std::string& search = {}) {
        CClientsSqlDB store;
        store.m_searchText = search;
        SiteList list;
        store.FillSiteList({}, list);
        return list;
    }
    void AddRow(const std::string& account, const std::string& path) {
        f.Run("INSERT INTO " + Q("PanelSite") + " (" + Q("Account") + ", " + Q("FilePath") + ", " + Q("PanelSiteName") +
                  ") VALUES (?, ?, ?)",
              {account, path, account});
    }

    SitesFixture f;
};

TEST_P(SqlStore, TwoSavesOfASiteKeepOneRowUpdatedInPlace) {
    f.SetAccount("Account number", "1234");
    f.SetAccount("City", "Haifa");
    const auto path = f.sites / "North/Acme.Tvx";
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(f.SaveAs(path));
    auto rows = Rows("City");
    ASSERT_EQ(rows.size(), 1u);
    // The account is the name in upper case; the path keeps its letters.
    EXPECT_EQ(rows[0][0], "ACME");
    EXPECT_EQ(rows[0][1], path.string());
    EXPECT_EQ(rows[0][2], "Haifa");

    f.SetAccount("City", "Akko");
    ASSERT_TRUE(f.SaveAs(path));
    rows = Rows("City");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][2], "Akko");
    // The model, the server's time, and the codes only in protected form.
    auto more = f.Query("SELECT " + Q("Model") + ", " + Q("Modified") + " FROM " + Q("PanelSite"));
    EXPECT_EQ(more[0][0], "Tarvos Harbour PS64");
    EXPECT_EQ(more[0][1].size(), 19u);
    EXPECT_TRUE(f.presenter().shown.empty());
}

TEST_P(SqlStore, AnotherFileOfTheSameAccountIsRefused) {
    f.SetAccount("City", "Haifa");
    std::filesystem::create_directories(f.sites / "a");
    std::filesystem::create_directories(f.sites / "b");
    ASSERT_TRUE(f.SaveAs(f.sites / "a/acme.tvx"));
    f.SetAccount("City", "Eilat");
    EXPECT_FALSE(f.SaveAs(f.sites / "b/ACME.tvx"));
    EXPECT_EQ(f.Shown(43449), 1);
    EXPECT_NE(f.presenter().shown.back().text.find((f.sites / "a/acme.tvx").string()), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(f.sites / "b/ACME.tvx"));
    auto rows = Rows("City");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][2], "Haifa");
}

TEST_P(SqlStore, AFileListedUnderAnotherAccountMovesOnlyWhenTheOperatorSaysSo) {
    const auto path = f.sites / "acme.tvx";
    AddRow("OLDNAME", path.string());
    f.presenter().answers = {platform::mb::IdNo};
    EXPECT_FALSE(f.SaveAs(path));
    EXPECT_EQ(f.Shown(43450), 1);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(Rows()[0][0], "OLDNAME");

    f.presenter().answers = {platform::mb::IdYes};
    EXPECT_TRUE(f.SaveAs(path));
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "ACME");
}

// A row the database refuses is reported, and the site file is not written:
// the file never runs ahead of its row.
TEST_P(SqlStore, ARefusedRowIsReportedAndTheFileIsNotWritten) {
    if (GetParam() == TestServer::SQLite)
        f.Run("CREATE TRIGGER refuse BEFORE INSERT ON " + Q("PanelSite") + " WHEN NEW." + Q("City") +
              " = 'Nowhere' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    else
        f.Run("ALTER TABLE " + Q("PanelSite") + " ADD CONSTRAINT refuse CHECK (" + Q("City") + " <> 'Nowhere')");
    f.SetAccount("City", "Nowhere");
    const auto path = f.sites / "acme.tvx";
    EXPECT_FALSE(f.SaveAs(path));
    EXPECT_EQ(f.Shown(sites_text::kSiteRowNotWritten), 1);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(f.Count("PanelSite"), 0);
}

// A file that cannot be written takes its new row back.
TEST_P(SqlStore, AFileThatCannotBeWrittenLeavesNoRow) {
    f.SetAccount("City", "Haifa");
    ASSERT_TRUE(f.SaveAs(f.sites / "acme.tvx"));
    f.SetAccount("City", "Akko");
    EXPECT_FALSE(f.SaveAs(f.sites / "no such folder/other.tvx"));
    EXPECT_EQ(f.Shown(36104), 1);
    auto rows = Rows("City");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "ACME");
    EXPECT_EQ(rows[0][2], "Haifa");
    // The link is free for the next statement.
    EXPECT_TRUE(f.SaveAs(f.sites / "acme.tvx"));
    EXPECT_EQ(Rows("City")[0][2], "Akko");
}

TEST_P(SqlStore, ListSearchAndContractNumbers) {
    AddRow("ALPHA", (f.sites / "alpha.tvx").string());
    AddRow("BETA", (f.sites / "beta.tvx").string());
    AddRow("GAMMA", (f.sites / "gamma.tvx").string());
    f.Run("UPDATE " + Q("PanelSite") + " SET " + Q("ContractNum") + " = 'K-77' WHERE " + Q("Account") + " = 'GAMMA'");
    SiteList all = List();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].texts[0], "ALPHA");
    EXPECT_EQ(all[1].texts[site_list::FilePathColumn(false)], (f.sites / "beta.tvx").string());
    EXPECT_EQ(f.site.test.context().sitePanel().KnownSiteNames(), (std::vector<std::string>{"ALPHA", "BETA", "GAMMA"}));

    SiteList found = List("  ph ");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].account, "ALPHA");
    EXPECT_TRUE(List("k-7").empty());
    f.site.test.context().app().m_bUseContractNumber = 1;
    found = List("k-7");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].account, "GAMMA");
    EXPECT_EQ(found[0].texts.size(), 13u);
    EXPECT_EQ(found[0].texts[1], "K-77");
}

TEST_P(SqlStore, BatchAndProblemMarksOfTheOperatorsNewestTask) {
    for (const char* account : {"A1", "A2", "A3", "A4"}) AddRow(account, (f.sites / account).string() + ".tvx");
    // Tasks of the operator: an older one and the newest Pending one.
    for (int task : {1, 2})
        f.Run("INSERT INTO " + Q("BatchTask") + " (" + Q("Task#") + ", " + Q("CreateBy") + ", " + Q("Type") +
                  ") VALUES (?, 'dana', 2)",
              {task});
    auto account_row = [&](const char* account, int task, int status) {
        f.Run("INSERT INTO " + Q("BatchAccount") + " (" + Q("Account#") + ", " + Q("Task#") + ", " + Q("Status") +
                  ") VALUES (?, ?, ?)",
              {account, task, status});
    };
    account_row("A1", 2, -1);
    account_row("A1", 2, -1);  // a repeated batch row: still one site
    account_row("A2", 2, 99);
    account_row("A3", 1, 1);  // an older task: not shown
    auto problem = [&](const char* account, const char* status) {
        f.Run("INSERT INTO " + Q("StatusTable") + " (" + Q("Account#") + ", " + Q("Status") + ") VALUES (?, ?)",
              {account, status});
    };
    problem("A2", "Low battery");
    problem("A2", "Tamper");  // two problems: still one row
    problem("A3", "Low battery");
    problem("A4", "Control Panel OK");

    auto images = [&] {
        std::vector<int> result;
        for (const auto& row : List()) result.push_back(row.image);
        return result;
    };
    // Nobody logged in: no task, only the problem mark.
    EXPECT_EQ(images(), (std::vector<int>{-1, 10, 10, -1}));
    f.op.name = "dana";
    EXPECT_EQ(images(), (std::vector<int>{0, 8, 10, -1}));
}

TEST_P(SqlStore, DeleteRemovesTheAccountsRowsOrRefusesWhileInProcess) {
    AddRow("ACME", (f.sites / "acme.tvx").string());
    AddRow("OTHER", (f.sites / "other.tvx").string());
    f.Run("INSERT INTO " + Q("BatchTask") + " (" + Q("Task#") + ", " + Q("Type") + ") VALUES (5, 1)");
    f.Run("INSERT INTO " + Q("BatchTaskInformation") + " (" + Q("Task#") + ", " + Q("Data") + ") VALUES (5, 'x')");
    for (const char* account : {"ACME", "OTHER"}) {
        f.Run("INSERT INTO " + Q("BatchAccount") + " (" + Q("Account#") + ", " + Q("Task#") + ", " + Q("Status") +
                  ") VALUES (?, 5, 1)",
              {account});
        f.Run("INSERT INTO " + Q("StatusTable") + " (" + Q("Account#") + ") VALUES (?)", {account});
        f.Run("INSERT INTO " + Q("ZoneDefinition") + " (" + Q("Account") + ") VALUES (?)", {account});
        f.Run("INSERT INTO " + Q("EventLogsTable") + " (" + Q("Account#") + ") VALUES (?)", {account});
    }
    CClientsSqlDB store;
    f.Run("UPDATE " + Q("BatchAccount") + " SET " + Q("Status") + " = 0 WHERE " + Q("Account#") + " = 'ACME'");
    EXPECT_EQ(store.DeleteSite((f.sites / "ACME.TVX").string()), 0);
    EXPECT_EQ(f.Shown(43451), 1);
    EXPECT_EQ(f.Count("PanelSite"), 2);

    f.Run("UPDATE " + Q("BatchAccount") + " SET " + Q("Status") + " = 1");
    // A row whose path differs only in case, and leads to no other file,
    // is the site's.
    EXPECT_EQ(store.DeleteSite((f.sites / "ACME.TVX").string()), 1);
    for (const auto& [table, column] :
         std::vector<std::pair<std::string, std::string>>{{"PanelSite", "Account"},
                                                          {"ZoneDefinition", "Account"},
                                                          {"BatchAccount", "Account#"},
                                                          {"StatusTable", "Account#"},
                                                          {"EventLogsTable", "Account#"}}) {
        EXPECT_EQ(f.Count(table, Q(column) + " = 'ACME'"), 0) << table;
        EXPECT_EQ(f.Count(table, Q(column) + " = 'OTHER'"), 1) << table;
    }
    EXPECT_EQ(f.Count("BatchTask"), 1);
    EXPECT_EQ(f.Count("BatchTaskInformation"), 1);
    // A path the table does not hold has nothing to delete.
    EXPECT_EQ(store.DeleteSite((f.sites / "none.tvx").string()), 1);
}

TEST_P(SqlStore, PathsAccountsAndModelsAreFoundIgnoringCase) {
    AddRow("ACME", (f.sites / "Acme.tvx").string());
    f.Run("UPDATE " + Q("PanelSite") + " SET " + Q("Model") + " = 'Tarvos Classic 30'");
    AddRow("BETA", (f.sites / "beta.tvx").string());
    CClientsSqlDB store;
    EXPECT_EQ(store.GetFilePath("acme", nullptr), (f.sites / "Acme.tvx").string());
    EXPECT_EQ(store.GetFilePath("nobody", nullptr), "");
    EXPECT_TRUE(store.AccountExists("Beta"));
    std::vector<std::string> accounts = {"stale"};
    store.GetAccountsByModel(accounts, {"Tarvos Classic 30"});
    EXPECT_EQ(accounts, std::vector<std::string>{"ACME"});
    store.GetAccountsByModel(accounts, {});
    EXPECT_EQ(accounts, (std::vector<std::string>{"ACME", "BETA"}));
    EXPECT_EQ(CClientsSqlDB::AccountOfPath("/x/y/my.site.tvx"), "MY.SITE");
    EXPECT_EQ(CClientsSqlDB::AccountOfPath("/x/y/lower.tvx"), "LOWER");
}

// File names count their letter case: "AB12.tvx" beside "ab12.tvx" is a
// second file of the account AB12, refused as one in another folder is,
// also while another instance holds "ab12.tvx" open.
TEST_P(SqlStore, ANameThatDiffersOnlyInCaseIsASecondFileOfItsAccount) {
    f.SetAccount("City", "Haifa");
    const auto lower = f.sites / "ab12.tvx";
    ASSERT_TRUE(f.SaveAs(lower));
    // Another instance has it open now.
    ByteWriter lock;
    lock.WriteArchiveText("OTHERPC(2)");
    ASSERT_TRUE(platform::writeFileAtomic(CTarvDoc::GetLockFileName(lower.string()), lock.Bytes()));

    f.SetAccount("City", "Eilat");
    EXPECT_FALSE(f.SaveAs(f.sites / "AB12.tvx"));
    EXPECT_EQ(f.Shown(43449), 1);
    EXPECT_EQ(f.Shown(43450), 0);
    EXPECT_FALSE(std::filesystem::exists(f.sites / "AB12.tvx"));
    EXPECT_EQ(Rows("City"), (std::vector<std::vector<std::string>>{{"AB12", lower.string(), "Haifa"}}));
    SiteList list = List();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].texts[site_list::FilePathColumn(false)], lower.string());
}

// Accounts are upper-cased by one rule for every alphabet, in our code:
// the engine's UPPER (ASCII only in SQLite) decides nothing. A row written
// by the older ASCII-only rule keeps its account and is found by the same
// key.
TEST_P(SqlStore, AccountsAreUpperCasedByOneRuleForEveryAlphabet) {
    const std::string cay = "çay", CAY = "ÇAY";
    const std::string koshe = "köşe", KOSHE = "KÖŞE", older = "KöşE";  // köşe by the older rule
    std::filesystem::create_directories(f.sites / "a");
    std::filesystem::create_directories(f.sites / "b");
    const auto first = f.sites / "a" / (cay + ".tvx");
    ASSERT_TRUE(f.SaveAs(first));
    EXPECT_EQ(Rows()[0][0], CAY);
    CClientsSqlDB store;
    for (const std::string& typed : {cay, CAY, std::string("Çay")}) {
        EXPECT_EQ(store.GetFilePath(typed, nullptr), first.string()) << typed;
        EXPECT_TRUE(store.AccountExists(typed)) << typed;
    }
    // The same account from another folder is a second file of it.
    EXPECT_FALSE(f.SaveAs(f.sites / "b" / (CAY + ".tvx")));
    EXPECT_EQ(f.Shown(43449), 1);
    EXPECT_EQ(f.Shown(43450), 0);
    EXPECT_EQ(f.Shown(sites_text::kSiteRowNotWritten), 0);
    EXPECT_EQ(f.Count("PanelSite"), 1);

    const auto old_site = f.sites / "a" / (koshe + ".tvx");
    AddRow(older, old_site.string());
    EXPECT_EQ(store.GetFilePath(KOSHE, nullptr), old_site.string());
    EXPECT_EQ(List("öş").size(), 1u);
    EXPECT_EQ(List("Ça").size(), 1u);
    f.SetAccount("City", "Izmir");
    ASSERT_TRUE(f.SaveAs(old_site));
    // Its own row, updated: the account stays as stored, which the other
    // tables refer to.
    EXPECT_EQ(f.Count("PanelSite"), 2);
    EXPECT_EQ(f.Count("PanelSite", Q("Account") + " = ? AND " + Q("City") + " = 'Izmir'", {older}), 1);
    EXPECT_FALSE(f.SaveAs(f.sites / "b" / (KOSHE + ".tvx")));
    EXPECT_EQ(f.Shown(43449), 2);
}

// A row whose path differs from its file only in case (the file was
// renamed, or the row written where case did not count) stands for that
// file: the list offers the file, which opens, saves under its own row and
// is deleted with its records.
TEST_P(SqlStore, ARowWhosePathDiffersOnlyInCaseFollowsItsFile) {
    f.SetAccount("City", "Haifa");
    const auto file = f.sites / "Ab12.tvx";
    ASSERT_TRUE(f.SaveAs(file));
    const std::string upper = (f.sites / "AB12.TVX").string();
    f.Run("UPDATE " + Q("PanelSite") + " SET " + Q("FilePath") + " = ?", {upper});

    SiteList list = List();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].texts[site_list::FilePathColumn(false)], file.string());
    CClientsSqlDB store;
    EXPECT_EQ(store.GetFilePath("ab12", nullptr), file.string());
    EXPECT_TRUE(f.site.Document().OnOpenDocument(list[0].texts[site_list::FilePathColumn(false)]));
    EXPECT_EQ(f.Shown(36106), 0);
    f.SetAccount("City", "Akko");
    ASSERT_TRUE(f.SaveAs(file));
    EXPECT_EQ(Rows("City"), (std::vector<std::vector<std::string>>{{"AB12", file.string(), "Akko"}}));

    f.Run("UPDATE " + Q("PanelSite") + " SET " + Q("FilePath") + " = ?", {upper});
    f.site.Document().OnCloseSite();
    CClientsDlg dialog(SitesServicesOf(f.site.test.context()), std::make_unique<CClientsSqlDB>());
    dialog.OnInitDialog();
    dialog.SetSelection({0});
    dialog.OnDelete();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(f.Count("PanelSite"), 0);
    EXPECT_TRUE(dialog.Rows().empty());
}

INSTANTIATE_TEST_SUITE_P(Servers, SqlStore, ::testing::Values(TestServer::SQLite, TestServer::PostgreSQL),
                         [](const auto& info) { return TestServerName(info.param); });

// The embedded database is made, with its tables, the first time the
// program opens it: the default one in the user's data folder (made too),
// another one in a folder that exists. A missing folder elsewhere stays an
// error, and an existing database is not given tables behind its back.
TEST(EmbeddedDatabase, IsMadeWithItsTablesOnFirstUse) {
    SitesFixture f;
    ASSERT_TRUE(f.ready()) << f.error();
    // In the user's data folder, which is made (private) on first use.
    const auto file = DefaultSitesDatabaseFile();
    ASSERT_EQ(file, f.site.test.dataFolder() / "sites.db");
    std::filesystem::remove_all(file.parent_path());
    auto string_of = [](const std::filesystem::path& path) {
        return "Driver=SQLite3;Database=" + path.string() + ";Timeout=5000;";
    };
    {
        CSQLConnection connection;
        ASSERT_EQ(connection.Connect(string_of(file)), 1);
        EXPECT_TRUE(std::filesystem::exists(file));
        EXPECT_EQ(std::filesystem::status(file.parent_path()).permissions(), std::filesystem::perms::owner_all);
        EXPECT_NE(connection.GetConnection()->GetTableDef("PanelSite"), nullptr);
        EXPECT_EQ(connection.Execute("DELETE FROM \"PanelSite\""), 1);
    }
    {
        CSQLConnection connection;
        EXPECT_EQ(connection.Connect(string_of(f.site.test.folder / "nowhere/sites.db")), 0);
        EXPECT_FALSE(std::filesystem::exists(f.site.test.folder / "nowhere"));
    }
    const auto other = f.site.test.folder / "other.db";
    {
        CSQLConnection connection;
        ASSERT_EQ(connection.Connect(string_of(other)), 1);
        EXPECT_NE(connection.GetConnection()->GetTableDef("PanelSite"), nullptr);
        EXPECT_EQ(connection.Execute("DROP TABLE \"PanelSite\""), 1);
    }
    CSQLConnection again;
    ASSERT_EQ(again.Connect(string_of(other)), 1);
    EXPECT_EQ(again.GetConnection()->GetTableDef("PanelSite"), nullptr);
}

}  // namespace
