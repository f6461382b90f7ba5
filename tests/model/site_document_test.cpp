/*
 * Runs a site document through model setup, table navigation, saving, opening and starting from a
 * template, with model files written by the fixture. A test writes a model text, has the fixture
 * load it, then edits table cells and checks what the document, the views and the disk show. The
 * document, thePanel() and theService() work on shared state, so settings and panel memory have to
 * be set before the call that reads them. site.Table() takes a table id, whereas navigation works
 * with positions in the model.
 */
#include <gtest/gtest.h>

#include "model/service.h"
#include "model/tarv_model.h"
#include "panel/panel.h"
#include "platform/files.h"
#include "site_fixture.h"

namespace {

// Seven tables whose ids differ from their positions: positions 0 to 6 carry ids 0, 30, 2, 6, 31,
// 4 and 32. Positions 1 and 6 are hidden and position 4 has no flags, which gives navigation and
// the table list something to skip.
std::string NavModel(int subtype) {
    return "model: name = Nav; type = 1; subtype = " + std::to_string(subtype) +
           "; template = Nav.tvx\n"
           "table: id = 0; name = Account data; flags = single; kind = 0; rows = 1\n"
           "column: name = Site name; type = panel-value\n"
           "column: name = Client; type = panel-value\n"
           "table: id = 30; name = Hidden; flags = hidden|single; kind = 30; rows = 1\n"
           "column: name = X; type = panel-value; kind = hex-display; address = 0x10; bits = 8\n"
           "table: id = 2; name = Users; flags = multi; kind = 2; rows = 2\n"
           "column: name = #; type = row-number\n"
           "column: name = Comments; type = panel-value; text-id = 35022\n"
           "column: name = Code; type = panel-value; kind = hex-display; address = 0x20; bits = 8; step = 1\n"
           "table: id = 6; name = Keyfobs; flags = multi; kind = 40; rows = 2\n"
           "column: name = #; type = row-number\n"
           "column: name = Slot; type = panel-value\n"
           "column: name = User Name; type = panel-value; text-id = 35181\n"
           "table: id = 31; name = Group; flags = none; kind = 31; rows = 0\n"
           "table: id = 4; name = Communication; flags = single; kind = 4; rows = 1\n"
           "column: name = Prefix; type = panel-value; address = 286; bits = 8\n"
           "column: name = Account; type = panel-value; address = 296; bits = 8\n"
           "table: id = 32; name = Tail; flags = hidden|multi; kind = 32; rows = 1\n"
           "column: name = Y; type = panel-value; kind = hex-display; address = 0x30; bits = 8\n";
}

}  // namespace

TEST(SiteDocument, LookupsAndNavigation) {
    SiteFixture site;
    site.WriteModel("nav", NavModel(1));
    CTarvDoc& document = site.Open("nav");
    EXPECT_EQ(document.GetTableCount(), 7);
    EXPECT_EQ(document.GetTableIndexById(2), 2);
    EXPECT_EQ(document.GetTableById(99), nullptr);
    EXPECT_EQ(document.GetTableByName("Users"), document.GetTableById(2));
    EXPECT_EQ(document.GetTableByName("users"), nullptr);
    EXPECT_EQ(document.GetFirstNavigableTable(), 0);
    EXPECT_EQ(document.GetLastNavigableTable(), 5);
    EXPECT_EQ(document.GetCurrentTableIndex(), 0);

    document.OnNextTable();  // skips the hidden table
    EXPECT_EQ(document.GetCurrentTableIndex(), 2);
    document.OnNextTable();
    document.OnNextTable();  // past the group without memory
    EXPECT_EQ(document.GetCurrentTableIndex(), 5);
    // Emptied so that only a refresh from the next call can show up.
    site.views.hints.clear();
    document.OnNextTable();  // only a hidden table follows: no refresh
    EXPECT_TRUE(site.views.hints.empty());
    EXPECT_FALSE(document.CanNextTable());
    document.SelectTable(2);
    document.OnPreviousTable();
    EXPECT_EQ(document.GetCurrentTableIndex(), 0);
    EXPECT_FALSE(document.CanPreviousTable());
    // A position past the end answers with the table count.
    EXPECT_EQ(document.SelectTable(40), document.GetTableCount());
    EXPECT_GT(site.views.commits, 0);
}

TEST(SiteDocument, SetupChoosesTheLastWorkingModel) {
    struct Case {
        // Type and subtype parted by a comma; "1,5" names model a. The others lack a part or the
        // comma, or name a model that is not in the catalogue, and setup falls back on 0,21 even
        // though a was written first.
        const char* setting;
        int expected;
    } cases[] = {{"1,5", 5}, {"-1", 21}, {",5", 21}, {"15", 21}, {"1,9", 21}};
    for (const auto& c : cases) {
        SiteFixture site;
        site.WriteModel("a", TinyModel(1, 5));
        site.WriteModel("b", TinyModel(0, 21));
        site.LoadCatalogue();
        theService().WriteSetting("Settings", "LastWorkingModel", c.setting);
        site.Document().SetupModel(true);
        ASSERT_NE(site.Document().GetModel(), nullptr);
        EXPECT_EQ(site.Document().GetModel()->subtype, c.expected) << c.setting;
        EXPECT_GT(site.Document().GetTableCount(), 0);
        EXPECT_EQ(site.Document().GetTitle(), "Untitled");
        // Setup stores its choice, so an unusable setting is replaced by "0,21".
        EXPECT_EQ(theService().GetSetting("Settings", "LastWorkingModel", ""), c.expected == 5 ? "1,5" : "0,21");
    }
    // With neither a setting nor a 0,21 model, the catalogue's first entry is taken.
    SiteFixture lone;
    lone.WriteModel("only", TinyModel(7, 3));
    lone.LoadCatalogue();
    lone.Document().SetupModel(true);
    EXPECT_EQ(lone.Document().GetModel()->type, 7);  // the first model of the catalogue
}

TEST(SiteDocument, ModelChangeKeepsTheOperatorsTexts) {
    SiteFixture site;
    site.WriteModel("nav1", NavModel(1));
    site.WriteModel("nav2", NavModel(1) + "");
    CTarvDoc& document = site.Open("nav1");
    site.Table(0).SetValue(0, 1, "Client X");
    site.Table(2).SetValue(1, 1, "night shift");
    site.Table(6).SetValue(0, 2, "Ann");
    site.Table(2).SetValue(1, 2, "7F");  // address-mapped: comes from the image
    // Row 1 of a column at 0x20 with step 1 reads address 0x21. The 11 placed there has to win
    // over the typed 7F once the tables are rebuilt.
    thePanel().Image().Write(0x21, {0x11});
    document.GetZoneNames().SetName(1, "Porch");

    CTarvModel other = *document.GetModel();
    other.family = 1;  // another family of the same panel
    other.definitionFileName = "nav2.tdf";
    document.SetModel(&other);
    // false carries the typed texts and the zone names over; true, further down, starts with blank
    // cells, which hold a single space, and no zone names.
    document.SetupModel(false);
    EXPECT_EQ(site.Table(0).GetValue(0, 1), "Client X");
    EXPECT_EQ(site.Table(2).GetValue(1, 1), "night shift");
    EXPECT_EQ(site.Table(6).GetValue(0, 1), "Ann");  // the user names go to column 1
    EXPECT_EQ(site.Table(2).GetValue(1, 2), "11");
    EXPECT_EQ(document.GetZoneNames().GetCount(), 1);

    document.SetupModel(true);
    EXPECT_EQ(site.Table(0).GetValue(0, 1), " ");
    EXPECT_EQ(document.GetZoneNames().GetCount(), 0);
    // other is a local that is destroyed before site, so the document is taken off it first.
    document.SetModel(nullptr);
}

TEST(SiteDocument, UntitledSitesGetTheirDefaultPath) {
    SiteFixture site;
    CTarvDoc& document = site.Document();
    // The default sites folder lies in the user's data folder, never in the
    // home folder, and is made on first use.
    const std::string sites = (site.test.dataFolder() / "sites").string() + "/";
    document.SetTitle("Untitled");
    EXPECT_EQ(document.GetPathName(), sites + "Untitled.tvx");
    EXPECT_TRUE(std::filesystem::is_directory(sites));
    // An empty setting counts as none at all. The path is worked out when the title is set, hence
    // the repeated SetTitle.
    theService().WriteSetting("Settings", "Sites Location", "");
    document.SetTitle("Untitled");
    EXPECT_EQ(document.GetPathName(), sites + "Untitled.tvx");
    theService().WriteSetting("Settings", "Sites Location", "/srv/sites");
    document.SetTitle("Untitled");
    EXPECT_EQ(document.GetPathName(), "/srv/sites/Untitled.tvx");
    document.SetTitle("Acme");
    EXPECT_EQ(document.GetPathName(), "/srv/sites/Untitled.tvx");
    EXPECT_EQ(document.GetTitle(), "Acme");
}

TEST(SiteDocument, NewFromTemplateOrFromScratch) {
    SiteFixture site;
    site.WriteModel("nav", NavModel(1));
    CTarvDoc& document = site.Open("nav");
    site.Table(0).SetValue(0, 1, "from template");
    std::filesystem::create_directories(site.test.home() / "Template");
    // The model asks for Nav.tvx and the file is NAV.TVX, so an exact lookup would miss it where
    // file names are case-sensitive.
    ASSERT_TRUE(document.OnSaveDocument((site.test.home() / "Template" / "NAV.TVX").string()));
    site.Table(0).SetValue(0, 1, "changed");
    thePanel().SetChangedNotDownloaded(true);
    ASSERT_TRUE(document.NewFromTemplate());  // found ignoring case
    EXPECT_EQ(site.Table(0).GetValue(0, 1), "from template");
    EXPECT_EQ(document.GetTitle(), "Untitled");
    EXPECT_FALSE(thePanel().IsChangedNotDownloaded());
    // Reading a template leaves no lock file beside it, unlike opening a site.
    EXPECT_FALSE(std::filesystem::exists(site.test.home() / "Template" / "NAV.lck"));

    // From here on there is no template, so the document starts from scratch. The modified flag
    // raises a question first: Cancel keeps the site as it is, No goes on and blanks the cells.
    std::filesystem::remove_all(site.test.home() / "Template");
    document.SetModifiedFlag(true);
    site.test.presenter.answers.push_back(platform::mb::IdCancel);
    EXPECT_FALSE(document.NewFromTemplate());
    EXPECT_EQ(site.Table(0).GetValue(0, 1), "from template");
    site.test.presenter.answers.push_back(platform::mb::IdNo);
    EXPECT_TRUE(document.NewFromTemplate());
    EXPECT_EQ(site.Table(0).GetValue(0, 1), " ");
}

TEST(SiteDocument, OpeningAddsTheExtensionAndKeepsTheCase) {
    SiteFixture site;
    site.WriteModel("nav", NavModel(1));
    CTarvDoc& document = site.Open("nav");
    const auto folder = site.test.folder / "Sites";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(document.OnSaveDocument((folder / "Acme.TVX").string()));
    // The name without an extension finds Acme.TVX, and the path keeps that spelling. The lock
    // file is named without the site's extension.
    ASSERT_TRUE(document.OnOpenDocument((folder / "Acme").string()));
    EXPECT_EQ(document.GetPathName(), (folder / "Acme.TVX").string());
    EXPECT_TRUE(std::filesystem::exists(folder / "Acme.lck"));
}

TEST(SiteDocument, SaveChecksTheSiteNameAndAccountNumber) {
    SiteFixture site;
    site.WriteModel("nav", NavModel(1));
    CTarvDoc& document = site.Open("nav");
    document.SetTitle("Untitled");
    site.Table(0).SetValue(0, 0, "Acme");
    // The site name in table 0 is on this list, which is enough to refuse the save and leave no
    // file.
    thePanel().SetKnownSiteNames({"Other", "Acme"});
    const auto target = (site.test.folder / "acme.tvx").string();
    EXPECT_FALSE(document.OnSaveDocument(target));
    EXPECT_EQ(site.test.presenter.shown.back().text, "Note:\n\nPanel site name 'Acme' already exist in another file.");
    EXPECT_FALSE(std::filesystem::exists(target));

    // Stands in for the sites database: connected, and refusing each site until accept is set.
    struct Store : SitesStore {
        bool SaveSite(const std::string&) override { return accept; }
        bool IsDatabaseConnected() const override { return true; }
        bool accept = false;
    } store;
    site.test.context().app().m_siteHooks.sitesStore = &store;
    EXPECT_FALSE(document.OnSaveDocument(target));  // the store refused
    EXPECT_FALSE(std::filesystem::exists(target));
    store.accept = true;

    theService().WriteSetting("Settings", "FileNameIncludeAccountNumber", "1");
    // Prefix and account number become K_-77, upper-cased and joined by a dash. The name acme.tvx
    // lacks that text and is refused; acme K_-77.tvx has it.
    site.Table(4).SetValue(0, 0, "k_");  // '_' never occurs in a temporary folder's name
    site.Table(4).SetValue(0, 1, "77");
    EXPECT_FALSE(document.OnSaveDocument(target));
    EXPECT_EQ(site.test.presenter.shown.back().text, "File name is incorrect. Must include Account Number.");
    EXPECT_TRUE(document.OnSaveDocument((site.test.folder / "acme K_-77.tvx").string()));
    // store is destroyed before site, so the hook must not go on pointing at it.
    site.test.context().app().m_siteHooks.sitesStore = nullptr;
}

TEST(SiteDocument, ServiceAnswersAboutTheOpenSite) {
    SiteFixture site;
    EXPECT_EQ(site.test.context().service().GetAccountNumber(), "");
    // Filled beforehand to see that the call empties the names even with no site open.
    std::vector<std::string> names{"x"};
    std::vector<std::uint8_t> ids{1};
    EXPECT_EQ(theService().ListSiteTables(names, ids), 0);
    EXPECT_TRUE(names.empty());

    site.WriteModel("nav", NavModel(3));
    site.Open("nav");
    // Each part is trimmed and upper-cased before joining. Without a prefix the account stands
    // alone, but without an account the answer is empty even when a prefix is set.
    site.Table(4).SetValue(0, 0, " ab ");
    site.Table(4).SetValue(0, 1, " 12cd ");
    EXPECT_EQ(theService().GetAccountNumber(), "AB-12CD");
    // An empty part leaves no lone "-".
    site.Table(4).SetValue(0, 0, " ");
    EXPECT_EQ(theService().GetAccountNumber(), "12CD");
    site.Table(4).SetValue(0, 0, "ab");
    site.Table(4).SetValue(0, 1, "");
    EXPECT_EQ(theService().GetAccountNumber(), "");
    // The return value counts every table of the document, while the lists leave out the two
    // hidden ones and the group without flags: 7 against 4.
    EXPECT_EQ(theService().ListSiteTables(names, ids), 7);
    EXPECT_EQ(names, (std::vector<std::string>{"Account data", "Users", "Keyfobs", "Communication"}));
    EXPECT_EQ(ids, (std::vector<std::uint8_t>{0, 2, 6, 4}));
}

TEST(SiteDocument, ATemplateNameThatIsAPathIsNotFollowed) {
    SiteFixture site;
    // Another site, somewhere else, that a hostile model file names.
    site.WriteModel("nav", NavModel(1));
    CTarvDoc& document = site.Open("nav");
    site.Table(0).SetValue(0, 1, "elsewhere");
    const auto victim = site.test.folder / "sites" / "victim.tvx";
    std::filesystem::create_directories(victim.parent_path());
    ASSERT_TRUE(document.OnSaveDocument(victim.string()));
    document.OnCloseSite();
    ASSERT_NE(document.GetModel(), nullptr);
    // One full path and one relative path; from the Template folder in home, ../../sites climbs to
    // the folder where the other site lies.
    for (const std::string& name : {victim.string(), std::string("../../sites/victim.tvx")}) {
        document.GetModel()->templateFileName = name;
        // Keeps the save question from coming up, as no answer is queued.
        document.SetModifiedFlag(false);
        ASSERT_TRUE(document.NewFromTemplate());
        // The call still succeeds, yet brings none of the other site's text, and no lock file
        // appears beside that site.
        EXPECT_NE(site.Table(0).GetValue(0, 1), "elsewhere") << name;
        EXPECT_FALSE(std::filesystem::exists(victim.parent_path() / "victim.lck")) << name;
    }
}
