#pragma once
// A test's site: a context of its own, model files built from inline
// descriptions into its home folder, the catalogue, and one document.

#include <cstdint>
#include <string>
#include <vector>

#include "model/service.h"
#include "model/site_hooks.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model_description.h"
#include "support/test_context.h"

// The views of the main window, as a test sees them.
class RecordingViews : public SiteViews {
public:
    bool HasTableGrid() const override { return grid; }
    void OnTableValueChanged(int table_id, std::uint32_t cell_word) override {
        refreshed.push_back({table_id, cell_word});
    }
    void CommitTableEdit() override { ++commits; }
    void FillTree() override {}
    void FillTableTabs() override {}
    void UpdateAllViews(int hint) override { hints.push_back(hint); }
    void SetStatusText(const std::string& text) override { status = text; }
    void ShowPanelState(int) override {}

    bool grid = false;
    std::vector<std::pair<int, std::uint32_t>> refreshed;
    std::vector<int> hints;
    int commits = 0;
    std::string status;
};

class SiteFixture {
public:
    SiteFixture();
    ~SiteFixture();

    // Parses a description (failing the test when it is not one).
    static ModelDescription Parse(const std::string& description);
    // Writes the model file <stem>.tdf of a description into the home folder.
    void WriteModel(const std::string& stem, const std::string& description, std::int32_t version = 0);
    // Builds a shipped sample model (models/<stem>.model) and its template.
    void BuildSample(const std::string& stem);
    // Reloads the catalogue from the home folder.
    void LoadCatalogue();
    // A document set up from scratch for the model file's model.
    CTarvDoc& Open(const std::string& stem);
    CTarvDoc& Document() { return *test.context().app().GetDocument(); }
    CTableDef& Table(int id);

    TestContext test;
    RecordingViews views;
};

// A model description of the older family with one table of each shape,
// for the tests that need a few known cells.
std::string TinyModel(int type = 0, int subtype = 21, const std::string& extra_tables = "");
