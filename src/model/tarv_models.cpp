/*
 * Builds the catalogue of models from the definition files in a folder and looks them up by key or
 * in load order. The list owns the models and the key map holds plain pointers into it, so both
 * are filled together in Add and emptied together on a reload.
 */
#include "model/tarv_models.h"

#include "model/byte_stream.h"
#include "model/service.h"
#include "model/tdf_records.h"
#include "platform/files.h"
#include "platform/text.h"

namespace {
// Model files are small; anything larger is not one.
}  // namespace

void CTarvModels::LoadAll(const std::filesystem::path& folder) {
    // Models of an earlier load stay alive: a document may still point at one.
    for (auto& model : m_models) m_retired.push_back(std::move(model));
    // Moving the models out left null pointers here, which the loops below would dereference.
    m_models.clear();
    m_byKey.clear();
    m_highestDefinitionNumber = 0;
    const int code_page = theService().GetLegacyCodePage();
    for (const auto& path : platform::listMatching(folder, "*.tdf")) {
        const std::string file_name = path.filename().string();
        if (platform::equalsIgnoringCase(file_name, "sample.tdf")) continue;
        auto bytes = platform::readFile(path, kMaxModelFileBytes);
        if (!bytes) continue;
        ByteReader in(*bytes);
        std::int32_t version = in.ReadI32();
        auto model = std::make_unique<CTarvModel>();
        model->definitionFileName = file_name;
        model->ReadHeader(&in, version, code_page);
        Add(std::move(model));
    }
}

bool CTarvModels::Add(std::unique_ptr<CTarvModel> model) {
    if (!model) return false;
    const std::uint32_t key = model->GetKey();
    // The first model with a key wins; a later one is destroyed on return and leaves the highest
    // definition number untouched.
    if (m_byKey.count(key)) return false;
    m_byKey[key] = model.get();
    m_highestDefinitionNumber = std::max(m_highestDefinitionNumber, model->definitionNumber);
    m_models.push_back(std::move(model));
    return true;
}

CTarvModel* CTarvModels::FindModel(std::uint32_t key) const {
    auto it = m_byKey.find(key);
    return it == m_byKey.end() ? nullptr : it->second;
}

// Null starts the walk; the last model, or one retired by a reload, ends it.
CTarvModel* CTarvModels::GetNext(const CTarvModel* previous) const {
    if (m_models.empty()) return nullptr;
    if (!previous) return m_models.front().get();
    for (std::size_t i = 0; i + 1 < m_models.size(); ++i)
        if (m_models[i].get() == previous) return m_models[i + 1].get();
    return nullptr;
}

// An empty list also gives true.
bool CTarvModels::HasOnlyLegacyModels() const {
    for (const auto& model : m_models)
        if (model->type != 0) return false;
    return true;
}
