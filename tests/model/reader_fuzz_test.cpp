// Seeded random mutation of real model and site files: the readers must
// give a clear error or their neutral answer, never crash or hang.

#include <gtest/gtest.h>

#include "model/tarv_model.h"
#include "model/tarv_models.h"
#include "platform/files.h"
#include "site_fixture.h"
#include "support/mutation_fuzz.h"

namespace {

// Writes each description in four file versions, so mutation starts from up to eight well-formed
// files. A description that cannot be read is skipped, which only shortens the list.
std::vector<std::string> SampleModelFiles() {
    std::vector<std::string> samples;
    for (const char* stem : {"classic30", "harbour64"}) {
        auto text = platform::readFile(std::string(TARV_MODELS_DIR) + "/" + stem + ".model");
        if (!text) continue;
        ModelDescription model = SiteFixture::Parse(*text);
        for (std::int32_t version : {1, 5, 8, -10}) samples.push_back(WriteModelFile(model, version));
    }
    return samples;
}

}  // namespace

TEST(ReaderFuzz, ModelFiles) {
    SiteFixture site;
    // Damaged input is expected in nearly any round, so its errors must not bring up message
    // boxes.
    site.test.context().service().EnableMessageBoxes(false);
    MutationFuzzOptions options;
    options.rounds = 300;
    const int seen = RunMutationFuzz(
        SampleModelFiles(),
        [&](const std::string& bytes) {
            // Each round overwrites the same file, so LoadAll meets the new bytes and not a
            // growing pile of models.
            site.test.folder.write("home/fuzz.tdf", bytes);
            CTarvModels& models = site.test.context().app().m_models;
            models.LoadAll(site.test.home());
            CTarvDoc& document = site.Document();
            CTarvModel* model = models.GetNext(nullptr);
            // No model is a valid outcome: the reader refused the damaged bytes.
            if (!model) return;
            document.SetModel(model);
            document.SetupModel(true);
            // Whatever was read must be usable.
            for (int t = 0; t < document.GetTableCount(); ++t) {
                const CTableDef* table = document.GetTable(t);
                for (int r = 0; r < table->GetRowCount(); ++r) (void)table->GetValue(r, 0);
            }
            // The next round loads into the same m_models, so the document gives up its model
            // first.
            document.SetModel(nullptr);
        },
        options);
    // Guards against a run that passes because it tried hardly any input.
    EXPECT_GT(seen, 300);
}

TEST(ReaderFuzz, SiteFiles) {
    SiteFixture site;
    site.BuildSample("classic30");
    site.BuildSample("harbour64");
    site.LoadCatalogue();
    site.test.context().service().EnableMessageBoxes(false);
    std::vector<std::string> samples;
    for (const char* name : {"Classic30.tvx", "Harbour64.tvx"})
        samples.push_back(platform::readFile(site.test.home() / "template" / name).value_or(""));
    MutationFuzzOptions options;
    options.rounds = 150;
    // Outside the template folder, so the file is opened as an ordinary site.
    const auto path = site.test.folder / "sites" / "fuzz.tvx";
    std::filesystem::create_directories(path.parent_path());
    const int seen = RunMutationFuzz(
        samples,
        [&](const std::string& bytes) {
            platform::writeFileAtomic(path, bytes);
            CTarvDoc& document = site.Document();
            if (document.OnOpenDocument(path.string())) {
                EXPECT_EQ(document.GetPathName(), path.string());
            } else {
                // The path is the same each round, so a refused open must also not leave the name
                // from an earlier successful one.
                EXPECT_NE(document.GetPathName(), path.string());
            }
            // A lock left by this round could otherwise affect the next open of the same path.
            CTarvDoc::DeleteLockFile(path.string());
        },
        options);
    EXPECT_GT(seen, 150);
}
