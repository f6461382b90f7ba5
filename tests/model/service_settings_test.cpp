/*
 * Exercises the service's stored settings and a few system services against a profile in a
 * temporary config root. Plain values go in and out by section and entry; protected ones are
 * sealed with a key from the secrets folder and share the same storage. Working hours are ordinary
 * settings counted in minutes. The last tests replace the document opener and rebuild the context
 * over copied files, to see that the operator store key carries over from one run to the next.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "model/opts_profile_value.h"
#include "model/service.h"
#include "model/tarv_app.h"
#include "platform/files.h"
#include "platform/secret_store.h"
#include "shell/context_builder.h"
#include "support/recording_services.h"
#include "support/test_context.h"

TEST(ServiceSettings, DefaultUntilWrittenAndNothingBeforeTheProfile) {
    {
        TestContext test;
        EXPECT_EQ(theService().GetSetting("Settings", "Language", "English"), "English");
        // GetSetting hides a missing entry behind the default; FindSetting tells the two apart.
        EXPECT_EQ(theService().FindSetting("Settings", "Language"), std::nullopt);
        ASSERT_TRUE(theService().WriteSetting("Settings", "Language", "Turkish"));
        EXPECT_EQ(theService().GetSetting("Settings", "Language", "English"), "Turkish");
        EXPECT_EQ(theService().FindSetting("Settings", "Language"), "Turkish");
        auto profile = test.configRoot() / "Corvell Ltd." / "Keyvane Setwright" / "profile.ini";
        EXPECT_TRUE(std::filesystem::exists(profile));
    }
    // false builds the context without a profile: reads give the default and writes report
    // failure.
    TestContext early(false);
    EXPECT_EQ(theService().GetSetting("Settings", "Language", "English"), "English");
    EXPECT_FALSE(theService().WriteSetting("Settings", "Language", "Turkish"));
    EXPECT_EQ(theService().FindSetting("Settings", "Language"), std::nullopt);
}

// An options value goes to the profile it is handed only when the operator
// changed it to something other than what is stored.
TEST(OptsProfileValue, WrittenOnlyWhenTheOperatorChangedIt) {
    MapSettings settings;
    OptsProfileValue missing{"Settings", "Auto Send"};
    missing.Read(settings, "0");
    EXPECT_EQ(missing.Text(), "0");
    // Success here means nothing needed saving, not that a value was stored.
    ASSERT_TRUE(missing.Write(settings));
    EXPECT_TRUE(settings.values.empty());  // a shown default is not stored

    settings.WriteSetting("Settings", "ColAlign", "2");
    OptsProfileValue stored{"Settings", "ColAlign"};
    // The stored 2 beats the default 3, so setting 2 again is no change, while 1 is. A successful
    // write makes 1 the new value to compare with.
    stored.Read(settings, "3");
    stored.Set("2");
    EXPECT_FALSE(stored.NeedsWriting());
    stored.Set("1");
    ASSERT_TRUE(stored.Write(settings));
    EXPECT_EQ(settings.GetSetting("Settings", "ColAlign", ""), "1");
    EXPECT_FALSE(stored.NeedsWriting());
}

TEST(ServiceSettings, ProtectedValuesAreNotStoredInTheClear) {
    TestContext test;
    ASSERT_TRUE(theService().WriteProtectedSetting("Settings", "DownloadCode", "5678"));
    EXPECT_EQ(theService().GetProtectedSetting("Settings", "DownloadCode", ""), "5678");
    // Read without unsealing, to see what the profile really holds.
    auto stored = theService().GetSetting("Settings", "DownloadCode", "");
    EXPECT_EQ(stored.find("5678"), std::string::npos);
    // A value that was never sealed is handed back as it stands, so older profiles stay readable.
    ASSERT_TRUE(theService().WriteSetting("Settings", "DownloadCode", "1111"));  // an older plain value
    EXPECT_EQ(theService().GetProtectedSetting("Settings", "DownloadCode", ""), "1111");
}

// Without a usable key a protected value is neither stored in the clear
// nor dropped in silence: the old value stays and the operator is told.
TEST(ServiceSettings, AProtectedValueThatCannotBeSealedIsToldAndNotStored) {
    TestContext test;
    ASSERT_TRUE(theService().WriteSetting("Settings", "DownloadCode", "5678"));  // an older plain value
    const std::filesystem::path folder = test.context().secrets().folder();
    std::filesystem::create_directories(folder);
    // The bad key file has to be there before the write below, which then has no usable key to
    // seal with.
    std::ofstream(folder / "user.key", std::ios::trunc) << "short";  // damaged
    EXPECT_FALSE(theService().WriteProtectedSetting("Settings", "DownloadCode", "9999"));
    ASSERT_EQ(test.presenter.shown.size(), 1u);
    EXPECT_NE(test.presenter.shown[0].text.find("\"DownloadCode\" cannot be stored protected"), std::string::npos);
    EXPECT_EQ(theService().GetSetting("Settings", "DownloadCode", ""), "5678");
}

TEST(ServiceSettings, TableListKeys) {
    std::string section, entry;
    CService::GetTableListKey(2, section, &entry);
    // Section and entry are joined so one comparison covers both. Kinds 0 and 3 differ in the
    // section only.
    EXPECT_EQ(section + "|" + entry, "Settings|TableTransferMap");
    CService::GetTableListKey(0, section, &entry);
    EXPECT_EQ(section + "|" + entry, "Advance\\Server\\On First Time|Tables List");
    CService::GetTableListKey(3, section, &entry);
    EXPECT_EQ(section + "|" + entry, "Advance\\Server\\Periodic|Tables List");
}

TEST(ServiceSettings, WorkingHours) {
    TestContext test;
    struct Case {
        const char* start;
        const char* end;
        // Start and end are minutes after midnight, 480 being 8:00 and 1020 being 17:00. The last
        // number is 1 when the start comes before the end, 0 when it does not, and 2 when neither
        // entry exists. " 60x" reads as 60 and "garbage" as 0, and a span from 60 to 0 gives 0.
        WorkingHours expected;
    } cases[] = {{"480", "1020", {480, 1020, 1}},
                 {"1320", "360", {1320, 360, 0}},
                 {nullptr, nullptr, {0, 0, 2}},
                 {" 60x", "garbage", {60, 0, 0}}};
    for (const auto& c : cases) {
        if (c.start) {
            theService().WriteSetting("Advance", "StartOfWorkingTime", c.start);
            theService().WriteSetting("Advance", "EndOfWorkingTime", c.end);
        }
        WorkingHours hours;
        // When the case without values runs, earlier cases have already written to Advance, yet
        // this section still reads as missing: it does not fall back on its parent.
        theService().ReadWorkingHours("Advance\\Server", hours);
        if (c.start) theService().ReadWorkingHours("Advance", hours);
        EXPECT_EQ(hours.start, c.expected.start);
        EXPECT_EQ(hours.end, c.expected.end);
        EXPECT_EQ(hours.spanKind, c.expected.spanKind);
    }
}

TEST(ServiceSettings, WriteWorkingHoursKeepsHourAndMinuteOnly) {
    TestContext test;
    std::tm start{};
    start.tm_year = 126;
    start.tm_mon = 11;
    start.tm_mday = 17;
    start.tm_hour = 8;
    start.tm_min = 5;
    start.tm_sec = 59;
    // -1 lets mktime work out daylight saving itself; a fixed 0 or 1 could shift the hour.
    start.tm_isdst = -1;
    std::tm end = start;
    end.tm_hour = 17;
    end.tm_min = 0;
    // 8:05:59 becomes 8 * 60 + 5 = 485; the seconds and the day are dropped.
    theService().WriteWorkingHours(std::mktime(&start), std::mktime(&end), "Advance\\Server");
    EXPECT_EQ(theService().GetSetting("Advance\\Server", "StartOfWorkingTime", ""), "485");
    EXPECT_EQ(theService().GetSetting("Advance\\Server", "EndOfWorkingTime", ""), "1020");
}

TEST(ServiceSettings, SmallSystemServices) {
    TestContext test;
    std::string name = CService::GetComputerNameText();
    EXPECT_FALSE(name.empty());
    EXPECT_LE(name.size(), 15u);
    EXPECT_FALSE(CService::GetProductVersion().empty());
    EXPECT_FALSE(CService::FileExists((test.home() / "none").string()));
    EXPECT_TRUE(CService::FileExists(test.folder.write("home/x.txt", "x").string()));
    EXPECT_EQ(theApp().GetInstanceTag(), name + "(0)");
    EXPECT_EQ(theService().GetPaletteColor(0), 0xFFFFDCu);
    EXPECT_EQ(theService().GetPaletteColor(28), 0x28C828u);
    EXPECT_EQ(theService().GetPaletteColor(29), 0u);
}

// Help shows the home folder's user guide through the desktop's opener; a
// guide that is missing or cannot be shown is told, not passed over.
TEST(ServiceSettings, HelpShowsTheUserGuideOrSaysWhyNot) {
    TestContext test;
    CTarvApp& app = theApp();
    std::vector<std::string> opened;
    bool opens = true;
    // Takes the place of the desktop's opener. It captures opens by reference, so flipping that
    // below makes the next call fail.
    app.m_openDocument = [&](const std::string& path, std::string* error) {
        opened.push_back(path);
        if (!opens && error) *error = "no opener";
        return opens;
    };
    EXPECT_FALSE(app.WinHelp(0, 3));
    // The missing file is noticed before the opener is called.
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(test.presenter.shown.size(), 1u);
    EXPECT_NE(test.presenter.shown[0].text.find("help/index.html was not found"), std::string::npos);

    const std::string guide = test.folder.write("home/help/index.html", "<html></html>").string();
    EXPECT_TRUE(app.WinHelp(0, 3));
    EXPECT_TRUE(app.WinHelp(0, 11));
    EXPECT_FALSE(app.WinHelp(0, 1));  // only contents and finder
    EXPECT_EQ(opened, (std::vector<std::string>{guide, guide}));
    EXPECT_EQ(test.presenter.shown.size(), 1u);

    opens = false;
    EXPECT_FALSE(app.WinHelp(0, 3));
    ASSERT_EQ(test.presenter.shown.size(), 2u);
    EXPECT_NE(test.presenter.shown[1].text.find("could not be shown: no opener.\nIt is the file " + guide),
              std::string::npos)
        << test.presenter.shown[1].text;
}

TEST(ServiceSettings, OperatorStoreKeyIsTheSameInEveryRun) {
    TempFolder shared;
    CService::OperatorKey first{}, second{};
    {
        TestContext test;
        first = theService().GetOperatorStoreKey();
        // Copied while the context still lives and after the key was fetched, so the files behind
        // the key are there for the second run.
        std::filesystem::copy(test.configRoot(), shared.path(), std::filesystem::copy_options::recursive);
    }
    // The options carry bare pointers to the loop and the presenter, so both are declared ahead of
    // the context that uses them.
    platform::VirtualLoop loop;
    platform::RecordingPresenter presenter;
    ContextOptions options;
    options.loop = &loop;
    options.presenter = &presenter;
    options.configRoot = shared.path();
    options.dataRoot = shared.path();
    options.workingDirectory = shared.path();
    {
        const auto again = BuildAppContext(options);
        second = theService().GetOperatorStoreKey();
        EXPECT_EQ(theService().GetOperatorStoreKeyLength(), 32);
    }
    EXPECT_EQ(first, second);
    // Two keys left at their initial value would match as well, so equality alone proves too
    // little.
    EXPECT_NE(first, CService::OperatorKey{});
}
