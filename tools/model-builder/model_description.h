#pragma once
// A panel model as a readable text: one record per line, "kind: key = value;
// key = value; ...", with '#' comments and a trailing '\' to continue a
// line. The builder turns it into a model definition file of any format
// version, and into the model's template site.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/tdf_records.h"

struct TableDescription {
    TdfTableRecord record;
    std::vector<TdfColumnRecord> columns;
};

struct AreaDescription {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    std::uint32_t flag = 0;
};

// Bytes the template site's image starts with: start to end (excluded).
struct ImageFill {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    std::uint8_t byte = 0;
};

// A value the template site starts with (a row of -1: every row).
struct PresetValue {
    int tableId = 0;
    int row = 0;
    std::string column;  // a column index or a column name
    std::string text;
};

struct ModelDescription {
    std::string name = "Tarvos";
    std::uint8_t type = 0;
    std::uint8_t subtype = 0;
    std::uint8_t headerBytes[2] = {0, 0};
    std::string templateFile = "Defaults.tvx";
    std::string description;
    std::uint32_t descriptionId = 35347;
    std::uint32_t definition = 0;
    std::uint32_t family = 0;
    std::uint32_t flags = 1;
    std::uint32_t valueA = 2744;
    std::uint32_t valueB = 0;
    std::int32_t version = 8;  // the format version written unless told otherwise
    int codePage = 1252;
    std::vector<TableDescription> tables;
    std::vector<AreaDescription> areas;
    std::vector<ImageFill> fills;
    std::vector<PresetValue> presets;
};

// False with a message naming the line when the text is not a description.
bool ParseModelDescription(std::string_view text, ModelDescription& model, std::string& error);

// The bytes of a model definition file of the given format version.
std::string WriteModelFile(const ModelDescription& model, std::int32_t version);
bool IsKnownModelFileVersion(std::int32_t version);
