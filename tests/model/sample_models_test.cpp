#include <gtest/gtest.h>

#include <set>

#include "model/field_kind.h"
#include "model_description.h"
#include "model/service.h"
#include "model/tarv_app.h"
#include "model/tarv_model.h"
#include "panel/panel.h"
#include "site_fixture.h"

namespace {

const int kNamedTables[] = {0, 1, 2, 3, 4, 5, 6, 39, 7, 9, 11, 13, 17, 38, 19, 34, 25, 62, 41, 37, 49};

}  // namespace

TEST(SampleModels, BothFamiliesLoadWithTheTablesTheCodeNames) {
    SiteFixture site;
    site.BuildSample("classic30");
    site.BuildSample("harbour64");
    site.LoadCatalogue();
    CTarvModels& models = site.test.context().app().m_models;
    ASSERT_EQ(models.GetCount(), 2);
    const CTarvModel* classic = models.FindModel(CTarvModel::MakeKey(0, 0, 21));
    const CTarvModel* harbour = models.FindModel(CTarvModel::MakeKey(0, 7, 3));
    ASSERT_TRUE(classic && harbour);
    EXPECT_EQ(classic->name, "Tarvos Classic 30");
    EXPECT_EQ(harbour->valueB, 0x12000u);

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
        EXPECT_EQ(comms->GetHeading(model.GetPanelDownloadCodeField(comms))->name, "Download code") << stem;
        EXPECT_EQ(comms->GetHeading(model.GetPanelAccountField(comms))->name, "Account number") << stem;
    }
    EXPECT_NE(site.Document().GetTableById(60), nullptr);
    std::uint32_t all_kinds = 0;
    for (std::uint32_t k : kinds) all_kinds |= k;
    EXPECT_EQ(all_kinds, 0x0FFFF7FFu & ~0x20000u) << std::hex << all_kinds;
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
    EXPECT_EQ(site.test.context().service().GetAccountNumber(), "00AB-123456");
    EXPECT_EQ(value(site.Table(1), "Time Format"), "24 hour");
    EXPECT_EQ(thePanel().GetTimeDateFormat(0), 1);
    EXPECT_EQ(thePanel().GetTimeDateFormat(1), 1);
    EXPECT_EQ(site.Table(2).GetValue(3, 1), "FFFF");
    // No lock beside a template.
    EXPECT_FALSE(std::filesystem::exists(site.test.home() / "template" / "Harbour64.lck"));

    ASSERT_TRUE(document.OnOpenDocument((site.test.home() / "template" / "Classic30.tvx").string()));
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
