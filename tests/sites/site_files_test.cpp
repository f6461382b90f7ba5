// Deleting a site file in two steps: set aside, then gone or put back; a
// file that took the name meanwhile is never written over.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files.h"
#include "sites/site_files.h"
#include "support/temp_folder.h"

namespace {

TEST(SiteFileRemoval, PutBackUnlessTheNameWasTakenMeanwhile) {
    TempFolder folder;
    const std::filesystem::path site = folder.write("Quay.tvx", "site");

    SiteFileRemoval undone(site.string());
    std::string error;
    ASSERT_TRUE(undone.SetAside(&error)) << error;
    EXPECT_FALSE(std::filesystem::exists(site));
    EXPECT_TRUE(undone.Restore());
    EXPECT_EQ(platform::readFile(site).value_or(""), "site");

    SiteFileRemoval blocked(site.string());
    ASSERT_TRUE(blocked.SetAside(&error)) << error;
    folder.write("Quay.tvx", "another");
    std::string kept_as;
    EXPECT_FALSE(blocked.Restore(&kept_as));
    EXPECT_EQ(platform::readFile(site).value_or(""), "another");
    EXPECT_EQ(platform::readFile(kept_as).value_or("<gone>"), "site");  // told where it is, not lost
}

}  // namespace
