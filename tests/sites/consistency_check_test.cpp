// The database consistency check on a fixture folder tree, on SQLite and on
// the PostgreSQL test server: files without a row, rows that follow a moved
// file, rows without a file, the conflicts that end the check, and what it
// leaves alone (other instances' locks, open sites, other sites' rows).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/byte_stream.h"
#include "model/tarv_doc.h"
#include "platform/files.h"
#include "platform/presenter.h"
#include "platform/text.h"
#include "registry/app_context.h"
#include "sites/database_consistency_check.h"
#include "sites/sites_texts.h"
#include "sites_fixture.h"

namespace {

namespace fs = std::filesystem;

bool Has(const std::vector<std::string>& lines, const std::string& text) {
    for (const auto& line : lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

class ConsistencyCheck : public ::testing::TestWithParam<TestServer> {
protected:
    ConsistencyCheck() : f(GetParam()) {}
    void SetUp() override {
        ASSERT_TRUE(f.ready()) << f.error();
        // One real site file, copied wherever a test needs a site; its own row goes.
        f.NewSite("Master site");
        master = f.site.test.folder / "master.tvx";
        ASSERT_TRUE(f.SaveAs(master));
        f.Run("DELETE FROM " + Q("PanelSite"));
        root = f.site.test.folder / "tree";
        fs::create_directories(root);
    }

    std::string Q(const std::string& name) const { return f.Quote(name); }
    fs::path Site(const fs::path& relative) {
        const fs::path path = root / relative;
        fs::create_directories(path.parent_path());
        fs::copy_file(master, path, fs::copy_options::overwrite_existing);
        return path;
    }
    void AddRow(const std::string& account, const std::string& path) {
        f.Run("INSERT INTO " + Q("PanelSite") + " (" + Q("Account") + ", " + Q("FilePath") + ") VALUES (?, ?)",
              {account, path});
    }
    // Account and path of every row, by account.
    std::vector<std::vector<std::string>> Rows() {
        return f.Query("SELECT " + Q("Account") + ", " + Q("FilePath") + " FROM " + Q("PanelSite") + " ORDER BY " +
                       Q("Account") + ", " + Q("FilePath"));
    }
    static void WriteLock(const fs::path& site, const std::string& owner) {
        ByteWriter out;
        out.WriteArchiveText(owner);
        ASSERT_TRUE(platform::writeFileAtomic(CTarvDoc::GetLockFileName(site.string()), out.Bytes()));
    }
    static std::string Bytes(const fs::path& file) {
        auto bytes = platform::readFile(file.string(), 1 << 24);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    }

    SitesFixture f;
    fs::path master;
    fs::path root;
    CDatabaseConsistencyCheck check{SitesServicesOf(f.site.test.context())};
};

// One run over a tree that holds every case the check mends by itself.
TEST_P(ConsistencyCheck, RegistersFollowsAndPurgesAndLeavesAloneWhatIsNotItsOwn) {
    const fs::path fresh = Site("Fresh.tvx");
    WriteLock(fresh, "OLDPC(1)");
    fs::last_write_time(CTarvDoc::GetLockFileName(fresh.string()),
                        fs::file_time_type::clock::now() - std::chrono::hours(2));
    const std::string fresh_bytes = Bytes(fresh);
    const fs::path moved = Site("Sub/Moved.tvx");
    AddRow("MOVED", (root / "Old/Moved.tvx").string());
    AddRow("GONE", (root / "Gone.tvx").string());
    // An older writer's upper-case path: the row follows its file.
    const fs::path kept = Site("Kept.tvx");
    AddRow("KEPT", platform::asciiUpper(kept.string()));
    // So does one outside the tree, whose file only the final pass finds.
    const fs::path outside = f.site.test.folder / "Outside/Far.tvx";
    fs::create_directories(outside.parent_path());
    fs::copy_file(master, outside);
    AddRow("FAR", (f.site.test.folder / "OUTSIDE/FAR.TVX").string());
    Site("Template/T1.tvx");
    Site("Old.Sites/Dotted.tvx");
    Site("Defaults.tvx");
    const fs::path held = Site("Held.tvx");
    WriteLock(held, "OTHERPC(2)");
    fs::create_directory_symlink(root, root / "Sub/Loop");  // a link back up the tree

    check.Run(root.string());

    EXPECT_EQ(Rows(), (std::vector<std::vector<std::string>>{
                          {"FAR", outside.string()},
                          {"FRESH", fresh.string()},
                          {"KEPT", kept.string()},
                          {"MOVED", moved.string()},
                      }));
    EXPECT_EQ(f.Shown(43513), 1);  // finished: the loop was walked once
    EXPECT_EQ(f.presenter().shown.size(), 1u);
    EXPECT_FALSE(fs::exists(CTarvDoc::GetLockFileName(fresh.string())));  // a stale lock goes
    EXPECT_EQ(Bytes(fresh), fresh_bytes);                                 // the file is not written
    EXPECT_TRUE(fs::exists(CTarvDoc::GetLockFileName(held.string())));    // another's fresh lock stays
    const auto& lines = check.Lines();
    EXPECT_TRUE(Has(lines, "Change File Path !"));
    EXPECT_TRUE(Has(lines, platform::asciiUpper(kept.string())));
    EXPECT_TRUE(Has(lines, "File " + (root / "Gone.tvx").string() + " Was Not Found"));
    EXPECT_TRUE(Has(lines, "In use by OTHERPC(2)"));
    EXPECT_FALSE(Has(lines, "Template"));
    EXPECT_FALSE(check.IsRunning());
    EXPECT_TRUE(check.IsStartEnabled());
    // The site that was open before the check is open again.
    EXPECT_EQ(f.site.Document().GetPathName(), master.string());
}

TEST_P(ConsistencyCheck, ASecondFileOfAnAccountEndsTheCheckBeforeThePurge) {
    Site("One/Twin.tvx");
    Site("Two/Twin.tvx");
    AddRow("GONE", (root / "Gone.tvx").string());
    check.Run(root.string());
    EXPECT_EQ(f.Shown(43509), 1);
    EXPECT_EQ(f.Shown(43513), 0);
    EXPECT_EQ(Rows(), (std::vector<std::vector<std::string>>{
                          {"GONE", (root / "Gone.tvx").string()},
                          {"TWIN", (root / "One/Twin.tvx").string()},
                      }));
}

// File names count their letter case: "ab12.tvx" and "AB12.tvx" are two
// files of one account, not one site.
TEST_P(ConsistencyCheck, NamesThatDifferOnlyInCaseAreTwoFilesOfOneAccount) {
    Site("ab12.tvx");
    Site("AB12.tvx");
    check.Run(root.string());
    EXPECT_EQ(f.Shown(43509), 1);
    EXPECT_EQ(f.Shown(43513), 0);
    EXPECT_EQ(Rows(), (std::vector<std::vector<std::string>>{{"AB12", (root / "AB12.tvx").string()}}));
    EXPECT_TRUE(Has(check.Lines(), (root / "ab12.tvx").string()));
}

// Only a file that is surely gone loses its row: one the disk cannot tell
// about (here a link that loops) keeps it.
TEST_P(ConsistencyCheck, ARowWhoseFileTheDiskCannotTellAboutIsKept) {
    fs::create_symlink(root / "Loop", root / "Loop");
    AddRow("LOOPED", (root / "Loop/Site.tvx").string());
    AddRow("GONE", (root / "Gone.tvx").string());
    check.Run(root.string());
    EXPECT_EQ(Rows(), (std::vector<std::vector<std::string>>{{"LOOPED", (root / "Loop/Site.tvx").string()}}));
    EXPECT_EQ(f.Shown(43513), 1);
}

// The check finds a site's row by the account its save recorded, also for
// a name with the extension twice: run after run, nothing changes.
TEST_P(ConsistencyCheck, ASiteNamedWithTheExtensionTwiceKeepsItsRow) {
    const fs::path site = Site("Quay.tvx.tvx");
    check.Run(root.string());
    check.Run(root.string());
    EXPECT_EQ(Rows(), (std::vector<std::vector<std::string>>{{"QUAY", site.string()}}));
    EXPECT_EQ(f.Shown(43513), 2);
    EXPECT_EQ(f.Shown(43511), 0);
}

// Rows that contradict a file go; a row that names another existing site
// file belongs to that site and goes only when the operator says so.
TEST_P(ConsistencyCheck, ContradictingRowsGoButAnotherSitesRowOnlyWhenTheOperatorSays) {
    const fs::path site = Site("Site.tvx");
    const fs::path elsewhere = Site("Other/Elsewhere.tvx");
    AddRow("WRONG", site.string());      // this file under another account
    AddRow("SITE", elsewhere.string());  // this account on another existing file
    f.presenter().answers = {platform::mb::IdNo};
    check.Run(root.string());
    EXPECT_EQ(f.Shown(sites_text::kCheckAskDeleteRow), 1);
    EXPECT_EQ(f.Shown(43511), 1);
    EXPECT_EQ(f.Shown(43513), 0);
    EXPECT_EQ(Rows(), (std::vector<std::vector<std::string>>{{"SITE", elsewhere.string()}}));
    EXPECT_TRUE(Has(check.Lines(), "Record kept"));

    AddRow("WRONG", site.string());
    f.presenter().answers = {platform::mb::IdYes};
    check.Run(root.string());
    EXPECT_TRUE(Rows().empty());
}

// The open site is not saved over: with changes the operator is asked
// first, and a refusal keeps the check from running.
TEST_P(ConsistencyCheck, AnOpenSiteWithChangesIsAskedAboutFirst) {
    const fs::path fresh = Site("Fresh.tvx");
    f.SetAccount("Client", "changed");
    f.site.Document().SetModifiedFlag(true);
    f.presenter().answers = {platform::mb::IdCancel};
    const std::string master_bytes = Bytes(master);
    check.Run(root.string());
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(Bytes(master), master_bytes);
    EXPECT_TRUE(f.site.Document().IsModified());
    EXPECT_EQ(f.Shown(43513), 0);
}

TEST_P(ConsistencyCheck, CancelStopsTheWalkWhereItIs) {
    for (const char* name : {"A/One.tvx", "B/Two.tvx", "C/Three.tvx"}) Site(name);
    AddRow("GONE", (root / "Gone.tvx").string());
    // Cancel reaches the check while it lets the window work.
    AppContext::current().loop().singleShot(CDatabaseConsistencyCheck::kPumpPerFolder_ms * 2,
                                            [this] { check.OnCancel(); });
    check.Run(root.string());
    EXPECT_FALSE(check.IsRunning());
    EXPECT_EQ(f.Shown(43513), 0);
    EXPECT_TRUE(f.presenter().shown.empty());
    EXPECT_LT(Rows().size(), 4u);
    EXPECT_EQ(Rows().front()[0], "GONE");  // the purge did not run
}

INSTANTIATE_TEST_SUITE_P(Servers, ConsistencyCheck, ::testing::Values(TestServer::SQLite, TestServer::PostgreSQL),
                         [](const auto& info) { return TestServerName(info.param); });

}  // namespace
