#pragma once
// The records of a model definition file (".tdf"): what one table record
// and one column record hold, and their reading for a file version. Texts
// arrive as UTF-8, decoded from the legacy code page.

#include <cstddef>
#include <cstdint>
#include <string>

class ByteReader;

struct TdfTableRecord {
    std::string name;
    std::uint32_t flags = 0;
    std::uint32_t word2 = 0;
    std::uint32_t columnCount = 0;
    std::uint32_t rowCount = 0;
    std::uint32_t id = 0;
    std::uint32_t kind = 0;
    std::uint32_t nameTextId = 0;
    std::uint32_t displayWords[2] = {0, 0};  // version 6 and later
};

// Model definition files larger than this are not read.
constexpr std::size_t kMaxModelFileBytes = 16u << 20;

struct TdfColumnRecord {
    std::string name;
    std::int32_t valueType = 0;
    std::uint32_t kindFlags = 0;
    std::int32_t subKind = 0;
    std::string options;
    std::uint32_t address = 0;
    std::uint32_t bitWidth = 0;
    std::uint8_t bitOffset = 0;
    std::uint8_t rowStep = 0;
    std::uint32_t nameTextId = 0;
    std::string optionTextIds;
    double itemNumber = 0.0;  // version 7 and later, and -10
};

// Which optional fields a file version carries.
namespace TdfVersion {
inline bool HasFamily(std::int32_t version) { return version >= 2; }
inline bool HasFlags(std::int32_t version) { return version >= 3; }
inline bool HasValueA(std::int32_t version) { return version >= 5; }
inline bool HasValueB(std::int32_t version) { return version >= 8; }
inline bool HasDisplayWords(std::int32_t version) { return version >= 6; }
inline bool HasItemNumber(std::int32_t version) { return version >= 7 || version == -10; }
// Versions 0 to 3 (taken unsigned) store plain pairs, sorted on reading.
inline bool HasAreaPairs(std::int32_t version) { return static_cast<std::uint32_t>(version) <= 3; }
}  // namespace TdfVersion

// A text of the file: 32-bit byte count and bytes in the code page.
std::string ReadTdfText(ByteReader& in, int code_page);
void ReadTdfTableRecord(ByteReader& in, std::int32_t version, int code_page, TdfTableRecord& record);
void ReadTdfColumnRecord(ByteReader& in, std::int32_t version, int code_page, TdfColumnRecord& record);
