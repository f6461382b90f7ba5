#pragma once
// Reads one entry of a zip archive (a workbook is one), for looking at what
// the workbook writer put into it.

#include <optional>
#include <string>
#include <string_view>

// The entry's bytes, or nothing when the archive has no such entry or is
// not one this reader understands (stored or deflated entries only).
std::optional<std::string> ZipEntry(std::string_view archive, std::string_view name);
