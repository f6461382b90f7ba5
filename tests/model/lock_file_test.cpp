/*
 * Checks the companion file that marks a site as open: how its name is formed, when it keeps a
 * site closed, and when a document writes, renews and removes its own. The rule tests plant
 * companions with WriteOwner and ask CheckLockFile; the later ones take a CTarvDoc through save,
 * open, refresh and close and look at the folder. Age is measured on the program's clock, which
 * the fixture's loop moves forward, so the tests need not wait. Messages to the user are read back
 * from the fixture's presenter.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "model/byte_stream.h"
#include "model/service.h"
#include "platform/files.h"
#include "site_fixture.h"

namespace {

// Stores the owner in the archive text form that the document's own companions use. A failed
// ASSERT here leaves only this helper, so the calling test would still run on.
void WriteOwner(const std::filesystem::path& lock, const std::string& owner) {
    ByteWriter out;
    out.WriteArchiveText(owner);
    ASSERT_TRUE(platform::writeFileAtomic(lock, out.Bytes()));
}

constexpr int kMinuteMs = 60 * 1000;

}  // namespace

// A closing "tvx" in either case is replaced by "lck", with or without a dot before it, so
// "Acmetvx" gives "Acmelck". Any other name, even an empty one, has ".lck" added.
TEST(LockFile, CompanionNames) {
    EXPECT_EQ(CTarvDoc::GetLockFileName("/s/Acme.TVX"), "/s/Acme.lck");
    EXPECT_EQ(CTarvDoc::GetLockFileName("/s/Acme"), "/s/Acme.lck");
    EXPECT_EQ(CTarvDoc::GetLockFileName("/s/Acmetvx"), "/s/Acmelck");
    EXPECT_EQ(CTarvDoc::GetLockFileName(""), ".lck");
}

// Another user's companion blocks while its age in whole minutes is at most five: at 3:00 and 5:59
// the site stays closed, and at 6:00 it opens.
TEST(LockFile, FiveMinuteRuleOnTheProgramsClock) {
    SiteFixture site;
    const auto site_path = site.test.folder / "acme.tvx";
    const auto lock = site.test.folder / "acme.lck";
    EXPECT_TRUE(CTarvDoc::CheckLockFile(site_path.string()));  // no companion

    WriteOwner(lock, "OTHERHOST(2)");
    // The program's clock starts at the companion's write, to the second.
    struct stat st {};
    ASSERT_EQ(::stat(lock.c_str(), &st), 0);
    theService().SetWallClock(st.st_mtime);
    site.test.loop.advance(3 * kMinuteMs);
    EXPECT_FALSE(CTarvDoc::CheckLockFile(site_path.string()));
    EXPECT_EQ(site.test.presenter.shown.back().text,
              "Error:\n\nThis file cannot be accessed because it is already opened by user OTHERHOST(2)");
    EXPECT_EQ(site.test.presenter.shown.back().caption, "Keyvane Setwright [33098]");
    site.test.loop.advance(2 * kMinuteMs + 59 * 1000);  // 5:59 still counts 5 whole minutes
    EXPECT_FALSE(CTarvDoc::CheckLockFile(site_path.string()));
    site.test.loop.advance(1000);
    EXPECT_TRUE(CTarvDoc::CheckLockFile(site_path.string()));
}

TEST(LockFile, OwnTagNeverBlocksAnEmptyOwnerAlwaysDoes) {
    SiteFixture site;
    const auto site_path = site.test.folder / "acme.tvx";
    const auto lock = site.test.folder / "acme.lck";
    std::string tag = site.test.context().app().GetInstanceTag();
    // Swaps the case of each letter of our own tag, so the check passes only if owners are
    // compared without regard to case.
    for (char& c : tag)
        c = static_cast<char>(std::islower(static_cast<unsigned char>(c)) ? std::toupper(c) : std::tolower(c));
    WriteOwner(lock, tag);
    EXPECT_TRUE(CTarvDoc::CheckLockFile(site_path.string()));
    WriteOwner(lock, "");
    // An hour would release a companion with a named owner; without a name, age does not help, and
    // the message has a number of its own.
    site.test.loop.advance(60 * kMinuteMs);
    EXPECT_FALSE(CTarvDoc::CheckLockFile(site_path.string()));
    EXPECT_EQ(site.test.presenter.shown.back().caption, "Keyvane Setwright [33099]");
    // Content that cannot be read as an owner blocks as well, rather than counting as no lock.
    site.test.folder.write("acme.lck", "\xFF\xFF");  // not an archived text
    EXPECT_FALSE(CTarvDoc::CheckLockFile(site_path.string()));
    CTarvDoc::DeleteLockFile(site_path.string());
    EXPECT_FALSE(std::filesystem::exists(lock));
    CTarvDoc::DeleteLockFile(site_path.string());  // a missing companion is no error
}

// Follows one companion through a document's life: opening writes it with our instance tag, ticks
// renew it, and both closing the site and closing the program remove it.
TEST(LockFile, OpenSitesAreLockedRefreshedAndReleased) {
    SiteFixture site;
    site.WriteModel("tiny", TinyModel());
    CTarvDoc& document = site.Open("tiny");
    const auto folder = site.test.folder / "sites";
    std::filesystem::create_directories(folder);
    const auto acme = folder / "acme.tvx";
    ASSERT_TRUE(document.OnSaveDocument(acme.string()));
    ASSERT_TRUE(document.OnOpenDocument(acme.string()));
    const auto lock = folder / "acme.lck";
    ASSERT_TRUE(std::filesystem::exists(lock));
    const std::string owner = platform::readFile(lock).value_or("");
    ByteReader in(owner);
    EXPECT_EQ(in.ReadArchiveText(), site.test.context().app().GetInstanceTag());

    // Another instance's fresh companion keeps the site closed to us.
    WriteOwner(lock, "OTHERHOST(1)");
    // A refused open must leave the document on the site it had, so its path name may not change.
    const std::string before = document.GetPathName();
    EXPECT_FALSE(document.OnOpenDocument(acme.string()));
    EXPECT_EQ(document.GetPathName(), before);

    // The one-second tick rewrites ours about once a minute.
    WriteOwner(lock, site.test.context().app().GetInstanceTag());
    // With the file gone, its return shows exactly which tick writes: 59 calls leave the folder
    // empty and the 60th brings it back.
    std::filesystem::remove(lock);
    for (int tick = 0; tick < 59; ++tick) document.RefreshLockFile();
    EXPECT_FALSE(std::filesystem::exists(lock));
    document.RefreshLockFile();
    EXPECT_TRUE(std::filesystem::exists(lock));

    // Closing the site releases it; an untitled site is never locked.
    document.OnCloseSite();
    EXPECT_FALSE(std::filesystem::exists(lock));
    EXPECT_EQ(document.GetTitle(), "Untitled");
    // Two full refresh periods, enough for a wrongly locked untitled site to show.
    for (int tick = 0; tick < 120; ++tick) document.RefreshLockFile();
    EXPECT_FALSE(std::filesystem::exists(CTarvDoc::GetLockFileName(document.GetPathName())));

    // Closing the program releases the open site.
    ASSERT_TRUE(document.OnOpenDocument(acme.string()));
    ASSERT_TRUE(std::filesystem::exists(lock));
    document.OnCloseDocument();
    EXPECT_FALSE(std::filesystem::exists(lock));
    EXPECT_GT(document.GetTableCount(), 0);  // no rebuild while closing
}

// Saving under another name must release the old companion as well as write the new one, or the
// first site would stay closed to others. The folder name checks that "Untitled" in a path does
// not make a site count as untitled.
TEST(LockFile, SaveAsMovesTheLockAndAFolderNamedUntitledKeepsIt) {
    SiteFixture site;
    site.WriteModel("tiny", TinyModel());
    CTarvDoc& document = site.Open("tiny");
    const auto folder = site.test.folder / "Untitled Shop";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(document.OnSaveDocument((folder / "acme.tvx").string()));
    ASSERT_TRUE(std::filesystem::exists(folder / "acme.lck"));
    ASSERT_TRUE(document.OnSaveDocument((folder / "copy.tvx").string()));
    EXPECT_FALSE(std::filesystem::exists(folder / "acme.lck"));
    EXPECT_TRUE(std::filesystem::exists(folder / "copy.lck"));
    // A real site in a folder whose name holds the word keeps its lock fresh.
    std::filesystem::remove(folder / "copy.lck");
    // One full refresh period. If the word were looked for anywhere in the path, the companion
    // would not come back.
    for (int tick = 0; tick < 60; ++tick) document.RefreshLockFile();
    EXPECT_TRUE(std::filesystem::exists(folder / "copy.lck"));
}
