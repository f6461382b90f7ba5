/*
 * Turns a model description into the two files its home folder needs: the model definition file
 * and the template site. BuildModelIntoHome parses the description, writes the definition file and
 * has BuildTemplateSite load that file back in an application context of its own. There the
 * document is set up from the model, byte fills and then presets go in, and the tables are loaded
 * from the panel image before the site is stored. The first failure ends the build and leaves its
 * reason in the error string.
 */
#include "template_site.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "model/service.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "model/tarv_models.h"
#include "panel/panel.h"
#include "panel/panel_lookups.h"
#include "platform/files.h"
#include "platform/poll_loop.h"
#include "platform/presenter.h"
#include "platform/text.h"
#include "shell/context_builder.h"

namespace {

// Messages of the site model become the builder's error text.
class CollectingPresenter : public platform::Presenter {
public:
    int showMessage(const platform::MessageRequest& request) override {
        messages += request.text + "\n";
        return platform::mb::defaultAnswer(request.style);
    }
    std::string messages;
};

// A configuration folder of its own, so a build never touches a user's profile.
class ScratchFolder {
public:
    // mkdtemp writes the name it made over the X's in the pattern's own buffer. When it fails
    // m_path stays empty, which is how the caller learns of it.
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarv-model-builder-XXXXXX").string();
        if (::mkdtemp(pattern.data())) m_path = pattern;
    }
    // The error_code form keeps a failed removal from throwing out of the destructor.
    ~ScratchFolder() {
        std::error_code ignored;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

bool ApplyPreset(CTarvDoc& document, const PresetValue& preset, std::string& error) {
    CTableDef* table = document.GetTableById(preset.tableId);
    if (!table) {
        error = "a preset names table " + std::to_string(preset.tableId) + ", which the model lacks";
        return false;
    }
    int column = -1;
    std::int64_t index = 0;
    char* end = nullptr;
    // A text of digits is an index: "12" gives 12, while "12a" leaves end at the 'a' and is looked
    // up as a name. An empty text also leaves end at a terminator, hence the separate test for it.
    index = std::strtoll(preset.column.c_str(), &end, 10);
    if (!preset.column.empty() && end && *end == '\0')
        column = static_cast<int>(index);
    else if (!FindColumnByName(table, column, preset.column))
        column = -1;
    if (!table->GetHeading(column)) {
        error = "table " + std::to_string(preset.tableId) + " has no column '" + preset.column + "'";
        return false;
    }
    // Row -1 covers 0 to GetRowCount() - 1, so a table without rows passes with nothing written;
    // row 3 gives 3 for both ends.
    const int first = preset.row < 0 ? 0 : preset.row;
    const int last = preset.row < 0 ? table->GetRowCount() - 1 : preset.row;
    for (int row = first; row <= last; ++row) {
        if (!table->SetValue(row, column, preset.text)) {
            error = "table " + std::to_string(preset.tableId) + " has no row " + std::to_string(row);
            return false;
        }
        // The panel gets the cell as well as the table, since the caller loads the tables from the
        // panel's image afterwards.
        thePanel().SetCellValue(table, row, column, false);
    }
    return true;
}

}  // namespace

bool BuildTemplateSite(const ModelDescription& model, const std::filesystem::path& home,
                       const std::string& model_file_name, std::string& site_bytes, std::string& error) {
    // Declared before the context, so the folder is removed only after the context is gone.
    ScratchFolder config;
    if (config.path().empty()) {
        error = "no scratch folder for the configuration";
        return false;
    }
    platform::PollLoop loop;
    CollectingPresenter presenter;
    ContextOptions options;
    options.loop = &loop;
    options.presenter = &presenter;
    options.configRoot = config.path();
    options.dataRoot = config.path();
    options.workingDirectory = home;
    const auto context = BuildAppContext(std::move(options));
    // Written before the models are loaded and the site is made, so both run with the setting in
    // place.
    theService().WriteSetting("Settings", "LegacyCodePage", std::to_string(model.codePage));

    CTarvApp& app = context->app();
    app.m_models.LoadAll(home);
    CTarvModel* built = nullptr;
    // There is no break: of several names that match without regard to case, the last one counts.
    for (CTarvModel* m = app.m_models.GetNext(nullptr); m; m = app.m_models.GetNext(m))
        if (platform::equalsIgnoringCase(m->definitionFileName, model_file_name)) built = m;
    if (!built) {
        error = "the model file " + model_file_name + " was not found in " + home.string();
        return false;
    }
    app.SetDocument(std::make_unique<CTarvDoc>());
    CTarvDoc& document = *app.GetDocument();
    document.SetModel(built);
    document.SetupModel(true);
    if (document.GetTableCount() == 0) {
        error = "the model file gave no tables: " + presenter.messages;
        return false;
    }
    // Fills go before the presets, so a preset that lands on a filled address keeps its own value.
    for (const ImageFill& fill : model.fills)
        thePanel().Image().Write(fill.start, std::vector<std::uint8_t>(fill.end - fill.start, fill.byte));
    for (const auto& preset : model.presets)
        if (!ApplyPreset(document, preset, error)) return false;
    thePanel().LoadTablesFromImage();
    site_bytes = document.StoreSiteFile();
    return true;
}

bool BuildModelIntoHome(const std::filesystem::path& description_file, const std::filesystem::path& home,
                        std::int32_t version, std::string& error) {
    auto text = platform::readFile(description_file);
    if (!text) {
        error = "cannot read " + description_file.string();
        return false;
    }
    ModelDescription model;
    if (!ParseModelDescription(*text, model, error)) {
        error = description_file.string() + ": " + error;
        return false;
    }
    // Version 0 stands for the description's own format version; either way the number has to be a
    // known one.
    if (version == 0) version = model.version;
    if (!IsKnownModelFileVersion(version)) {
        error = "unknown model file version " + std::to_string(version);
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(home / "template", ec);
    const std::string model_file_name = description_file.stem().string() + ".tdf";
    // The definition file must be on disk before the template step, which looks the model up by
    // this name in the home folder.
    if (!platform::writeFileAtomic(home / model_file_name, WriteModelFile(model, version), &error)) return false;
    std::string site;
    if (!BuildTemplateSite(model, home, model_file_name, site, error)) return false;
    return platform::writeFileAtomic(home / "template" / model.templateFile, site, &error);
}
