// Where a site row's stored path leads, as the list shows it: the list's
// resolver (each folder listed once) gives what the rule for a single row
// gives, for every kind of entry a folder may hold.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "sites/site_row_path.h"

namespace {

namespace fs = std::filesystem;

class SiteRowPath : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tarv-row-path-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        fs::create_directories(root / "Sites" / "sub.tvx");
        for (const char* name : {"Exact.tvx", "Renamed.tvx", "twin.tvx", "TWIN.tvx"})
            std::ofstream(root / "Sites" / name) << "site";
        fs::create_symlink(root / "Sites" / "Exact.tvx", root / "Sites" / "link.tvx");
        fs::create_symlink(root / "Sites" / "gone.tvx", root / "Sites" / "dangling.tvx");
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    std::string At(const char* relative) const { return (root / relative).string(); }

    fs::path root;
};

TEST_F(SiteRowPath, TheListGivesWhatEachRowWouldGive) {
    struct Case {
        std::string row_path;
        std::string shown;
    } cases[] = {
        {At("Sites/Exact.tvx"), At("Sites/Exact.tvx")},      // the file itself
        {At("Sites/renamed.TVX"), At("Sites/Renamed.tvx")},  // differs only in case: the file
        {At("sites/Exact.tvx"), At("Sites/Exact.tvx")},      // also in a folder's name
        {At("Sites/Twin.tvx"), At("Sites/Twin.tvx")},        // two files could be meant: as stored
        {At("Sites/link.tvx"), At("Sites/link.tvx")},        // a link to a file
        {At("Sites/dangling.tvx"), At("Sites/dangling.tvx")},
        {At("Sites/sub.tvx"), At("Sites/sub.tvx")},  // a folder is no site file
        {At("Sites/missing.tvx"), At("Sites/missing.tvx")},
        {At("Nowhere/Exact.tvx"), At("Nowhere/Exact.tvx")},
        {At("Sites/../Sites/Exact.tvx"), At("Sites/../Sites/Exact.tvx")},
        {"Exact.tvx", "Exact.tvx"},  // no folder to look in
        {"", ""},
    };
    site_row_path::ListResolver list;
    for (const Case& c : cases) {
        EXPECT_EQ(site_row_path::Resolve(c.row_path), c.shown) << c.row_path;
        EXPECT_EQ(list.Resolve(c.row_path), c.shown) << c.row_path;
    }
}

}  // namespace
