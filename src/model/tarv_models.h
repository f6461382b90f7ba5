#pragma once
// The catalogue of panel models: the header of every model definition file
// ("*.tdf") of the home folder, keyed by family, type and subtype. At most
// one model per key: the first file found wins.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

#include "model/tarv_model.h"

class CTarvModels {
public:
    CTarvModels() = default;
    CTarvModels(const CTarvModels&) = delete;
    CTarvModels& operator=(const CTarvModels&) = delete;

    // Reads the headers of the model files of the folder (file names
    // ignoring case, "sample.tdf" left out, in name order).
    void LoadAll(const std::filesystem::path& folder);
    // Adds a model under its key; false (and the model dropped) when the
    // key is taken.
    bool Add(std::unique_ptr<CTarvModel> model);

    int GetCount() const { return static_cast<int>(m_models.size()); }
    CTarvModel* FindModel(std::uint32_t key) const;
    // Iteration: null starts over; null at the end.
    CTarvModel* GetNext(const CTarvModel* previous) const;
    std::uint32_t GetHighestDefinitionNumber() const { return m_highestDefinitionNumber; }
    bool HasOnlyLegacyModels() const;

private:
    std::vector<std::unique_ptr<CTarvModel>> m_models;  // in the order they were found
    std::vector<std::unique_ptr<CTarvModel>> m_retired;
    std::unordered_map<std::uint32_t, CTarvModel*> m_byKey;
    std::uint32_t m_highestDefinitionNumber = 0;
};
