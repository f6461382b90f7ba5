// The folder sites store on a fixture tree of site files: what it lists,
// where it looks, and what it leaves out.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <ctime>

#include "model/service.h"
#include "sites/clients_file_db.h"
#include "sites/site_file_header.h"
#include "sites_fixture.h"

namespace {

// Names of harbour64's and classic30's account values, in file order.
std::vector<std::string> Harbour(const std::string& name) {
    return {name, "Client " + name,    "Street 1", "Haifa", "North", "31000", "04-8000000", "1", "04-9000000",
            "1",  "More about " + name};
}

class FolderStore : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(f.ready()) << f.error(); }

    std::vector<std::string> Names(const std::string& search, bool subfolders) {
        theService().WriteSetting("Settings", "LookInSubFolders", subfolders ? "1" : "0");
        CClientsFileDB store;
        store.m_searchText = search;
        SiteList list;
        store.FillSiteList(f.sites.string() + "/", list);
        std::vector<std::string> names;
        for (const auto& row : list) names.push_back(row.texts[0]);
        return names;
    }

    SitesFixture f;
};

TEST_F(FolderStore, ListsTheFolderAloneUnlessASearchLooksBelow) {
    WriteSiteHead(f.sites / "Acme.tvx", 6, 7, 3, Harbour("Acme"));
    WriteSiteHead(f.sites / "bolt.TVX", 6, 7, 3, Harbour("Bolt"));
    WriteSiteHead(f.sites / "north/acorn.tvx", 6, 7, 3, Harbour("Acorn"));
    WriteSiteHead(f.sites / "north/deeper/acre.tvx", 6, 7, 3, Harbour("Acre"));
    WriteSiteHead(f.sites / "old.sites/ace.tvx", 6, 7, 3, Harbour("Ace"));
    WriteSiteHead(f.sites / "notes.txt", 6, 7, 3, Harbour("Notes"));

    // An empty search lists the folder alone, whatever the setting says.
    EXPECT_EQ(Names("", true), (std::vector<std::string>{"Acme", "Bolt"}));
    EXPECT_EQ(f.site.test.context().sitePanel().KnownSiteNames(), (std::vector<std::string>{"Acme", "Bolt"}));
    EXPECT_EQ(Names("ac", false), std::vector<std::string>{"Acme"});
    // Below: depth first; a folder whose name holds a dot is not entered.
    EXPECT_EQ(Names(" AC ", true), (std::vector<std::string>{"Acme", "Acorn", "Acre"}));
}

TEST_F(FolderStore, ARowShowsTheHeadersValuesModelPathAndDate) {
    const auto file = f.sites / "acme.tvx";
    WriteSiteHead(file, 6, 7, 3, Harbour("Acme"));
    std::tm march{};
    march.tm_year = 2009 - 1900;
    march.tm_mon = 2;
    march.tm_mday = 5;
    march.tm_hour = 12;
    const utimbuf times{std::mktime(&march), std::mktime(&march)};
    ASSERT_EQ(::utime(file.c_str(), &times), 0);

    CClientsFileDB store;
    SiteList list;
    store.FillSiteList(f.sites.string(), list);
    ASSERT_EQ(list.size(), 1u);
    const std::vector<std::string> expected = {
        "Acme",        "Client Acme",   "Street 1",   "Haifa",           "North",
        "31000",       "04-8000000",    "04-9000000", "More about Acme", "Tarvos Harbour PS64",
        file.string(), "March 05, 2009"};
    EXPECT_EQ(list[0].texts, expected);
    EXPECT_EQ(list[0].image, -1);

    // In contract-number mode the contract column follows the name.
    std::vector<std::string> values = Harbour("Acme");
    values.resize(21);
    values[19] = "K-19";
    WriteSiteHead(file, 6, 7, 3, values);
    f.site.test.context().app().m_bUseContractNumber = 1;
    store.FillSiteList(f.sites.string(), list);
    ASSERT_EQ(list.size(), 1u);
    ASSERT_EQ(list[0].texts.size(), 13u);
    EXPECT_EQ(list[0].texts[1], "K-19");
    EXPECT_EQ(list[0].texts[2], "Client Acme");
}

TEST_F(FolderStore, OlderAndBrokenFiles) {
    // Before version 4 a file names no model: key 0, eight values.
    WriteSiteHead(f.sites / "old.tvx", 3, 0, 0, {"Old", "Client", "A", "C", "S", "Z", "P", "Info"});
    // Ends inside its values, is no site file, or is empty: left out.
    WriteSiteHead(f.sites / "short.tvx", 6, 7, 3, {"Short", "Client"});
    WriteSiteHead(f.sites / "wrong.tvx", 77, 7, 3, Harbour("Wrong"));
    f.site.test.folder.write("sites/empty.tvx", "");
    CClientsFileDB store;
    SiteList list;
    store.FillSiteList(f.sites.string(), list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].texts[0], "Old");
    EXPECT_EQ(list[0].texts[site_list::kAdditionalInfo], "Info");
    EXPECT_EQ(list[0].texts[site_list::kSecondaryPhone], "");
    EXPECT_EQ(list[0].texts[site_list::kModel], "");  // no model of key 0 in the catalogue
}

TEST_F(FolderStore, ALinkBackUpTheTreeIsWalkedOnce) {
    WriteSiteHead(f.sites / "north/acme.tvx", 6, 7, 3, Harbour("Acme"));
    std::filesystem::create_directory_symlink(f.sites, f.sites / "north/up");
    std::filesystem::create_directory_symlink(f.sites / "north", f.sites / "again");
    EXPECT_EQ(Names("acme", true), std::vector<std::string>{"Acme"});
}

TEST_F(FolderStore, FilePathsStayInsideTheFolder) {
    CClientsFileDB store;
    const std::string folder = "/data/sites";
    EXPECT_EQ(store.GetFilePath("acme.tvx", &folder), "/data/sites/acme.tvx");
    EXPECT_EQ(store.GetFilePath("acme.tvx", nullptr), f.sites.string() + "/acme.tvx");
    EXPECT_EQ(store.GetFilePath("../acme.tvx", &folder), "");
    EXPECT_EQ(store.GetFilePath("x/acme.tvx", &folder), "");
    EXPECT_EQ(store.SaveSite("/any.tvx"), 1);
    EXPECT_EQ(store.DeleteSite("/any.tvx"), 1);
}

// A head longer than the first read is read on to its end.
TEST(SiteFileHeader, ALongHeadIsReadWhole) {
    TempFolder folder;
    const auto file = folder / "long.tvx";
    std::vector<std::string> values = Harbour("Long");
    values[10] = std::string(70000, 'x');
    WriteSiteHead(file, 6, 7, 3, values);
    auto head = ReadSiteFileHeader(file, 1252, [](std::uint8_t, std::uint8_t) { return HeaderValueCounts{11, 11}; });
    ASSERT_TRUE(head);
    EXPECT_EQ(head->values.size(), 11u);
    EXPECT_EQ(head->values[10].size(), 70000u);
}

}  // namespace
