#pragma once
// The template site of a model: the site a new site starts from, made by
// the program's own site model from the built model file (default rows,
// the image they give, and the description's preset values).

#include <filesystem>
#include <string>

#include "model_description.h"

// Builds the template site of the model file model_file_name in the home
// folder. Runs in an application context of its own.
bool BuildTemplateSite(const ModelDescription& model, const std::filesystem::path& home,
                       const std::string& model_file_name, std::string& site_bytes, std::string& error);

// Writes <home>/<stem>.tdf and <home>/template/<template file> of a description.
bool BuildModelIntoHome(const std::filesystem::path& description_file, const std::filesystem::path& home,
                        std::int32_t version, std::string& error);
