// The folder sites store on a fixture tree of site files: what it lists,
// where it looks, and what it leaves out.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <utime.h>

#include <ctime>
#include <fstream>

#include "model/service.h"
#include "platform/files.h"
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

// Rows kept for the next run: a fresh store lists unchanged files from
// them without opening the files, and reads every changed file again.
TEST_F(FolderStore, RowsKeptForTheNextRunGiveWayToAnyChange) {
    const auto kept = f.sites.parent_path() / "profile" / "sitelist.cache";
    const auto acme = f.sites / "acme.tvx", bolt = f.sites / "bolt.tvx", cole = f.sites / "cole.tvx";
    WriteSiteHead(acme, 6, 7, 3, Harbour("Acme"));
    WriteSiteHead(bolt, 6, 7, 3, Harbour("Bolt"));
    WriteSiteHead(cole, 6, 7, 3, Harbour("Cole"));
    auto names = [&] {
        CClientsFileDB store(kept);
        SiteList list;
        store.FillSiteList(f.sites.string(), list);
        std::vector<std::string> shown;
        for (const auto& row : list) shown.push_back(row.texts[0] + "/" + row.texts[site_list::kModel]);
        return shown;
    };
    const std::string model = "/Tarvos Harbour PS64";
    EXPECT_EQ(names(), (std::vector<std::string>{"Acme" + model, "Bolt" + model, "Cole" + model}));
    ASSERT_TRUE(std::filesystem::exists(kept));

    // Writes a head into the file itself, which stays the same file.
    auto write_in_place = [&](const std::filesystem::path& file, const std::string& name) {
        const auto scratch = f.sites.parent_path() / "scratch.head";
        WriteSiteHead(scratch, 6, 7, 3, Harbour(name));
        const auto bytes = platform::readFile(scratch);
        ASSERT_TRUE(bytes);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << *bytes;
    };
    struct stat before {};
    ASSERT_EQ(::stat(acme.c_str(), &before), 0);
    const timespec written[2] = {before.st_mtim, before.st_mtim};
    // Unchanged to the kept key (same file, time and size): not opened, so
    // even other bytes written in place and the time set back show the kept row.
    write_in_place(acme, "Acmx");
    ASSERT_EQ(::utimensat(AT_FDCWD, acme.c_str(), written, 0), 0);
    // Rewritten in place with a new time; replaced by another file of the
    // same size and time; gone.
    write_in_place(bolt, "Bol2");
    const timespec later[2] = {{before.st_mtim.tv_sec + 60, 0}, {before.st_mtim.tv_sec + 60, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, bolt.c_str(), later, 0), 0);
    struct stat cole_before {};
    ASSERT_EQ(::stat(cole.c_str(), &cole_before), 0);
    WriteSiteHead(f.sites / "cole.new", 6, 7, 3, Harbour("Col2"));
    const timespec cole_written[2] = {cole_before.st_mtim, cole_before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, (f.sites / "cole.new").c_str(), cole_written, 0), 0);
    std::filesystem::rename(f.sites / "cole.new", cole);
    EXPECT_EQ(names(), (std::vector<std::string>{"Acme" + model, "Bol2" + model, "Col2" + model}));
    {
        // A search lists a part of the folder: the rest stays kept.
        CClientsFileDB store(kept);
        store.m_searchText = "bol";
        SiteList list;
        store.FillSiteList(f.sites.string(), list);
        ASSERT_EQ(list.size(), 1u);
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"Acme" + model, "Bol2" + model, "Col2" + model}));
    std::filesystem::remove(acme);
    EXPECT_EQ(names(), (std::vector<std::string>{"Bol2" + model, "Col2" + model}));

    // A damaged file of kept rows is ignored as a whole.
    WriteSiteHead(acme, 6, 7, 3, Harbour("Acme"));
    const auto bytes = platform::readFile(kept);
    ASSERT_TRUE(bytes);
    for (std::size_t cut : {bytes->size() - 3, bytes->size() / 2, std::size_t{5}}) {
        std::string damaged = bytes->substr(0, cut) + std::string(40, '\xff');
        ASSERT_TRUE(platform::writeFileAtomic(kept, damaged));
        EXPECT_EQ(names(), (std::vector<std::string>{"Acme" + model, "Bol2" + model, "Col2" + model}));
    }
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
