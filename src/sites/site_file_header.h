#pragma once
// The head of a site file as the folder store lists it, read without
// loading the site: the version, the model's type and subtype, and the
// first values of the account table.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct SiteFileHeader {
    std::int32_t version = 0;
    std::uint8_t type = 0;     // 0 before version 4
    std::uint8_t subtype = 0;  // 0 before version 4
    // The account table's first values (value 0 is the site name), UTF-8.
    std::vector<std::string> values;
};

// How many values to read, by the model bytes: the file must hold the
// required ones; the wanted ones beyond them are read when it does.
struct HeaderValueCounts {
    int required = 0;
    int wanted = 0;
};
using HeaderValueCountsFor = std::function<HeaderValueCounts(std::uint8_t type, std::uint8_t subtype)>;

// Reads the head of a site file: the version, the model bytes and the
// values the counts ask for. Only the bytes of the head are read. Nothing
// when the file cannot be read, is no site file, or ends before the
// required values.
std::optional<SiteFileHeader> ReadSiteFileHeader(const std::filesystem::path& path, int code_page,
                                                 const HeaderValueCountsFor& counts);

// The same from bytes already read. With needs_more, bytes that end early
// set it (and give nothing) instead of ending the values there.
std::optional<SiteFileHeader> ParseSiteFileHeader(std::string_view bytes, int code_page,
                                                  const HeaderValueCountsFor& counts, bool* needs_more = nullptr);
