/*
 * Checks how model definition files are gathered into the catalogue, read into a document's
 * tables, and refused when damaged. Most tests write a textual description into the fixture's
 * folder in a chosen file version, load the catalogue or open the model, and compare the fields;
 * the version decides which fields the file can carry. Others write the bytes themselves, spoil a
 * parsed description before writing it, or set up CTarvModel objects directly to check keys,
 * compatibility and field locators. A model must be in the catalogue before it can be found there
 * and given to a document.
 */
#include <gtest/gtest.h>

#include <functional>

#include "model/byte_stream.h"
#include "model/service.h"
#include "model/tarv_model.h"
#include "model/tarv_models.h"
#include "panel/panel_lookups.h"
#include "site_fixture.h"

namespace {

// The header values differ from the defaults (flags 0x15 against 1, value-a 100 against 2744), so
// a field the file version cannot carry is noticed. The areas stand out of address order, 10 to 20
// before 5 to 8, so that sorting shows.
const char* kVersionedModel =
    "model: name = Versioned; type = 1; subtype = 30; header = 3 4; family = 2; flags = 0x15; template = V.tvx; \\\n"
    "       description-id = 1; description = Own text; definition = 7; value-a = 100; value-b = 200\n"
    "table: id = 4; name = Settings; flags = single; kind = 4; rows = 1; text-id = 2; display = 11 12\n"
    "column: name = Byte; type = panel-value; kind = hex-display; address = 0x40; bits = 8; item = 2.5\n"
    "column: name = Pair; type = option-list; address = 0x41; bits = 8; options = A@1|B@2; option-ids = 3|4|\n"
    "restricted: start = 10; end = 20; flag = 1\n"
    "restricted: start = 5; end = 8; flag = 0\n";

}  // namespace

// The header grew with the file version: family is read from version 2, flags from 3, value-b from
// 8, and value-a is missing in 3 but there in 5. A field the version lacks keeps its default: 0,
// 1, 0 and 2744. Version -10 carries none of the four, like version 1.
TEST(ModelCatalogue, HeaderFieldsByFileVersion) {
    struct Case {
        std::int32_t version;
        std::uint32_t family, flags, valueA, valueB;
    } cases[] = {{1, 0, 1, 2744, 0},   {2, 2, 1, 2744, 0},   {3, 2, 0x15, 2744, 0},  {5, 2, 0x15, 100, 0},
                 {6, 2, 0x15, 100, 0}, {7, 2, 0x15, 100, 0}, {8, 2, 0x15, 100, 200}, {-10, 0, 1, 2744, 0}};
    for (const auto& c : cases) {
        SiteFixture site;
        site.WriteModel("versioned", kVersionedModel, c.version);
        site.LoadCatalogue();
        const CTarvModels& models = site.test.context().app().m_models;
        // Stops the test when the file was not taken in, since the first model is used through its
        // pointer below.
        ASSERT_EQ(models.GetCount(), 1) << c.version;
        const CTarvModel* model = models.GetNext(nullptr);
        EXPECT_EQ(model->family, c.family) << c.version;
        EXPECT_EQ(model->flags, c.flags) << c.version;
        EXPECT_EQ(model->valueA, c.valueA) << c.version;
        EXPECT_EQ(model->valueB, c.valueB) << c.version;
        EXPECT_EQ(model->name, "Versioned");
        EXPECT_EQ(model->templateFileName, "V.tvx");
        EXPECT_EQ(model->description, "Own text");
        EXPECT_EQ(model->definitionNumber, 7u);
        EXPECT_EQ(model->headerBytes[1], 4);
        // This comes from the name of the file on disk; the description does not hold it.
        EXPECT_EQ(model->definitionFileName, "versioned.tdf");
        EXPECT_EQ(models.GetHighestDefinitionNumber(), 7u);
    }
}

// Display words are there from version 6. Item numbers come with version 7 but are also in -10, so
// a plain "at least" comparison of versions would get that one wrong.
TEST(ModelCatalogue, TablesAndAreasByFileVersion) {
    for (std::int32_t version : {1, 3, 4, 5, 6, 7, 8, -10}) {
        SiteFixture site;
        site.WriteModel("versioned", kVersionedModel, version);
        CTarvDoc& document = site.Open("versioned");
        ASSERT_EQ(document.GetTableCount(), 1) << version;
        EXPECT_EQ(document.GetModelFileVersion(), version);
        const CTableDef& table = *document.GetTable(0);
        const bool display = version >= 6;
        const bool item = version >= 7 || version == -10;
        EXPECT_EQ(table.GetDisplayWord(0), display ? 11u : 0u) << version;
        EXPECT_EQ(table.GetHeading(0)->itemNumber, item ? 2.5 : 0.0) << version;
        // The second argument is the option's stored value, not its position: in "A@1|B@2" the
        // value 2 belongs to B.
        EXPECT_EQ(table.GetOptionTextByValue(1, 2), "B");
        const CRestrictedAreas& areas = document.GetRestrictedAreas();
        ASSERT_EQ(areas.Count(), 2) << version;
        // Old files store pairs, sorted on reading; newer ones keep file order.
        const bool pairs = version >= 0 && version <= 3;
        // Pairs have no room for a flag, so after sorting the first area is 5 to 8 with flag 0.
        // Newer files give 10 to 20 with flag 1 first, as written.
        EXPECT_EQ(areas.Get(0)->GetStart(), pairs ? 5u : 10u) << version;
        EXPECT_EQ(areas.Get(0)->GetFlag(), pairs ? 0u : 1u) << version;
        // The highest end of any area, whatever their order: 20 rather than the 8 of the other
        // one.
        EXPECT_EQ(document.GetRestrictedEndAddress(), 20u);
        // The last address a table uses, not the one after it: the 8-bit cell at 0x41 ends there.
        EXPECT_EQ(document.GetTablesEndAddress(), 0x41u);
        EXPECT_EQ(site.views.status, "Versioned");
    }
}

// The bytes are set down one by one instead of through WriteModelFile, so the reader is checked
// against a layout in which the writer has no part. The order of the calls is the file format and
// cannot be changed.
TEST(ModelCatalogue, AHandWrittenVersionOneFileReads) {
    SiteFixture site;
    ByteWriter out;
    out.WriteI32(1);
    // Type 0 and subtype 5, then the two header bytes.
    for (std::uint8_t b : {0, 5, 0, 0}) out.WriteU8(b);
    out.WriteText32("Old");
    out.WriteText32("Old.tvx");
    out.WriteText32("");
    out.WriteU32(35347);
    out.WriteU32(3);
    out.WriteI32(1);  // one table
    out.WriteText32("Codes");
    for (std::uint32_t v : {1u, 0u, 1u, 1u, 3u, 3u, 0u}) out.WriteU32(v);  // flags word2 columns rows id kind text
    out.WriteText32("Code");
    out.WriteI32(2);
    out.WriteU32(0x402);
    out.WriteI32(0);
    out.WriteText32("");
    out.WriteU32(0x30);
    out.WriteU32(16);
    out.WriteU8(0);
    out.WriteU8(0);
    out.WriteU32(0);
    out.WriteText32("");
    // In this version an area is only a start and an end, with no flag after them.
    out.WriteU32(1);  // one pair
    out.WriteU32(0x100);
    out.WriteU32(0x200);
    site.test.folder.write("home/old.tdf", out.Bytes());
    CTarvDoc& document = site.Open("old");
    const CTarvModel* model = document.GetModel();
    EXPECT_EQ(model->family, 0u);
    EXPECT_EQ(model->flags, 1u);
    EXPECT_EQ(model->description, "");  // the file's own (empty) text, untranslated
    ASSERT_NE(document.GetTableById(3), nullptr);
    EXPECT_EQ(document.GetTableById(3)->GetFieldAddress(0, 0), 0x30u);
    EXPECT_EQ(document.GetRestrictedEndAddress(), 0x200u);
}

// Five definition files and a text file give three models. The second file with key 21 is dropped,
// Sample is left out, and the text file is ignored, while LOUD.TDF shows that the extension may be
// in capitals.
TEST(ModelCatalogue, FirstFileOfAKeyWinsAndSampleIsSkipped) {
    SiteFixture site;
    site.WriteModel("a_first", TinyModel(0, 21));
    site.WriteModel("b_second", TinyModel(0, 21));
    site.WriteModel("Sample", TinyModel(0, 22));
    site.WriteModel("other", TinyModel(7, 3));
    site.test.folder.write("home/notes.txt", "not a model");
    site.test.folder.write("home/LOUD.TDF", WriteModelFile(SiteFixture::Parse(TinyModel(0, 23)), 8));
    site.LoadCatalogue();
    const CTarvModels& models = site.test.context().app().m_models;
    EXPECT_EQ(models.GetCount(), 3);
    // With family and type 0 the key is just the subtype, so 21 finds the model.
    EXPECT_EQ(models.FindModel(21)->definitionFileName, "a_first.tdf");
    EXPECT_EQ(models.FindModel(22), nullptr);
    EXPECT_NE(models.FindModel(23), nullptr);
    EXPECT_FALSE(models.HasOnlyLegacyModels());
    int walked = 0;
    // A null argument starts the walk and a null result ends it.
    for (const CTarvModel* m = models.GetNext(nullptr); m; m = models.GetNext(m)) ++walked;
    EXPECT_EQ(walked, 3);
    // An empty catalogue counts as having only legacy models.
    EXPECT_TRUE(CTarvModels().HasOnlyLegacyModels());
    EXPECT_EQ(CTarvModels().GetNext(nullptr), nullptr);
}

TEST(ModelCatalogue, ShortOrDamagedFilesGiveDefaultsOrAClearError) {
    SiteFixture site;
    // The file ends after version 8, type 0 and subtype 40. That is enough to form a key, so the
    // model is still listed.
    ByteWriter header;
    header.WriteI32(8);
    header.WriteU8(0);
    header.WriteU8(40);
    site.test.folder.write("home/short.tdf", header.Bytes());
    site.LoadCatalogue();
    const CTarvModel* model = site.test.context().app().m_models.FindModel(40);
    ASSERT_NE(model, nullptr);  // the header keeps its defaults
    EXPECT_EQ(model->name, "Tarvos");
    EXPECT_EQ(model->templateFileName, "Defaults.tvx");

    const std::string full = WriteModelFile(SiteFixture::Parse(TinyModel(0, 41)), 8);
    // Only the end of the file is lost. The header stands at the front, so the catalogue can still
    // list the model, and the damage shows only when the tables are read.
    site.test.folder.write("home/cut.tdf", full.substr(0, full.size() - 30));
    site.LoadCatalogue();
    CTarvDoc& document = site.Document();
    document.SetModel(site.test.context().app().m_models.FindModel(41));
    // Earlier messages are dropped so that the count below covers this load alone.
    site.test.presenter.shown.clear();
    EXPECT_FALSE(document.LoadTables("cut.tdf"));
    EXPECT_EQ(document.GetTableCount(), 0);
    ASSERT_EQ(site.test.presenter.shown.size(), 1u);
    EXPECT_NE(site.test.presenter.shown[0].text.find("cut.tdf"), std::string::npos);

    // A complete version 8 header followed by a table count of 0. Nothing is cut short, yet a
    // model without tables is refused, with a message number of its own.
    ByteWriter no_tables;
    no_tables.WriteI32(8);
    for (int i = 0; i < 4; ++i) no_tables.WriteU8(0);
    for (int i = 0; i < 3; ++i) no_tables.WriteText32("");
    // Version 1 has two words at this place; family, flags, value-a and value-b bring version 8 to
    // six.
    for (int i = 0; i < 6; ++i) no_tables.WriteU32(0);
    no_tables.WriteI32(0);
    site.test.folder.write("home/empty.tdf", no_tables.Bytes());
    EXPECT_FALSE(document.LoadTables("empty.tdf"));
    EXPECT_EQ(site.test.presenter.shown.back().caption, "Keyvane Setwright [32834]");
    EXPECT_FALSE(document.LoadTables("missing.tdf"));
}

// Each case spoils one thing in a parsed tiny model, writes it out and expects the load to fail
// with the same message number and no table left behind.
TEST(ModelCatalogue, DamagedLayoutsAreRefusedBeforeAnythingIsMade) {
    // Each file is well formed byte by byte but describes what no panel
    // has; each would cost time or memory out of all proportion, or put
    // cells outside the image.
    struct Case {
        const char* name;
        std::function<void(ModelDescription&)> damage;
        std::int32_t version;
    } cases[] = {
        {"rows", [](ModelDescription& m) { m.tables[0].record.rowCount = 0x7FFFFFFF; }, 8},
        {"columnless rows",
         [](ModelDescription& m) {
             // Each table alone has a row count that fits in 16 bits, and without columns there
             // are no cells to check. Only the sum gives it away: 40 times 65,535 is 2,621,400
             // rows.
             for (int i = 0; i < 40; ++i) {
                 TableDescription table;
                 table.record.id = 20 + i;
                 table.record.name = "Empty";
                 table.record.rowCount = 0xFFFF;
                 m.tables.push_back(table);
             }
         },
         8},
        {"huge cell", [](ModelDescription& m) { m.tables[1].columns[1].bitWidth = 1u << 30; }, 8},
        {"cell past the image", [](ModelDescription& m) { m.tables[2].columns[0].address = 0xFFFFFFF0u; }, 8},
        {"rows past the image",
         [](ModelDescription& m) {
             // The first cell is where it should be, but the last of the 4,096 rows lies 4,095
             // times 255, or 1,044,225, addresses further on.
             m.tables[1].columns[1].rowStep = 255;
             m.tables[1].record.rowCount = 0x1000;
         },
         8},
        {"too many areas (pairs)",
         [](ModelDescription& m) {
             // The loop includes kMaxAreas itself, so it adds one area more than the limit. The
             // case is run for version 3 and again for version 8 because the two store areas
             // differently, and the limit must hold for both.
             for (std::uint32_t i = 0; i <= CRestrictedAreasBase::kMaxAreas; ++i)
                 m.areas.push_back({i * 4, i * 4 + 2, 0});
         },
         3},
        {"too many areas",
         [](ModelDescription& m) {
             for (std::uint32_t i = 0; i <= CRestrictedAreasBase::kMaxAreas; ++i)
                 m.areas.push_back({i * 4, i * 4 + 2, 0});
         },
         8},
    };
    // A new fixture for each case keeps one bad file and its message from reaching the next.
    for (const auto& c : cases) {
        SiteFixture site;
        ModelDescription model = SiteFixture::Parse(TinyModel(0, 42));
        c.damage(model);
        site.test.folder.write("home/bad.tdf", WriteModelFile(model, c.version));
        site.LoadCatalogue();
        CTarvDoc& document = site.Document();
        EXPECT_FALSE(document.LoadTables("bad.tdf")) << c.name;
        EXPECT_EQ(document.GetTableCount(), 0) << c.name;
        ASSERT_FALSE(site.test.presenter.shown.empty()) << c.name;
        // Compares only the number at the end of the caption, whose seven characters include the
        // brackets. A caption shorter than that would make substr throw.
        EXPECT_EQ(site.test.presenter.shown.back().caption.substr(site.test.presenter.shown.back().caption.size() - 7),
                  "[36103]")
            << c.name;
    }
}

// Models are equal when their keys match and their template file names match without regard to
// case. A different family alone is enough to make them unequal.
TEST(ModelKeys, EqualityAndCompatibility) {
    CTarvModel a, b;
    a.type = b.type = 1;
    a.subtype = b.subtype = 27;
    a.templateFileName = "X.tvx";
    b.templateFileName = "x.TVX";
    EXPECT_TRUE(a.IsEqual(&b));
    b.family = 1;
    EXPECT_FALSE(a.IsEqual(&b));
    EXPECT_FALSE(a.IsEqual(nullptr));
    // The key holds the family from bit 16 up, the type in the next byte and the subtype in the
    // lowest: 1, 1 and 27 (0x1B) give 0x1011B.
    EXPECT_EQ(b.GetKey(), 0x1011Bu);
    EXPECT_EQ(CTarvModel::MakeKey(0x12345, 1, 27), 0x2345011Bu);  // only the family's low 16 bits count

    auto model = [](int type, int subtype) {
        CTarvModel m;
        m.type = static_cast<std::uint8_t>(type);
        m.subtype = static_cast<std::uint8_t>(subtype);
        return m;
    };
    // Compatibility has a direction: 27 accepts 15 and 22 accepts 21, but not the other way round,
    // so the order of the arguments matters. A model is compatible with itself, and a null one is
    // refused.
    CTarvModel s27 = model(1, 27), p15 = model(1, 15), p16 = model(1, 16), s22 = model(0, 22), p21 = model(0, 21);
    EXPECT_TRUE(CTarvModel::IsCompatible(&s27, &p15));
    EXPECT_FALSE(CTarvModel::IsCompatible(&p15, &s27));
    EXPECT_TRUE(CTarvModel::IsCompatible(&s27, &p16));
    EXPECT_TRUE(CTarvModel::IsCompatible(&s22, &p21));
    EXPECT_FALSE(CTarvModel::IsCompatible(&p21, &s22));
    EXPECT_TRUE(CTarvModel::IsCompatible(&p15, &p15));
    EXPECT_FALSE(CTarvModel::IsCompatible(nullptr, &p15));
    // This model counts as having two families although no flag has been set for it here.
    CTarvModel m99 = model(1, 99);
    EXPECT_TRUE(m99.HasTwoFamilies());
    EXPECT_EQ(m99.GetSchedulerFieldBase(), -1);
    m99.flags = 4;
    EXPECT_EQ(m99.GetSchedulerFieldBase2(), 15);
    // The number of account fields follows the type: 8 for type 0 and 11 for type 7.
    EXPECT_EQ(model(0, 1).GetAccountFieldCount(), 8);
    EXPECT_EQ(model(7, 1).GetAccountFieldCount(), 11);
}

// For a model like this a locator looks for the column at a known address and returns its index,
// or -1. Hidden and Account share address 296, and the answer 1 shows that a hidden column is
// passed over.
TEST(ModelLocators, ByModelAndAddress) {
    SiteFixture site;
    site.WriteModel("codes",
                    "model: name = Codes; type = 7; subtype = 3; flags = 0x11\n"
                    "table: id = 4; name = Settings; flags = single; kind = 4; rows = 1\n"
                    "column: name = Hidden; type = hidden; address = 296\n"
                    "column: name = Account; type = panel-value; address = 296\n"
                    "column: name = Prefix; type = panel-value; address = 286\n"
                    "column: name = Tag; type = panel-value; address = 370\n"
                    "column: name = C522; type = panel-value; address = 522\n"
                    "column: name = C524; type = panel-value; address = 524\n"
                    "column: name = C526; type = panel-value; address = 526\n"
                    "column: name = C528; type = panel-value; address = 528\n"
                    "column: name = Extra; type = panel-value; address = 504\n");
    CTarvDoc& document = site.Open("codes");
    const CTableDef* table = document.GetTableById(4);
    // A copy, so that the family can be changed below without touching the document's model.
    CTarvModel model = *document.GetModel();  // two families (flag 0x10), family 0
    EXPECT_EQ(model.GetPanelAccountField(table), 1);
    EXPECT_EQ(model.GetPanelAccountPrefixField(table), 2);
    EXPECT_EQ(model.GetFrameTagField(table), 3);
    EXPECT_EQ(model.GetMasterCodeField(table), 4);         // 522 for family 0
    EXPECT_EQ(model.GetPanelDownloadCodeField(table), 7);  // 528 for family 0
    EXPECT_EQ(model.GetExtraCodeField(table), 8);
    EXPECT_EQ(model.GetInstallerCodeField(table), 4);
    EXPECT_EQ(model.GetPanelInstallerDownloadCodeField(table), -1);
    // The same table is read differently for family 1: the master code moves from 522 to 524 and
    // the download code from 528 to 526. Address 528 then holds the installer's download code,
    // which family 0 does not have.
    model.family = 1;
    EXPECT_EQ(model.GetMasterCodeField(table), 5);         // 524
    EXPECT_EQ(model.GetPanelDownloadCodeField(table), 6);  // 526
    EXPECT_EQ(model.GetPanelInstallerDownloadCodeField(table), 7);
    EXPECT_EQ(model.GetInstallerDownloadCodeField(table), 7);
    EXPECT_EQ(model.GetMasterDownloadCodeField(table), 6);

    // These models answer with fixed column numbers, so no table is needed and null may be passed.
    CTarvModel m99;
    m99.type = 1;
    m99.subtype = 99;
    m99.family = 1;
    EXPECT_EQ(m99.GetInstallerDownloadCodeField(nullptr), 9);
    EXPECT_EQ(m99.GetFrameTagField(nullptr), 29);
    EXPECT_EQ(m99.GetPanelAccountField(nullptr), 3);
    CTarvModel legacy;
    // The fixed numbers depend on subtype and family together: for subtype 9 the download code is
    // column 12 in family 0 and 15 in family 1. Subtype 29 has no such column in family 0 and
    // gives -1.
    legacy.subtype = 9;
    EXPECT_EQ(legacy.GetPanelAccountField(nullptr), 2);
    EXPECT_EQ(legacy.GetPanelDownloadCodeField(nullptr), 12);
    legacy.family = 1;
    EXPECT_EQ(legacy.GetPanelDownloadCodeField(nullptr), 15);
    legacy.subtype = 29;
    EXPECT_EQ(legacy.GetMasterCodeField(nullptr), 9);
    legacy.family = 0;
    EXPECT_EQ(legacy.GetMasterCodeField(nullptr), 8);
    EXPECT_EQ(legacy.GetPanelDownloadCodeField(nullptr), -1);
    EXPECT_EQ(legacy.GetFrameTagField(nullptr), -1);
}

// Some locators go by column title, but only while the view has its table grid. Until then they
// give a default that need not fit the open model.
TEST(ModelLocators, ByTitleOnlyWithTheTableGrid) {
    SiteFixture site;
    site.WriteModel("titles",
                    "model: name = Titles; type = 7; subtype = 3\n"
                    "table: id = 0; name = Account; flags = single; kind = 0; rows = 1\n"
                    "column: name = Client; type = panel-value\n"
                    "column: name = Account number  ; type = panel-value\n"
                    "table: id = 3; name = Codes; flags = single; kind = 3; rows = 1\n"
                    "column: name = Duress; type = panel-value; address = 0x20; bits = 16\n");
    CTarvDoc& document = site.Open("titles");
    const CTarvModel& model = *document.GetModel();
    EXPECT_EQ(model.GetAccountNumberField(), 0);  // the default while there is no grid
    EXPECT_EQ(model.GetDuressCodeField(), 21);
    // From here the same calls search the titles: the account number moves from 0 to 1, although
    // its title ends in spaces, and the duress code from 21 to 0.
    site.views.grid = true;
    EXPECT_EQ(model.GetAccountNumberField(), 1);
    EXPECT_EQ(model.GetDuressCodeField(), 0);
    EXPECT_EQ(model.GetClientField(), 0);
    EXPECT_EQ(model.GetPasswordField(), -1);  // not a PS model
    EXPECT_EQ(model.GetContactPhoneField(5), -1);
    EXPECT_EQ(model.GetTimeFormatField(), -1);  // no table 1
    EXPECT_EQ(model.GetPrimaryCommModeField(), 7);

    CTarvModel legacy;
    EXPECT_EQ(legacy.GetAdditionalInfoField(), 7);  // before any lookup
    EXPECT_EQ(legacy.GetTimeZoneField(), -1);
    EXPECT_EQ(legacy.GetDuressCodeField(), -1);
    // The duress default depends on the subtype: -1 before this line and column 25 for subtype 21.
    legacy.subtype = 21;
    EXPECT_EQ(legacy.GetDuressCodeField(), 25);
}
