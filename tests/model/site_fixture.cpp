/*
 * Gives a test an application context with recording views, a home folder and one document.
 * Descriptions are parsed and written as model files, the catalogue is loaded from that folder,
 * and Open picks a model from it and sets up the document's tables. A model file written later is
 * unknown until the catalogue is loaded again.
 */
#include "site_fixture.h"

#include <gtest/gtest.h>

#include "model/tarv_app.h"
#include "model/tarv_model.h"
#include "model/tarv_models.h"
#include "platform/files.h"
#include "template_site.h"

SiteFixture::SiteFixture() {
    test.context().app().m_siteHooks.views = &views;
    test.context().app().SetDocument(std::make_unique<CTarvDoc>());
}

// The views are destroyed before the context, being declared after it. Resetting the hooks keeps
// the context from holding a pointer to them while it shuts down.
SiteFixture::~SiteFixture() { test.context().app().m_siteHooks = SiteHooks(); }

ModelDescription SiteFixture::Parse(const std::string& description) {
    ModelDescription model;
    std::string error;
    // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(ParseModelDescription(description, model, error)) << error;
    return model;
}

void SiteFixture::WriteModel(const std::string& stem, const std::string& description, std::int32_t version) {
    // A version of 0 means the one in the description.
    ModelDescription model = Parse(description);
    test.folder.write("home/" + stem + ".tdf", WriteModelFile(model, version == 0 ? model.version : version));
}

void SiteFixture::BuildSample(const std::string& stem) {
    std::string error;
    // A failure leaves this function, but the calling test goes on.
    ASSERT_TRUE(BuildModelIntoHome(std::string(TARV_MODELS_DIR) + "/" + stem + ".model", test.home(), 0, error))
        << error;
}

void SiteFixture::LoadCatalogue() { test.context().app().m_models.LoadAll(test.home()); }

CTarvDoc& SiteFixture::Open(const std::string& stem) {
    // Loaded on each call, so model files written just before are found.
    LoadCatalogue();
    CTarvModels& models = test.context().app().m_models;
    CTarvModel* model = nullptr;
    // GetNext(nullptr) starts the walk; if several entries match, the last one wins.
    for (CTarvModel* m = models.GetNext(nullptr); m; m = models.GetNext(m))
        if (m->definitionFileName == stem + ".tdf") model = m;
    EXPECT_NE(model, nullptr) << stem;
    Document().SetModel(model);
    Document().SetupModel(true);
    return Document();
}

CTableDef& SiteFixture::Table(int id) {
    CTableDef* table = Document().GetTableById(id);
    if (!table) ADD_FAILURE() << "no table " << id;
    // A reference has to be returned even when the test has failed, so an empty table takes the
    // place.
    static CTableDef missing;
    return table ? *table : missing;
}

std::string TinyModel(int type, int subtype, const std::string& extra_tables) {
    // Tests count on these addresses: code row r starts at 522 + 2 * r, and Flags A uses bits 4
    // and 5 of 0x209.
    return "model: name = Tiny; type = " + std::to_string(type) + "; subtype = " + std::to_string(subtype) +
           "; template = Tiny.tvx; version = 8\n"
           "table: id = 0; name = Account data; flags = single; kind = 0; rows = 1\n"
           "column: name = Account number; type = panel-value\n"
           "column: name = Client; type = panel-value\n"
           "table: id = 2; name = User codes; flags = multi; kind = 2; rows = 4\n"
           "column: name = #; type = row-number\n"
           "column: name = Code; type = panel-value; kind = hex-display|hex-digits|code; address = 522; bits = 16; "
           "step = 2\n"
           "column: name = Comments; type = panel-value\n"
           "table: id = 4; name = Communication; flags = single; kind = 4; rows = 1\n"
           "column: name = Phone; type = panel-value; kind = hex-display|dial-digits|variable-length; address = 0x200; "
           "bits = 64\n"
           "column: name = Mode; type = option-list; address = 0x208; bits = 8; options = Off@0|On@1|Auto\n"
           "column: name = Flags A; type = option-list; kind = bits; address = 0x209; bits = 2; offset = 4; options = "
           "A@0|B@1|C@2|D@3\n"
           "column: name = Label; type = panel-value; kind = text; address = 0x220; bits = 96\n"
           "column: name = Account number; type = panel-value; kind = hex-display|hex-digits; address = 296; bits = "
           "16\n" +
           extra_tables;
}
