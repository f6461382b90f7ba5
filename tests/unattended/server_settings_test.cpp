// The server settings sheet without its window: what each page reads and
// writes in the profile, and what it refuses.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/recording_services.h"
#include "support/temp_folder.h"
#include "unattended/server_profile.h"
#include "unattended/server_settings.h"

namespace {

namespace sp = server_profile;

// The ids double as digit positions in "Tables List", and these three fall within its first 14
// digits, so a short prefix shows the whole choice.
const std::vector<ServerTable> kTables{{"Account", 0}, {"Event Log", 7}, {"Zones", 13}};

// Each test gets its own recorded profile and temporary folder. A sheet built on `services` writes
// into `recording`, where Value reads the result back, and a test that opens several sheets
// carries the profile from one to the next.
class ServerSettingsTest : public ::testing::Test {
protected:
    ServerSettingsTest() : services(recording.Services()) {}

    std::string Value(const char* section, const char* entry) const {
        return recording.settings.GetSetting(section, entry, "<missing>");
    }
    void Put(const char* section, const char* entry, const char* value) {
        recording.settings.WriteSetting(section, entry, value);
    }
    // The callback captures `this`, so a sheet made from the site must not outlive the fixture.
    // With `writable` false it refuses any folder without a change of permissions on disk; with
    // true the real probe decides.
    ServerSettingsSite Site(std::vector<ServerTable> tables = kTables) {
        ServerSettingsSite site;
        site.tables = std::move(tables);
        site.defaultFolder = folder.path().string();
        site.folderWritable = [this](const std::string& path) { return writable && IsWritableFolder(path); };
        return site;
    }

    // Has to stay above `services`, which the constructor fills from it: members are initialized
    // in declaration order.
    RecordingServices recording;
    AppServices services;
    TempFolder folder;
    bool writable = true;
};

// ---------------------------------------------------------------- table pages

struct TransferCase {
    const char* name;
    std::vector<ServerTable> tables;
    std::vector<bool> ticked;
    // The number stored for the choice as a whole: 2 with every table ticked, 0 with Event Log
    // alone left out, 3 with none, and 1 for the other choices in the cases.
    int expected;
    const char* list;  // the first 14 digits of "Tables List"
};

class CustomizeFullTransfer : public ServerSettingsTest, public ::testing::WithParamInterface<TransferCase> {};

TEST_P(CustomizeFullTransfer, RecordsWhatWasTicked) {
    const TransferCase& c = GetParam();
    for (int kind : {0, 1}) {
        CServerSettings sheet(services, Site(c.tables));
        // Activating the page is what makes Apply write its section; without this line both values
        // would stay "<missing>".
        sheet.SetActivePage(kind == 0 ? CServerSettings::kFirstCallPage : CServerSettings::kPeriodicPage);
        CServerUlDlOptions& page = sheet.TablePage(kind);
        ASSERT_EQ(page.Tables().size(), c.ticked.size());
        for (std::size_t i = 0; i < c.ticked.size(); ++i) page.SetTableChecked(static_cast<int>(i), c.ticked[i]);
        ASSERT_TRUE(sheet.Apply());
        const char* section = sp::KindSection(kind);
        EXPECT_EQ(Value(section, sp::kCustomizeFullTransfer), std::to_string(c.expected)) << section;
        const std::string list = Value(section, sp::kTablesList);
        EXPECT_EQ(list.size(), 60u);
        // Digit n belongs to table id n. With Account and Zones ticked, ids 0 and 13, the prefix
        // is a one, twelve zeros and a one.
        EXPECT_EQ(list.substr(0, 14), c.list);
        EXPECT_EQ(list.find('1', 14), std::string::npos);
    }
}

// With Event Log not offered, ticking the two remaining tables counts as every table and gives 2,
// though the digits equal those of AllButEventLog, which gives 0. With no tables at all the result
// is 3, not 2. The names become test names, so they must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, CustomizeFullTransfer,
    ::testing::Values(
        TransferCase{"Every", kTables, {true, true, true}, 2, "10000001000001"},
        TransferCase{"AllButEventLog", kTables, {true, false, true}, 0, "10000000000001"},
        TransferCase{"ZonesLeftOut", kTables, {true, true, false}, 1, "10000001000000"},
        TransferCase{"ZonesAndEventLogLeftOut", kTables, {true, false, false}, 1, "10000000000000"},
        TransferCase{"None", kTables, {false, false, false}, 3, "00000000000000"},
        TransferCase{"EveryWithoutEventLog", {{"Account", 0}, {"Zones", 13}}, {true, true}, 2, "10000000000001"},
        TransferCase{"NoSite", {}, {}, 3, "00000000000000"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServerSettingsTest, TablesWithoutADigitAreNotOfferedAndNothingFails) {
    // A model may have table ids up to 63; "Tables List" has digits for 0 to 59.
    CServerSettings sheet(services, Site({{"Zones", 13}, {"Devices", 60}, {"Log", 63}, {"Last", 59}}));
    sheet.SetActivePage(CServerSettings::kPeriodicPage);
    CServerUlDlOptions& page = sheet.TablePage(1);
    ASSERT_EQ(page.Tables().size(), 2u);
    // Devices and Log drop out and the rest keep their order, so row 1 is now id 59, the fourth
    // table given.
    EXPECT_EQ(page.Tables()[0].id, 13);
    EXPECT_EQ(page.Tables()[1].id, 59);
    page.SetTableChecked(0, true);
    page.SetTableChecked(1, true);
    ASSERT_TRUE(sheet.Apply());
    const std::string list = Value(sp::kPeriodicSection, sp::kTablesList);
    EXPECT_EQ(list, std::string(13, '0') + "1" + std::string(45, '0') + "1");
    // Whether every table is ticked is judged over the offered ones, so the two that dropped out
    // do not change the 2.
    EXPECT_EQ(Value(sp::kPeriodicSection, sp::kCustomizeFullTransfer), "2");
}

TEST_F(ServerSettingsTest, OpeningReadsTheKindsSectionAndCountsAsAChange) {
    Put(sp::kFirstCallSection, sp::kTablesList, "000000010000010000000000000000000000000000000000000000000000");
    Put(sp::kFirstCallSection, sp::kUpdateTimeAndDate, "1");
    Put(sp::kPeriodicSection, sp::kTablesList, "1");  // short: the missing digits read "0"
    // This 2 reads as ticked, and Apply writes it back as "1".
    Put(sp::kPeriodicSection, sp::kGetSystemStatus, "2");
    CServerSettings sheet(services, Site());
    EXPECT_FALSE(sheet.IsModified());
    sheet.SetActivePage(CServerSettings::kFirstCallPage);
    // Showing a table page is enough to mark the sheet modified, with no box touched. Apply then
    // writes the page in full, including entries the profile lacked or held in a shorter form.
    EXPECT_TRUE(sheet.IsModified());
    const CServerUlDlOptions& first = sheet.TablePage(0);
    EXPECT_FALSE(first.IsTableChecked(0));
    EXPECT_TRUE(first.IsTableChecked(1));
    EXPECT_TRUE(first.IsTableChecked(2));
    EXPECT_TRUE(first.GetUpdateTime());
    EXPECT_FALSE(first.GetSystemStatus());
    sheet.SetActivePage(CServerSettings::kPeriodicPage);
    const CServerUlDlOptions& periodic = sheet.TablePage(1);
    EXPECT_TRUE(periodic.IsTableChecked(0));
    EXPECT_FALSE(periodic.IsTableChecked(1));
    EXPECT_FALSE(periodic.GetUpdateTime());
    EXPECT_TRUE(periodic.GetSystemStatus());
    ASSERT_TRUE(sheet.Apply());
    EXPECT_EQ(Value(sp::kFirstCallSection, sp::kCustomizeFullTransfer), "1");
    EXPECT_EQ(Value(sp::kPeriodicSection, sp::kTablesList), "1" + std::string(59, '0'));
    EXPECT_EQ(Value(sp::kPeriodicSection, sp::kGetSystemStatus), "1");
    EXPECT_EQ(Value(sp::kPeriodicSection, sp::kUpdateTimeAndDate), "0");
}

TEST_F(ServerSettingsTest, APageNeverShownWritesNothing) {
    CServerSettings sheet(services, Site());
    ASSERT_TRUE(sheet.Apply());
    EXPECT_EQ(Value(sp::kFirstCallSection, sp::kCustomizeFullTransfer), "<missing>");
    EXPECT_EQ(Value(sp::kPeriodicSection, sp::kTablesList), "<missing>");
    EXPECT_NE(Value(sp::kSection, sp::kSaveToFolder), "<missing>");  // General is shown first
}

// ---------------------------------------------------------------- General

TEST_F(ServerSettingsTest, TheDefaultsAsTheGeneralPageShowsThem) {
    CServerSettings sheet(services, Site());
    const CServerOptionGeneral& general = sheet.General();
    EXPECT_EQ(general.GetStartMinutes(), 0);
    EXPECT_EQ(general.GetEndMinutes(), 0);
    EXPECT_EQ(general.GetFolder(), folder.path().string() + "/");
    EXPECT_EQ(general.GetIntervalNew(), "14");
    EXPECT_FALSE(general.IsOldIntervalShown());
    EXPECT_FALSE(general.GetCallerId());
    EXPECT_EQ(general.GetModemString(), "#CID=1");
    EXPECT_TRUE(general.IsCallerIdEnabled());
    EXPECT_FALSE(general.IsModemStringEnabled());
}

TEST_F(ServerSettingsTest, LeftPickerIsTheEndAndRightPickerTheStart) {
    CServerSettings sheet(services, Site());
    // Times are minutes since midnight, so 08:00 is 480 and 17:00 is 1020. An end earlier than the
    // start is accepted, and the two are not swapped.
    sheet.General().SetEndMinutes(8 * 60);     // left picker 08:00
    sheet.General().SetStartMinutes(17 * 60);  // right picker 17:00
    ASSERT_TRUE(sheet.Apply());
    EXPECT_EQ(Value(sp::kSection, sp::kEndOfWorkingTime), "480");
    EXPECT_EQ(Value(sp::kSection, sp::kStartOfWorkingTime), "1020");
}

TEST_F(ServerSettingsTest, StoredTimesOutsideTheDayAreShownClampedAndStoredAsShown) {
    struct Case {
        const char* stored;
        int shown;
    };
    // 1439 is 23:59, the last minute of a day, so 1440 is already clamped. Text that is no number
    // reads as 0.
    for (const Case c : {Case{"480", 480}, Case{"-30", 0}, Case{"1440", 1439}, Case{"99999", 1439}, Case{"x", 0}}) {
        Put(sp::kSection, sp::kStartOfWorkingTime, c.stored);
        Put(sp::kSection, sp::kEndOfWorkingTime, c.stored);
        CServerSettings sheet(services, Site());
        EXPECT_EQ(sheet.General().GetStartMinutes(), c.shown) << c.stored;
        EXPECT_EQ(sheet.General().GetEndMinutes(), c.shown) << c.stored;
        ASSERT_TRUE(sheet.Apply());
        // Apply writes the shown value although no picker was touched, so a stored 99999 turns
        // into 1439.
        EXPECT_EQ(Value(sp::kSection, sp::kStartOfWorkingTime), std::to_string(c.shown));
        EXPECT_EQ(Value(sp::kSection, sp::kEndOfWorkingTime), std::to_string(c.shown));
    }
}

// The stored number is neither the row nor the text shown: a stored 5 is row 3, while row 4 shows
// "30" and is stored as 3. A value without a row, such as 1, selects nothing and is written as
// "-1". When the interval is not offered, even a stored 5 is replaced by "-1".
TEST_F(ServerSettingsTest, OldGenerationIntervalIsMinusOneUnlessChosen) {
    struct Case {
        bool offered;
        const char* stored;
        int shownIndex;
        const char* written;
    };
    for (const Case c : {Case{false, "5", -1, "-1"}, Case{true, "5", 3, "5"}, Case{true, "2", 2, "2"},
                         Case{true, "0", 0, "0"}, Case{true, "1", -1, "-1"}, Case{true, "-1", -1, "-1"}}) {
        Put(sp::kSection, sp::kIntervalOld, c.stored);
        ServerSettingsSite site = Site();
        site.oldGenerationOffered = c.offered;
        CServerSettings sheet(services, std::move(site));
        EXPECT_EQ(sheet.General().IsOldIntervalShown(), c.offered);
        EXPECT_EQ(sheet.General().GetOldIntervalIndex(), c.shownIndex) << c.stored;
        ASSERT_TRUE(sheet.Apply());
        EXPECT_EQ(Value(sp::kSection, sp::kIntervalOld), c.written) << c.stored;
    }
    ServerSettingsSite site = Site();
    site.oldGenerationOffered = true;
    CServerSettings sheet(services, std::move(site));
    sheet.General().SetOldIntervalIndex(4);  // "30"
    ASSERT_TRUE(sheet.Apply());
    EXPECT_EQ(Value(sp::kSection, sp::kIntervalOld), "3");
}

TEST_F(ServerSettingsTest, TheFolderIsStoredWithAFinalSeparator) {
    const std::string chosen = (folder.path() / "new sites").string();
    // The folder has to exist, because Apply refuses a missing one. The blank inside its name must
    // survive the trimming.
    std::filesystem::create_directory(chosen);
    struct Case {
        std::string typed;
        bool browsed;
        std::string stored;
    };
    const Case cases[] = {
        {chosen, true, chosen + "/"},            // the browser's folder
        {chosen + "/", true, chosen + "/"},      // already with one
        {chosen + "  ", true, chosen + "/"},     // trimmed at the right
        {"  " + chosen + " ", false, chosen + "/"},  // typed: trimmed on both sides
        {"", false, folder.path().string() + "/"},   // cleared: the default folder
        {"   ", false, folder.path().string() + "/"},
    };
    // The passes share one profile, so it holds `chosen` when the first cleared case starts.
    // Getting the default folder there shows that an empty field does not fall back to the stored
    // one.
    for (const Case& c : cases) {
        CServerSettings sheet(services, Site());
        if (c.browsed)
            sheet.General().OnBrowse(c.typed);
        else
            sheet.General().SetFolder(c.typed);
        ASSERT_TRUE(sheet.Apply()) << c.typed;
        EXPECT_EQ(Value(sp::kSection, sp::kSaveToFolder), c.stored) << c.typed;
    }
    Put(sp::kSection, sp::kSaveToFolder, (chosen + "/").c_str());
    CServerSettings sheet(services, Site());
    // An empty path from the browser changes nothing, whereas an empty typed field selects the
    // default folder.
    sheet.General().OnBrowse("");  // cancelled
    EXPECT_EQ(sheet.General().GetFolder(), chosen + "/");
    EXPECT_FALSE(sheet.IsModified());
}

TEST_F(ServerSettingsTest, TheModemStringIsStoredTrimmedAndTheIntervalAsANumber) {
    CServerSettings sheet(services, Site());
    sheet.General().SetCallerId(true);
    EXPECT_TRUE(sheet.General().IsModemStringEnabled());
    sheet.General().SetModemString("  AT#CID=2 ");
    sheet.General().SetIntervalNew(" 7 ");
    ASSERT_TRUE(sheet.Apply());
    EXPECT_EQ(Value(sp::kSection, sp::kCallerId), "1");
    EXPECT_EQ(Value(sp::kSection, sp::kCallerIdModemString), "AT#CID=2");
    EXPECT_EQ(Value(sp::kSection, sp::kIntervalNew), "7");
}

TEST_F(ServerSettingsTest, WhileTheServerRunsCallerIdCannotChangeButIsWrittenBack) {
    Put(sp::kSection, sp::kCallerId, "1");
    // The blanks show that writing back is not a plain copy: the string is trimmed even when the
    // page cannot change it.
    Put(sp::kSection, sp::kCallerIdModemString, " #CID=3 ");
    ServerSettingsSite site = Site();
    site.serverRunning = true;
    CServerSettings sheet(services, std::move(site));
    CServerOptionGeneral& general = sheet.General();
    EXPECT_FALSE(general.IsCallerIdEnabled());
    EXPECT_FALSE(general.IsModemStringEnabled());
    // While the server runs these setters are ignored without an error, so the rule holds in the
    // page itself and does not depend on disabled widgets.
    general.SetCallerId(false);
    general.SetModemString("ATZ");
    EXPECT_TRUE(general.GetCallerId());
    ASSERT_TRUE(sheet.Apply());
    EXPECT_EQ(Value(sp::kSection, sp::kCallerId), "1");
    EXPECT_EQ(Value(sp::kSection, sp::kCallerIdModemString), "#CID=3");
}

// ---------------------------------------------------------------- refusals

TEST_F(ServerSettingsTest, ApplyRefusesWhatCannotWorkAndWritesNothing) {
    const std::string missing = (folder.path() / "no such folder").string();
    struct Case {
        const char* name;
        std::string interval;
        std::string folderText;
        bool folderWritable;
        std::string modem;
        std::string message;
    };
    // Each case breaks one rule and keeps the other fields valid, so the message shows which rule
    // refused. An empty folderText keeps the default folder. 256 is the first value past the
    // range, and "14d" is refused, not read as 14. Delete is 0x7f, above the printable ASCII
    // characters, so a test for codes below 0x20 alone would miss it.
    const Case cases[] = {
        {"IntervalAbove255", "256", "", true, "#CID=1", "Please enter an integer between 0 and 255."},
        {"IntervalNegative", "-1", "", true, "#CID=1", "Please enter an integer between 0 and 255."},
        {"IntervalNotANumber", "14d", "", true, "#CID=1", "Please enter an integer between 0 and 255."},
        {"IntervalEmpty", "", "", true, "#CID=1", "Please enter an integer between 0 and 255."},
        {"FolderMissing", "14", missing, true, "#CID=1", "#48930"},
        {"FolderNotWritable", "14", "", false, "#CID=1", "#48930"},
        {"ModemLineBreak", "14", "", true, "#CID=1\r\nATH", "#48931"},
        {"ModemEscape", "14", "", true, "#CID=1\x1b", "#48931"},
        {"ModemDelete", "14", "", true, "AT\x7f", "#48931"},
    };
    for (const Case& c : cases) {
        // Emptied for each case so that the checks below see the effect of this Apply alone.
        recording.settings.values.clear();
        recording.messages.shown.clear();
        writable = c.folderWritable;
        CServerSettings sheet(services, Site());
        // Opening Periodic gives the sheet a second page to write, so an empty profile proves that
        // the refusal comes before the first write of either page. It also makes the return to
        // General visible.
        sheet.SetActivePage(CServerSettings::kPeriodicPage);
        sheet.General().SetIntervalNew(c.interval);
        if (!c.folderText.empty()) sheet.General().SetFolder(c.folderText);
        sheet.General().SetCallerId(true);
        sheet.General().SetModemString(c.modem);
        EXPECT_FALSE(sheet.Apply()) << c.name;
        EXPECT_EQ(recording.messages.shown, std::vector<std::string>{c.message}) << c.name;
        EXPECT_TRUE(recording.settings.values.empty()) << c.name;
        EXPECT_EQ(sheet.GetActivePage(), CServerSettings::kGeneralPage) << c.name;
    }
}

TEST_F(ServerSettingsTest, AFolderIsWritableOnlyWhenAFileCanBeMadeThere) {
    EXPECT_TRUE(IsWritableFolder(folder.path().string()));
    EXPECT_TRUE(IsWritableFolder(folder.path().string() + "/"));
    EXPECT_FALSE(IsWritableFolder((folder.path() / "missing").string()));
    EXPECT_FALSE(IsWritableFolder(""));
    const std::filesystem::path file = folder.path() / "a file";
    { std::ofstream(file) << "x"; }
    EXPECT_FALSE(IsWritableFolder(file.string()));
    // The probe leaves nothing behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

}  // namespace
