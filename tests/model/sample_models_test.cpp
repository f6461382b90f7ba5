/*
 * Builds the classic30 and harbour64 samples, opens them through CTarvDoc and checks that their
 * tables, preset values and panel image are what the rest of the program relies on. Tests that
 * need a site keep one order: BuildSample for each stem, then LoadCatalogue, then open or create a
 * document. A fixture has one document and thePanel() one image, so opening another site replaces
 * what earlier checks looked at. The last test records that state with StateOf and compares two
 * routes to the same new site through ExpectSameSite.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "model/field_kind.h"
#include "model_description.h"
#include "model/service.h"
#include "model/tarv_app.h"
#include "model/tarv_model.h"
#include "panel/panel.h"
#include "platform/files.h"
#include "site_fixture.h"

namespace {

// Table ids, not positions: each must be found by GetTableById in both families.
const int kNamedTables[] = {0, 1, 2, 3, 4, 5, 6, 39, 7, 9, 11, 13, 17, 38, 19, 34, 25, 62, 41, 37, 49};

}  // namespace

TEST(SampleModels, BothFamiliesLoadWithTheTablesTheCodeNames) {
    SiteFixture site;
    site.BuildSample("classic30");
    site.BuildSample("harbour64");
    site.LoadCatalogue();
    CTarvModels& models = site.test.context().app().m_models;
    ASSERT_EQ(models.GetCount(), 2);
    // The last two numbers of the key are the pair that the LastWorkingModel setting holds further
    // down, as "0,21" and "7,3".
    const CTarvModel* classic = models.FindModel(CTarvModel::MakeKey(0, 0, 21));
    const CTarvModel* harbour = models.FindModel(CTarvModel::MakeKey(0, 7, 3));
    // Fatal, because the next lines read through both pointers.
    ASSERT_TRUE(classic && harbour);
    EXPECT_EQ(classic->name, "Tarvos Classic 30");
    EXPECT_EQ(harbour->valueB, 0x12000u);

    // Gathered over both families together: neither sample has to show each kind and value type by
    // itself.
    std::set<std::uint32_t> kinds;
    std::set<int> types;
    for (const char* stem : {"classic30", "harbour64"}) {
        CTarvDoc& document = site.Open(stem);
        for (int id : kNamedTables) EXPECT_NE(document.GetTableById(id), nullptr) << stem << " table " << id;
        for (int t = 0; t < document.GetTableCount(); ++t) {
            const CTableDef* table = document.GetTable(t);
            for (int c = 0; c < table->GetHeadingCount(); ++c) {
                kinds.insert(table->GetHeading(c)->kindFlags);
                types.insert(table->GetHeading(c)->valueType);
            }
        }
        EXPECT_GT(document.GetRestrictedAreas().Count(), 0) << stem;
        // The locators of the model's family must land on the columns the model names.
        const CTableDef* comms = document.GetTableById(4);
        const CTarvModel& model = *document.GetModel();
        // GetHeading takes the column number that the locator returns, so a locator that is off by
        // one column shows up as a wrong heading name.
        EXPECT_EQ(comms->GetHeading(model.GetPanelDownloadCodeField(comms))->name, "Download code") << stem;
        EXPECT_EQ(comms->GetHeading(model.GetPanelAccountField(comms))->name, "Account number") << stem;
    }
    // The loop opened harbour64 last, so table 60 is asked of that family alone.
    EXPECT_NE(site.Document().GetTableById(60), nullptr);
    std::uint32_t all_kinds = 0;
    for (std::uint32_t k : kinds) all_kinds |= k;
    // The mask is the low 28 bits without 0x800 and 0x20000, giving 0x0FFDF7FF. The comparison is
    // exact: a kind bit that no heading uses fails it, and so does a new bit outside the mask.
    EXPECT_EQ(all_kinds, 0x0FFFF7FFu & ~0x20000u) << std::hex << all_kinds;
    // Type 7 is not demanded here, and a further type in the samples would not fail the test.
    for (int type : {0, 1, 2, 3, 4, 5, 6, 8, 100, 101}) EXPECT_TRUE(types.count(type)) << type;
}

TEST(SampleModels, TemplatesOpenWithTheirPresetValues) {
    SiteFixture site;
    site.BuildSample("classic30");
    site.BuildSample("harbour64");
    site.LoadCatalogue();
    CTarvDoc& document = site.Document();
    ASSERT_TRUE(document.OnOpenDocument((site.test.home() / "template" / "Harbour64.tvx").string()));
    EXPECT_EQ(document.GetModel()->name, "Tarvos Harbour PS64");
    const CTableDef& comm = site.Table(4);
    auto value = [&](const CTableDef& table, const char* title) {
        for (int c = 0; c < table.GetHeadingCount(); ++c)
            if (table.GetHeading(c)->name == title) return table.GetValue(0, c);
        return std::string("<none>");
    };
    EXPECT_EQ(value(comm, "Download code"), "5555");
    EXPECT_EQ(value(comm, "Frame tag"), "067");
    EXPECT_EQ(value(comm, "Receiver IP"), "192.168.001.010");
    EXPECT_EQ(value(comm, "Receiver port"), "5001");
    EXPECT_EQ(value(comm, "Report mode"), "Events");
    EXPECT_EQ(value(comm, "Account number"), "123456");
    // The service's account number ends in the cell's "123456", so opening the site must have
    // passed the value on.
    EXPECT_EQ(site.test.context().service().GetAccountNumber(), "00AB-123456");
    EXPECT_EQ(value(site.Table(1), "Time Format"), "24 hour");
    // Index 0 is the time format and 1 the date format. The panel has to follow the "24 hour" cell
    // just read.
    EXPECT_EQ(thePanel().GetTimeDateFormat(0), 1);
    EXPECT_EQ(thePanel().GetTimeDateFormat(1), 1);
    EXPECT_EQ(site.Table(2).GetValue(3, 1), "FFFF");
    // No lock beside a template.
    EXPECT_FALSE(std::filesystem::exists(site.test.home() / "template" / "Harbour64.lck"));

    ASSERT_TRUE(document.OnOpenDocument((site.test.home() / "template" / "Classic30.tvx").string()));
    // The table is fetched again, since comm was taken from the site that this open replaced.
    EXPECT_EQ(value(site.Table(4), "Download code"), "5555");
    EXPECT_EQ(value(site.Table(4), "Dial attempts"), "4");
    EXPECT_EQ(value(site.Table(3), "Master code"), "1111");
    EXPECT_EQ(value(site.Table(1), "Entry delay"), "030");
}

TEST(ModelDescriptions, AFillIsARangeOfTheImageAndOneByte) {
    const std::string head = "model: name = Fill\ntable: id = 1; name = T; flags = single; kind = 1; rows = 1\n";
    const struct {
        const char* line;
        bool taken;
    } cases[] = {
        {"fill: start = 0x100; end = 0x140; byte = 0xFF", true},
        {"fill: start = 0x100; end = 0x100; byte = 0", true},
        {"fill: start = 0x140; end = 0x100; byte = 0xFF", false},
        {"fill: start = 0; end = 0x40000; byte = 1", false},
        {"fill: start = 0; end = 0x10; byte = 0x100", false},
        {"fill: start = 0; end = 0x10; byte = x", false},
    };
    // Equal start and end pass, while a reversed range, an end of 0x40000, a byte of 0x100 (one
    // over the largest) and a byte that is no number are refused.
    for (const auto& c : cases) {
        ModelDescription model;
        std::string error;
        EXPECT_EQ(ParseModelDescription(head + c.line + "\n", model, error), c.taken) << c.line << ": " << error;
        if (c.taken) {
            ASSERT_EQ(model.fills.size(), 1u);
        } else {
            EXPECT_NE(error.find("line 3"), std::string::npos) << error;
        }
    }
}

namespace {

// What a later command sees of the open site.
struct SiteState {
    std::vector<std::uint8_t> image;
    std::vector<std::vector<std::string>> tables;  // every cell, row by row
    std::string siteFile;
    bool siteChanged = false;
    bool changedNotDownloaded = false;
    int timeFormat = 0;
    int dateFormat = 0;
};

// Takes copies of everything, because the image and the tables belong to the open site and change
// with the next one.
SiteState StateOf(SiteFixture& site) {
    SiteState state;
    const auto image = thePanel().Image().Bytes();
    state.image.assign(image.begin(), image.end());
    const CTarvDoc& document = site.Document();
    for (int t = 0; t < document.GetTableCount(); ++t) {
        const CTableDef* table = document.GetTable(t);
        std::vector<std::string>& cells = state.tables.emplace_back();
        for (int r = 0; r < table->GetRowCount(); ++r)
            for (int c = 0; c < table->GetHeadingCount(); ++c) cells.push_back(table->GetValue(r, c));
    }
    // The site file is produced as text and kept in memory, so a difference in what would be saved
    // is caught even where the cells agree.
    state.siteFile = document.StoreSiteFile();
    state.siteChanged = thePanel().IsSiteChanged();
    state.changedNotDownloaded = thePanel().IsChangedNotDownloaded();
    state.timeFormat = thePanel().GetTimeDateFormat(0);
    state.dateFormat = thePanel().GetTimeDateFormat(1);
    return state;
}

void ExpectSameSite(const SiteState& got, const SiteState& expected) {
    // Sizes are compared first and fatally, so that the loop below cannot index past the shorter
    // image. The first differing byte ends the helper, which gives one message instead of one for
    // each byte.
    ASSERT_EQ(got.image.size(), expected.image.size());
    for (std::size_t a = 0; a < got.image.size(); ++a)
        ASSERT_EQ(got.image[a], expected.image[a]) << "image byte 0x" << std::hex << a;
    ASSERT_EQ(got.tables.size(), expected.tables.size());
    for (std::size_t t = 0; t < got.tables.size(); ++t) EXPECT_EQ(got.tables[t], expected.tables[t]) << "table " << t;
    EXPECT_EQ(got.siteFile, expected.siteFile);
    EXPECT_EQ(got.siteChanged, expected.siteChanged);
    EXPECT_EQ(got.changedNotDownloaded, expected.changedNotDownloaded);
    EXPECT_EQ(got.timeFormat, expected.timeFormat);
    EXPECT_EQ(got.dateFormat, expected.dateFormat);
}

// Brings a fixture to the state just after program start. The setting must be written before
// OnNewDocument, which takes the model from it, and the catalogue must be loaded by then for that
// model to be found.
void StartWith(SiteFixture& site, const char* last_working_model) {
    site.BuildSample("classic30");
    site.BuildSample("harbour64");
    site.LoadCatalogue();
    theService().WriteSetting("Settings", "LastWorkingModel", last_working_model);
    ASSERT_TRUE(site.Document().OnNewDocument());
}

}  // namespace

// A new site is the model's fresh image with the template's over it,
// whichever way it comes about: as the program starts or a site is opened
// (the image was just set up), or as a template is read over an image that
// holds another site (it is built anew).
TEST(SampleModels, ANewSiteIsTheSameHoweverTheImageWasBefore) {
    const struct {
        const char* name;
        const char* startModel;  // LastWorkingModel as the program starts
        const char* openedStem;  // then this model's template is opened; null: none
        const char* template_;
    } cases[] = {
        {"start on the older family", "0,21", nullptr, "Classic30.tvx"},
        {"start on the newer family", "7,3", nullptr, "Harbour64.tvx"},
        {"the other family's template opened", "0,21", "harbour64", "Harbour64.tvx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared outside the block because the first fixture is destroyed at its end; the second
        // then starts from a fresh one with nothing left over.
        SiteState got;
        {
            SiteFixture site;
            StartWith(site, c.startModel);
            CTarvDoc& document = site.Document();
            if (c.openedStem) {
                ASSERT_TRUE(document.OnOpenDocument((site.test.home() / "template" / c.template_).string()));
                // An opened template gives the document its file name as title, while a site made
                // at program start stays untitled.
                EXPECT_EQ(document.GetTitle(), c.template_);
            } else {
                EXPECT_EQ(document.GetTitle(), CTarvDoc::kUntitled);
            }
            EXPECT_FALSE(document.IsModified());
            got = StateOf(site);
        }
        SiteFixture site;
        StartWith(site, c.startModel);
        // Switches to the family of the template, as the opened case did, before the image is
        // overwritten.
        if (c.openedStem) site.Open(c.openedStem);
        // Another site's bytes everywhere.
        thePanel().Image().Fill(0, thePanel().Image().Size(), 0xA5);
        const std::string path = (site.test.home() / "template" / c.template_).string();
        // LoadSiteFile has to build the image anew before applying the template. If it only
        // applied the template, bytes that the template does not set would still be 0xA5 and
        // differ from got.
        ASSERT_TRUE(site.Document().LoadSiteFile(*platform::readFile(path, 1u << 20), path));
        ExpectSameSite(got, StateOf(site));
    }
}
