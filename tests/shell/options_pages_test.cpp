// The options sheet's pages without their windows: what each reads, what it
// writes on Apply, and that nothing the operator left alone is rewritten.

#include <gtest/gtest.h>

#include <set>

#include "link/advance_settings.h"
#include "link/opts_comm.h"
#include "model/service.h"
#include "model/transfer_map.h"
#include "panel/panel.h"
#include "platform/files.h"
#include "platform/secret_store.h"
#include "platform/settings_store.h"
#include "registry/app_context.h"
#include "shell/options_dlg.h"
#include "shell/options_pages.h"
#include "shell/opts_data.h"
#include "shell/opts_display.h"
#include "shell/opts_kestrel.h"
#include "shell/opts_reports.h"
#include "site_fixture.h"

namespace {

// Tables with panel memory, one after another, for the paging of the Data
// page: ids first .. first + count - 1.
std::string MemoryTables(int first, int count) {
    std::string text;
    // Each table takes its kind and address from its id, so no two in a run collide:
    // MemoryTables(10, 3) gives tables 10, 11 and 12 at 0x40A, 0x40B and 0x40C, written in decimal
    // as 1034 to 1036. A count of 0 gives an empty string.
    for (int id = first; id < first + count; ++id)
        text += "table: id = " + std::to_string(id) + "; name = Table " + std::to_string(id) +
                "; flags = multi; kind = " + std::to_string(id) +
                "; rows = 1\ncolumn: name = V; type = panel-value; address = " + std::to_string(0x400 + id) +
                "; bits = 8\n";
    return text;
}

// A newer-family site: Tiny's three tables, a hidden one, one without panel
// memory, then ids 10 and up.
std::string NewerModel(int extra_tables) {
    // Ids 8 and 9 sit just below 10 on purpose: a page that failed to skip them would show them
    // between Tiny's table 4 and table 10, and the id lists expected below would no longer match.
    return TinyModel(7, 1,
                     "table: id = 8; name = Hidden; flags = multi|hidden; kind = 8; rows = 1\n"
                     "column: name = V; type = panel-value; address = 0x500; bits = 8\n"
                     "table: id = 9; name = Group; flags = none; kind = 9; rows = 0\n" +
                         MemoryTables(10, extra_tables));
}

// Drives the page objects directly and checks them through the same service and profile they write
// to. GoogleTest builds a new fixture object for each test, so settings put by one test do not
// depend on another having run.
class OptionsPages : public ::testing::Test {
protected:
    std::string Get(const char* section, const char* entry) {
        return theService().GetSetting(section, entry, "<none>");
    }
    // ASSERT_TRUE only returns from this helper and needs it to be void. A failed write marks the
    // test as failed, but the test body carries on.
    void Put(const char* section, const char* entry, const char* value) {
        ASSERT_TRUE(theService().WriteSetting(section, entry, value));
    }
    // Takes the whole file from disk instead of asking for single entries, so a comparison also
    // notices added lines, reordered entries or a value rewritten in another form. A file that
    // cannot be read gives an empty string.
    std::string ProfileFile() {
        auto text = platform::readFile(theApp().GetProfile()->path());
        return text ? *text : std::string();
    }
    // Captions come back in the order the messages were shown. Tests search them for a bracketed
    // number such as [43144] to tell which message appeared.
    std::vector<std::string> Shown() {
        std::vector<std::string> captions;
        for (const auto& request : site.test.presenter.shown) captions.push_back(request.caption);
        return captions;
    }

    SiteFixture site;
};

}  // namespace

TEST_F(OptionsPages, OpenedAndClosedWithOkTheProfileStaysByteForByte) {
    // Values the pages cannot show as stored: each must survive untouched.
    struct Stored {
        const char* section;
        const char* entry;
        const char* value;
    } stored[] = {
        {"Settings", "ColAlign", "7"},
        {"Settings", "Language", "Klingon"},
        {"Settings", "ColorZebra", "not a colour"},
        {"Settings", "FileNameIncludeAccountNumber", "yes"},
        {"Settings", "Auto Send", "2"},
        {"Settings", "Delay After Ack", " 40ms"},
        {"Settings", "CustomizeFullTransfer", "1"},
        {"Settings", "TableTransferMap", "1010"},
        {"Settings", "DownloadCode", ""},
        {"Report", "2", "2"},
        {"Report", "4", "1"},
        {"Settings", "TrbRefreshTimeValue", "2"},
        {"Settings", "QuickLogin", "7"},
    };
    for (const auto& value : stored) Put(value.section, value.entry, value.value);
    site.WriteModel("newer", NewerModel(3));
    site.Open("newer");
    // Taken after the site is open, so that anything written while opening it is not blamed on the
    // sheet.
    const std::string before = ProfileFile();

    COptionsDlg sheet(OptionsServicesOf(AppContext::current()), "Options");
    // A page reads its settings when it is first shown, so each one is visited. Without this loop
    // OK would mostly meet pages that had loaded nothing, and the check would prove little.
    for (int page = 0; page < sheet.GetPageCount(); ++page) sheet.SetActivePage(page);
    // Falling back to something displayable for a value like ColAlign "7" must not count as a
    // change, or OK would write the fallback over the stored value.
    EXPECT_FALSE(sheet.IsModified());
    ASSERT_TRUE(sheet.OnOK());
    EXPECT_EQ(ProfileFile(), before);
    EXPECT_TRUE(site.test.presenter.shown.empty());

    // A missing value is not filled in either.
    Put("Settings", "Spare", "x");
    ASSERT_TRUE(theApp().GetProfile()->remove("Settings", "TableTransferMap"));
    // The new reference copy is taken after the entry is removed, so the comparison below fails if
    // Apply puts a default map back.
    const std::string without_map = ProfileFile();
    // Opens straight on the Data page, so the page that owns the map has read the missing entry
    // before Apply runs.
    COptionsDlg again(OptionsServicesOf(AppContext::current()), "Options", COptsData::kPageId);
    ASSERT_TRUE(again.Apply());
    EXPECT_EQ(ProfileFile(), without_map);
}

TEST_F(OptionsPages, DisplayPageWritesWhatTheOperatorChanged) {
    // The language name is the part between the UI_ prefix, in either case, and the next
    // underscore or dot: ui_English_old.txt gives "English".
    site.test.folder.write("home/UI_German.txt", "1\tOK\n");
    site.test.folder.write("home/ui_English_old.txt", "");
    Put("Settings", "Language", "German");
    COptsDisplay page(OptionsServicesOf(AppContext::current()));
    page.Show();
    // German leads here, which matches the file names sorted by byte, with 'U' ahead of 'u'. It is
    // not alphabetical order of the languages.
    EXPECT_EQ(page.GetLanguages(), (std::vector<std::string>{"German", "English"}));
    EXPECT_EQ(page.GetLanguageIndex(), 0);
    EXPECT_TRUE(page.IsLanguageListEnabled());
    // Alignment and colours have no stored entry yet, so these are the defaults: 3, 0xFFFFDC for
    // the zebra rows and 0xB4B4B4 for disabled text.
    EXPECT_EQ(page.GetAlignment(), 3);
    EXPECT_EQ(page.GetColour(COptsDisplay::kZebra), 16777180u);
    EXPECT_EQ(page.GetColour(COptsDisplay::kDisabled), 11842740u);

    page.SetColour(COptsDisplay::kZebra, 0x00123456);
    // Red is held in the lowest byte, so this is pure red. The profile keeps colours as decimal
    // text, hence the "255" expected after Apply.
    page.SetColour(COptsDisplay::kNormalText, 0x000000FF);
    page.SetAlignment(1);
    page.SetLanguageIndex(1);
    page.SetFileNameIncludesAccount(true);
    EXPECT_TRUE(page.IsModified());
    EXPECT_EQ(Get("Settings", "ColAlign"), "<none>");  // nothing before Apply
    int repaints = 0;
    // Connected after the setters and before Apply, so the count covers Apply alone. Two colours
    // change, yet the signal must come once, not once for each colour.
    auto connection = page.appearanceChanged.connect([&] { ++repaints; });
    page.Apply();

    EXPECT_FALSE(page.IsModified());
    EXPECT_EQ(Get("Settings", "ColorZebra"), std::to_string(0x00123456));
    EXPECT_EQ(Get("Settings", "ClrGridNormalText"), "255");
    // This colour was read and displayed but not changed, so its default must not find its way
    // into the profile.
    EXPECT_EQ(Get("Settings", "ColorDisabled"), "<none>");
    // Apply also updates the palette in use, not just the profile: zebra is slot 0 and normal text
    // slot 6.
    EXPECT_EQ(theService().GetPaletteColor(0), 0x00123456u);
    EXPECT_EQ(theService().GetPaletteColor(6), 0x000000FFu);
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(Get("Settings", "ColAlign"), "1");
    EXPECT_EQ(Get("Settings", "Language"), "English");
    EXPECT_EQ(Get("Settings", "FileNameIncludeAccountNumber"), "1");
    // However many values changed, one Apply raises a single message.
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_NE(Shown()[0].find("[32822]"), std::string::npos);
}

// Rows in order: with no files only English is offered, whatever is stored; a stored name matches
// without regard to case; a suffix such as "_2" is dropped, "UI_.txt" and unrelated files are
// skipped, and English is appended when no file supplies it; an unknown stored language selects
// English, at index 1 in the last row.
TEST_F(OptionsPages, LanguageList) {
    struct Case {
        std::vector<const char*> files;
        const char* stored;
        std::vector<std::string> listed;
        int selected;
        // False only in the row without language files, where there is nothing to choose between.
        bool enabled;
    } cases[] = {
        {{}, "German", {"English"}, 0, false},
        {{"UI_German.txt", "UI_English.txt"}, "german", {"English", "German"}, 1, true},
        {{"UI_Hebrew_2.txt", "readme.txt", "UI_.txt"}, "Hebrew", {"Hebrew", "English"}, 0, true},
        {{"ui_french.TXT"}, "Klingon", {"french", "English"}, 1, true},
    };
    for (const Case& c : cases) {
        // A new folder for each row keeps the files of an earlier row out of the list.
        TempFolder home;
        for (const char* file : c.files) home.write(file, "");
        // The page looks for language files in the application's home folder when it is shown, so
        // this must be set before Show.
        theApp().m_strHomeDir = (home / "").string();
        Put("Settings", "Language", c.stored);
        COptsDisplay page(OptionsServicesOf(AppContext::current()));
        page.Show();
        EXPECT_EQ(page.GetLanguages(), c.listed) << c.stored;
        EXPECT_EQ(page.GetLanguageIndex(), c.selected) << c.stored;
        EXPECT_EQ(page.IsLanguageListEnabled(), c.enabled) << c.stored;
    }
}

// A typed code is trimmed and upper-cased, then accepted if it is four hex digits or empty. "12"
// fails on length and "12G4" on the letter G, while "0F0f" is kept as "0F0F".
TEST_F(OptionsPages, DownloadCodeIsStoredProtectedAndReadBack) {
    struct Case {
        const char* typed;
        bool accepted;
        // Null in the refused rows. The loop leaves those rows through its continue before this
        // pointer is used.
        const char* reads;
    } cases[] = {
        {" ab12 ", true, "AB12"}, {"12", false, nullptr}, {"12G4", false, nullptr},
        {"", true, ""},           {"0F0f", true, "0F0F"},
    };
    for (const Case& c : cases) {
        // Put back on each pass, because an accepted row leaves a protected code behind, and a
        // refused row needs a known value to show that nothing was replaced.
        Put("Settings", "DownloadCode", "9999");  // an older plain value
        Put("Settings", "Delay After Ack", "0");
        // All rows share one presenter, so a message left from an earlier refusal would upset the
        // count of one below.
        site.test.presenter.shown.clear();
        COptionsDlg sheet(OptionsServicesOf(AppContext::current()), "Options", COptsData::kPageId);
        auto* page = sheet.FindPageOf<COptsData>();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetDownloadCode(), "9999");
        page->SetDownloadCode(c.typed);
        // A second change that is valid by itself. It shows that a refused code holds back the
        // whole save and not just its own entry.
        page->SetDelayAfterAck("25");
        // Moves away from the Data page, so the refusal must find the bad value on a page that is
        // not in front and bring that page back.
        sheet.SetActivePage(0);
        EXPECT_EQ(sheet.OnOK(), c.accepted) << c.typed;
        const std::string stored = Get("Settings", "DownloadCode");
        if (!c.accepted) {
            ASSERT_EQ(Shown().size(), 1u);
            EXPECT_NE(Shown()[0].find("[43144]"), std::string::npos);
            EXPECT_EQ(site.test.presenter.shown[0].text, "Error\nInvalid data");
            EXPECT_EQ(sheet.GetActivePage(), sheet.FindPage(COptsData::kPageId));
            EXPECT_EQ(stored, "9999");
            EXPECT_EQ(Get("Settings", "Delay After Ack"), "0");  // nothing written at all
            continue;
        }
        EXPECT_TRUE(platform::SecretStore::isProtected(stored)) << c.typed;
        // Searching for an empty string succeeds at position 0 in any text, so the check that the
        // code is not readable in the profile makes sense only for a code with characters.
        if (*c.reads) {
            EXPECT_EQ(stored.find(c.reads), std::string::npos);
        }
        // The protected getter returns the normalised code, while Get returns the protected text
        // as stored.
        EXPECT_EQ(theService().GetProtectedSetting("Settings", "DownloadCode", "<none>"), c.reads);
        EXPECT_EQ(Get("Settings", "Delay After Ack"), "25");
    }
}

TEST_F(OptionsPages, APlainDownloadCodeLeftAloneBecomesProtected) {
    Put("Settings", "DownloadCode", "12");  // not even valid: still kept as it was
    COptionsDlg sheet(OptionsServicesOf(AppContext::current()), "Options", COptsData::kPageId);
    // Typing "12" is refused in the test above, yet an untouched "12" passes: validation looks at
    // what was entered, not at what was already stored. This is also the one value here that OK
    // rewrites without an edit, to change its form and not its content.
    ASSERT_TRUE(sheet.OnOK());
    const std::string stored = Get("Settings", "DownloadCode");
    EXPECT_TRUE(platform::SecretStore::isProtected(stored));
    EXPECT_EQ(theService().GetProtectedSetting("Settings", "DownloadCode", ""), "12");
}

TEST_F(OptionsPages, TransferTablesAreShownTenAtATime) {
    site.WriteModel("newer", NewerModel(22));  // 3 + 22 = 25 transfer tables
    site.Open("newer");
    Put("Settings", "CustomizeFullTransfer", "1");
    // The map holds one character per table id, not per slot shown, so 30 ones switch on ids 0 to
    // 29.
    Put("Settings", "TableTransferMap", std::string(30, '1').c_str());
    COptsData page(OptionsServicesOf(AppContext::current()));
    page.Show();
    EXPECT_FALSE(page.IsOlderModel());
    // The page pads the map to 64 characters in its own copy; here 30 stored ones are followed by
    // 34 zeros.
    EXPECT_EQ(page.GetTransferMap(), std::string(30, '1') + std::string(34, '0'));

    // Reads the slots afresh at each call, so the same lambda serves after each page turn. Unused
    // slots are included.
    auto ids = [&] {
        std::vector<int> shown;
        for (const auto& slot : page.GetSlots()) shown.push_back(slot.tableId);
        return shown;
    };
    // Tiny's tables 0, 2 and 4 come first, then 10 to 16 fill the ten slots. The 25 tables
    // therefore split into pages of 10, 10 and 5.
    const std::vector<int> first = {0, 2, 4, 10, 11, 12, 13, 14, 15, 16};
    const std::vector<int> second = {17, 18, 19, 20, 21, 22, 23, 24, 25, 26};
    EXPECT_EQ(ids(), first);
    EXPECT_FALSE(page.CanGoBack());
    EXPECT_TRUE(page.CanGoNext());
    page.ShowNextTables();
    EXPECT_EQ(ids(), second);
    EXPECT_TRUE(page.CanGoBack());
    EXPECT_TRUE(page.CanGoNext());
    page.ShowNextTables();
    // The last page still has ten slots. Those without a table carry 255 as their id.
    EXPECT_EQ(ids(), (std::vector<int>{27, 28, 29, 30, 31, 255, 255, 255, 255, 255}));
    EXPECT_FALSE(page.CanGoNext());
    page.ShowNextTables();  // nothing further
    EXPECT_EQ(ids()[0], 27);
    page.ShowPreviousTables();
    EXPECT_EQ(ids(), second);
    page.ShowPreviousTables();
    EXPECT_EQ(ids(), first);

    // Ids past the stored map read as off; ticking one writes a map long
    // enough to hold it.
    page.ShowNextTables();
    page.ShowNextTables();
    EXPECT_TRUE(page.GetSlots()[0].checked);   // id 27 lies inside the stored map
    EXPECT_FALSE(page.GetSlots()[4].checked);  // id 31 was padded
    // The setter takes a slot on the current page, not a table id. Slot 0 on the third page is
    // table 27, so character 27 of the map is the one cleared.
    page.SetSlotChecked(0, false);
    page.Apply();
    // A change writes the padded map in full, so the stored entry grows from 30 to 64 characters
    // although a single table was switched.
    std::string expected = std::string(30, '1') + std::string(34, '0');
    expected[27] = '0';
    EXPECT_EQ(Get("Settings", "TableTransferMap"), expected);

    // Switching customising off keeps the map and disables the buttons.
    page.SetCustomize(false);
    // The third page is still showing, from which going back was possible, so it is the customise
    // setting that turns the button off here.
    EXPECT_FALSE(page.CanGoBack());
    EXPECT_FALSE(page.CanGoNext());
    page.Apply();
    EXPECT_EQ(Get("Settings", "CustomizeFullTransfer"), "0");
    EXPECT_EQ(Get("Settings", "TableTransferMap"), expected);
}

TEST_F(OptionsPages, OlderPanelsHideTheTransferMap) {
    site.WriteModel("tiny", TinyModel());
    site.Open("tiny");
    COptsData page(OptionsServicesOf(AppContext::current()));
    page.Show();
    EXPECT_TRUE(page.IsOlderModel());
    // One real change makes Apply write something, which gives meaning to the checks that both map
    // entries stay absent.
    page.SetAutoSend(true);
    page.Apply();
    EXPECT_EQ(Get("Settings", "Auto Send"), "1");
    EXPECT_EQ(Get("Settings", "TableTransferMap"), "<none>");
    EXPECT_EQ(Get("Settings", "CustomizeFullTransfer"), "<none>");
}

TEST(TransferMap, PaddingAndSetting) {
    EXPECT_EQ(transfer_map::Padded("1"), "1" + std::string(63, '0'));
    EXPECT_EQ(transfer_map::Padded(transfer_map::kDefault), transfer_map::kDefault);
    // Asking about an id outside the map, past the end or negative, answers off and does not fail.
    EXPECT_FALSE(transfer_map::IsOn("11", 2));
    EXPECT_FALSE(transfer_map::IsOn("11", -1));
    std::string map = "1";
    // Setting an id past the end grows the map just far enough: id 70 needs 71 characters. A
    // negative id is ignored and leaves the size alone.
    transfer_map::Set(map, 70, true);
    EXPECT_EQ(map.size(), 71u);
    EXPECT_TRUE(transfer_map::IsOn(map, 70));
    transfer_map::Set(map, -3, true);
    EXPECT_EQ(map.size(), 71u);
}

TEST_F(OptionsPages, ReportsPageOffersTheShownTablesInTreeOrder) {
    site.WriteModel("newer", NewerModel(40));
    site.Open("newer");
    Put("Report", "2", "2");
    Put("Report", "4", "1");
    COptsReports page(OptionsServicesOf(AppContext::current()));
    page.Show();
    const auto& boxes = page.GetBoxes();
    // The list is cut at 33 boxes. Tables 0, 2 and 4 take three of them and ids 10 to 39 the other
    // 30, so table 39 is the last in box 32 and tables 40 to 49 are not offered.
    ASSERT_EQ(boxes.size(), 33u);  // 43 tables could be offered
    EXPECT_EQ(boxes[0].tableId, 0);
    EXPECT_EQ(boxes[1].tableId, 2);
    EXPECT_FALSE(boxes[1].checked);  // "2" is not "print"
    EXPECT_TRUE(boxes[2].checked);
    EXPECT_EQ(boxes[3].tableId, 10);  // hidden and memory-less tables are left out
    EXPECT_EQ(boxes[32].tableId, 39);
    // The first argument is the position of a box, while the profile entry is named by table id.
    // Box 2 is table 4, so the next line clears Report entry "4" and leaves entry "2" alone.
    page.SetChecked(0, true);
    page.SetChecked(2, false);
    page.SetChecked(33, true);  // no such box
    page.Apply();
    EXPECT_EQ(Get("Report", "0"), "1");
    EXPECT_EQ(Get("Report", "2"), "2");
    // Clearing a box stores "0" and does not delete the entry. Boxes left alone are not written,
    // so an odd "2" survives and table 10 gets no entry.
    EXPECT_EQ(Get("Report", "4"), "0");
    EXPECT_EQ(Get("Report", "10"), "<none>");
}

TEST_F(OptionsPages, ReportsPageWithoutASiteOffersNothing) {
    // With no document there are no tables to offer. Show and Apply must both cope with that, and
    // Apply must not even create the Report section.
    theApp().SetDocument(nullptr);
    COptsReports page(OptionsServicesOf(AppContext::current()));
    page.Show();
    EXPECT_TRUE(page.GetBoxes().empty());
    page.Apply();
    EXPECT_EQ(ProfileFile().find("[Report]"), std::string::npos);
}

TEST_F(OptionsPages, KestrelBoxesActAtOnceAndThePeriodIsKeptAsStored) {
    LoginOptions& options = theApp().m_loginOptions;
    options.quickLogin = true;
    options.troubleRefreshSeconds = 2;
    Put("Settings", "QuickLogin", "1");
    Put("Settings", "TrbRefreshTimeValue", "2");
    {
        COptsKestrel page(OptionsServicesOf(AppContext::current()));
        page.Show();
        EXPECT_TRUE(page.GetBox(COptsKestrel::kQuickLogin));
        EXPECT_EQ(page.GetPeriodText(), "2");
        // "2" is not among the listed periods, so no entry is selected and the text is shown as it
        // was stored.
        EXPECT_EQ(page.GetPeriodIndex(), -1);
        page.SetBox(COptsKestrel::kQuickLogin, false);
        EXPECT_FALSE(options.quickLogin);  // before any Apply; a Cancel keeps it
    }
    // The page went out of scope without Apply, as on Cancel. The option in use has changed, but
    // the profile still holds the old value.
    EXPECT_EQ(Get("Settings", "QuickLogin"), "1");

    // The text is stored as typed, while the option in use takes the number it starts with: "45 s"
    // gives 45 and "abc" gives 0. The null row types nothing and has to come first, since it
    // expects the "2" stored above and later rows overwrite it.
    struct Case {
        const char* typed;
        const char* stored;
        int seconds;
    } cases[] = {{nullptr, "2", 2}, {"60", "60", 60}, {"abc", "abc", 0}, {"45 s", "45 s", 45}};
    for (const Case& c : cases) {
        COptsKestrel page(OptionsServicesOf(AppContext::current()));
        page.Show();
        if (c.typed) page.SetPeriodText(c.typed);
        // Changes one box in each row, so Apply has something to do even when no period is typed.
        // The enrol entry is the counterpart: not touched, so not written.
        page.SetBox(COptsKestrel::kUploadOnLogin, false);
        page.Apply();
        EXPECT_EQ(Get("Settings", "TrbRefreshTimeValue"), c.stored);
        EXPECT_EQ(options.troubleRefreshSeconds, c.seconds);
        EXPECT_EQ(Get("Settings", "UploadOnLogin"), "0");
        EXPECT_EQ(Get("Settings", "InitEnrollDevsOnLogin"), "<none>");
    }
    COptsKestrel page(OptionsServicesOf(AppContext::current()));
    page.Show();
    page.SetPeriodText("60");
    // Typed text that equals a listed period selects that entry, unlike the unlisted "2" above.
    EXPECT_EQ(page.GetPeriodIndex(), 7);
}

// Expected rules: model type 0 has no Advanced page; a logged-in session or busy bit 0x10 removes
// Communications, while bit 0x02 does not. If the requested page is missing, the sheet opens on
// Display.
TEST_F(OptionsPages, TheSheetHoldsThePagesItMay) {
    struct Case {
        int modelType;
        bool loggedIn;
        std::uint32_t busy;
        // The page asked for, which differs from the active one when the sheet does not hold it.
        std::string first;
        std::vector<std::string> pages;
        std::string active;
    };
    // The pages by their ids.
    const struct {
        std::string Display = COptsDisplay::kPageId, Data = COptsData::kPageId, Reports = COptsReports::kPageId,
                    Communications = COptsComm::kPageId, Advanced = CAdvanceSettings::kPageId,
                    Kestrel = COptsKestrel::kPageId;
    } K{};
    const Case cases[] = {
        {7,
         false,
         0,
         K.Communications,
         {K.Display, K.Data, K.Reports, K.Communications, K.Advanced, K.Kestrel},
         K.Communications},
        {0, false, 0, K.Advanced, {K.Display, K.Data, K.Reports, K.Communications, K.Kestrel}, K.Display},
        {7, true, 0, K.Communications, {K.Display, K.Data, K.Reports, K.Advanced, K.Kestrel}, K.Display},
        {7, false, 0x10, K.Advanced, {K.Display, K.Data, K.Reports, K.Advanced, K.Kestrel}, K.Advanced},
        {7, false, 0x02, K.Kestrel, {K.Display, K.Data, K.Reports, K.Communications, K.Advanced, K.Kestrel}, K.Kestrel},
    };
    for (const Case& c : cases) {
        // The model type is part of the model file, so each row writes and opens a site of its
        // own.
        SiteFixture fixture;
        fixture.WriteModel("m", TinyModel(c.modelType));
        fixture.Open("m");
        // The session flags and the busy mask are set before the sheet is constructed, because its
        // list of pages is examined straight afterwards.
        thePanel().SetSessionFlags(c.loggedIn ? CPanel::kLoggedIn : 0);
        theApp().commandBusyMask = c.busy;
        COptionsDlg sheet(OptionsServicesOf(AppContext::current()), "Options", c.first);
        std::vector<std::string> kinds;
        for (int i = 0; i < sheet.GetPageCount(); ++i) kinds.push_back(sheet.GetPage(i).Id());
        EXPECT_EQ(kinds, c.pages);
        EXPECT_EQ(sheet.GetPage(sheet.GetActivePage()).Id(), c.active);
        EXPECT_EQ(sheet.GetCaption(), "Options");
        // Only the page on show has read anything.
        for (int i = 0; i < sheet.GetPageCount(); ++i)
            EXPECT_EQ(sheet.GetPage(i).WasShown(), i == sheet.GetActivePage());
        // Both values live outside the sheet, so they are cleared here to keep one row's login or
        // busy state from shaping the next.
        thePanel().SetSessionFlags(0);
        theApp().commandBusyMask = 0;
    }
}

// A page is one row: the row's page carries the row's id, and no two rows
// share one (the sheet and its window find a page by id).
TEST_F(OptionsPages, EachRowMakesThePageOfItsId) {
    std::set<std::string> ids;
    for (const OptionsPageRow& row : OptionsPageRows()) {
        // No site is opened in this test, so each page must be constructible without one.
        const std::unique_ptr<OptionsPage> page = row.make(OptionsServicesOf(AppContext::current()));
        ASSERT_NE(page, nullptr) << row.id;
        EXPECT_EQ(page->Id(), row.id);
        EXPECT_FALSE(page->Title().empty()) << row.id;
        // insert reports false in second when the id is already in the set, which names the
        // duplicated row at once.
        EXPECT_TRUE(ids.insert(row.id).second) << row.id << " twice";
    }
    EXPECT_EQ(ids.size(), OptionsPageRows().size());
}
