// The Advanced page without its window: which groups it shows, that it
// writes only what the operator changed (and checks only that), the
// database choice applied through its host, and the "Create Default" box
// that writes at once.

#include <gtest/gtest.h>

#include <ctime>

#include "link/advance_settings.h"
#include "model/service.h"
#include "platform/files.h"
#include "platform/settings_store.h"
#include "site_fixture.h"

namespace {

// The database as the page reaches it, recorded.
class RecordingHost : public AdvanceSettingsHost {
public:
    std::string ReadConnectionString() override { return stored; }
    bool StoreConnectionString(const std::string& text) override {
        stored = text;
        // Counted apart from the text, so that storing an identical string again would still be
        // noticed.
        ++stores;
        return true;
    }
    // Kept as a list because both the number of calls and their order matter; an empty entry
    // stands for a closed connection.
    void UseConnectionString(const std::string& text) override { used.push_back(text); }
    void RunServerSettings() override { ++serverSheets; }

    // Seeded by Open with the string the page starts from, then overwritten by whatever the page
    // stores.
    std::string stored;
    int stores = 0;
    std::vector<std::string> used;
    int serverSheets = 0;
};

class AdvanceSettingsTest : public ::testing::Test {
protected:
    void Put(const char* section, const char* entry, const char* value) {
        // A failed ASSERT leaves only this helper; the calling test runs on, already marked as
        // failed.
        ASSERT_TRUE(theService().WriteSetting(section, entry, value));
    }
    std::string Get(const char* section, const char* entry) {
        // The fallback text tells an entry that was never written from one stored as empty.
        return theService().GetSetting(section, entry, "<none>");
    }
    std::string ProfileFile() {
        auto text = platform::readFile(theApp().GetProfile()->path());
        return text ? *text : std::string();
    }
    // Builds a fresh page and host from the current profile and the database member, so both must
    // be set beforehand. Calling it again replaces the page, and the counts of the earlier host
    // are gone.
    CAdvanceSettings& Open() {
        auto recording = std::make_unique<RecordingHost>();
        recording->stored = database;
        // Taken before the move, since the page owns the host from then on and this pointer is the
        // test's only way to it.
        host = recording.get();
        page = std::make_unique<CAdvanceSettings>(site.test.context().services(), site.test.context().service(),
                                                  std::move(recording));
        page->Show();
        return *page;
    }
    // Plays the OK button: a refused check means Apply is not reached, so nothing is written.
    bool Ok() {
        if (!page->Validate()) return false;
        page->Apply();
        return true;
    }

    // Declared ahead of the page, and so destroyed after it, because the page is built on this
    // site's services.
    SiteFixture site;
    std::string database;
    RecordingHost* host = nullptr;
    std::unique_ptr<CAdvanceSettings> page;
};

}  // namespace

TEST_F(AdvanceSettingsTest, TheSwitchShowsTheUnattendedGroupsAndTheFlagCreateDefault) {
    // The switch is compared as text, so "01" and " 1" do not count as "1". The flag is taken as a
    // number: "7" shows the box, "0" and "x" do not.
    struct Case {
        const char* unattended_switch;  // nullptr: missing
        const char* default_flag;
        bool unattended;
        bool create_default;
    } cases[] = {{nullptr, nullptr, false, false}, {"1", nullptr, true, false}, {"01", "1", false, true},
                 {"2", "0", false, false},         {" 1", "x", false, false},   {"1", "7", true, true}};
    for (const auto& c : cases) {
        // The cases share one profile, so without these removals a missing entry would still hold
        // the previous case's value.
        theApp().GetProfile()->remove("Advance", "0000101000");
        theApp().GetProfile()->remove("Create Default", "DefaultFlag");
        if (c.unattended_switch) Put("Advance", "0000101000", c.unattended_switch);
        if (c.default_flag) Put("Create Default", "DefaultFlag", c.default_flag);
        Open();
        EXPECT_EQ(page->ShowsUnattendedGroups(), c.unattended) << (c.unattended_switch ? c.unattended_switch : "-");
        EXPECT_EQ(page->ShowsCreateDefault(), c.create_default) << (c.default_flag ? c.default_flag : "-");
        EXPECT_FALSE(page->GetCreateDefault());  // a shown box starts cleared
    }
}

TEST_F(AdvanceSettingsTest, OkLeavesValuesItCannotShowAsTheyAre) {
    Put("Advance", "WaitBetween2Jobs", "5");
    // Minutes of the day run from 0 to 1439 (23:59), so 2000 is shown as 1439 and -30 as 0.
    // Writing the shown values back would silently alter the stored ones.
    Put("Advance", "StartOfWorkingTime", "2000");
    Put("Advance", "EndOfWorkingTime", "-30");
    Put("Advance", "P2 Req Status After Change", "2");
    database = "Driver=SQLite3;Database=/tmp/x.db";
    // Read after the last Put, so a write by opening the page or by OK would show up, whichever
    // entry it touched.
    const std::string before = ProfileFile();
    Open();
    EXPECT_EQ(page->GetWaitBetweenJobs(), "5");
    EXPECT_EQ(page->GetStartMinutes(), 1439);
    EXPECT_EQ(page->GetEndMinutes(), 0);
    EXPECT_TRUE(page->GetRequestStatus());
    ASSERT_TRUE(Ok());  // the pause is not checked while untouched
    EXPECT_EQ(ProfileFile(), before);
    EXPECT_EQ(host->stores, 0);
    EXPECT_TRUE(host->used.empty());
}

TEST_F(AdvanceSettingsTest, ThePauseIsCheckedWhenTyped) {
    Open();
    EXPECT_EQ(page->GetWaitBetweenJobs(), "15");  // the page's own default
    // Both limits are allowed, and blanks around a number are dropped before it is stored: " 60 "
    // becomes "60". An empty field is refused, not replaced by the default.
    struct Case {
        const char* typed;
        const char* stored;  // nullptr: refused
    } cases[] = {{"61", nullptr}, {"9", nullptr}, {"", nullptr}, {"2x", nullptr}, {" 60 ", "60"}, {"10", "10"}};
    for (const auto& c : cases) {
        page->SetWaitBetweenJobs(c.typed);
        // Noted before OK, so a refusal can be shown to add exactly one message.
        const std::size_t prompts = site.test.presenter.shown.size();
        EXPECT_EQ(Ok(), c.stored != nullptr) << c.typed;
        if (c.stored) {
            EXPECT_EQ(Get("Advance", "WaitBetween2Jobs"), c.stored);
        } else {
            ASSERT_EQ(site.test.presenter.shown.size(), prompts + 1);
            EXPECT_EQ(site.test.presenter.shown.back().text, "Please enter an integer between 10 and 60.");
        }
    }
}

TEST_F(AdvanceSettingsTest, ApplyWritesTheChangedValuesAndTheDatabaseChoice) {
    database = "Driver=SQLite3;Database=/tmp/old.db";
    Open();
    page->SetRequestStatus(true);
    // 8 * 60 + 30 is 510 minutes. Equal start and end times are accepted and both are written.
    page->SetWorkingHours(8 * 60 + 30, 8 * 60 + 30);
    page->OnSelectNewDb(std::nullopt);  // cancelled: marked modified, nothing chosen
    EXPECT_TRUE(page->IsModified());
    EXPECT_EQ(page->GetShownDbSettings(), database);
    page->OnSelectNewDb(std::string("Driver={PostgreSQL Unicode};Server=db;UID=op;PWD=secret"));
    // The password is kept out of the shown text only; the host must still receive the whole
    // string, as checked below.
    EXPECT_EQ(page->GetShownDbSettings().find("secret"), std::string::npos);
    ASSERT_TRUE(Ok());
    EXPECT_EQ(Get("Advance", "P2 Req Status After Change"), "1");
    EXPECT_EQ(Get("Advance", "StartOfWorkingTime"), "510");
    EXPECT_EQ(Get("Advance", "EndOfWorkingTime"), "510");
    // The page shows its default of 15 for the pause, but an untouched field is not written, so
    // the entry stays absent.
    EXPECT_EQ(Get("Advance", "WaitBetween2Jobs"), "<none>");
    EXPECT_EQ(host->stored, "Driver={PostgreSQL Unicode};Server=db;UID=op;PWD=secret");
    // One entry means the new connection was put to use once, with the same text that was stored.
    EXPECT_EQ(host->used, (std::vector<std::string>{host->stored}));

    // Disable DB: an empty string is stored and the connection closed.
    page->OnDisableDb();
    EXPECT_EQ(page->GetShownDbSettings(), "");
    ASSERT_TRUE(Ok());
    EXPECT_EQ(host->stored, "");
    EXPECT_EQ(host->used.back(), "");
    // Nothing chosen since: nothing done.
    ASSERT_TRUE(Ok());
    // The two entries are the chosen database and the disabling. Apply has to forget a choice once
    // it is carried out, or the third OK would add another.
    EXPECT_EQ(host->used.size(), 2u);
}

TEST_F(AdvanceSettingsTest, CreateDefaultWritesAtOnce) {
    Put("Create Default", "DefaultFlag", "1");
    Open();
    ASSERT_TRUE(page->ShowsCreateDefault());
    // The flag is already "1", so this call cannot prove a write; the change to "0" below does.
    page->OnCreateDefault(true);
    EXPECT_EQ(Get("Create Default", "DefaultFlag"), "1");
    page->OnCreateDefault(false);
    EXPECT_EQ(Get("Create Default", "DefaultFlag"), "0");
    EXPECT_FALSE(page->IsModified());  // not part of Apply; Cancel keeps it
    // The flag is read again on opening, and "0" now hides the box. The host is new too, so its
    // sheet count starts from 0.
    Open();
    EXPECT_FALSE(page->ShowsCreateDefault());
    page->OnServerSettings();
    EXPECT_EQ(host->serverSheets, 1);
}
