#include "sites/site_row_path.h"

#include <filesystem>
#include <system_error>

#include "sites/folder_walk.h"
#include "sites/site_key.h"

namespace site_row_path {

namespace {

bool SameFile(const std::filesystem::path& a, const std::string& b) {
    if (a == b) return true;
    // A folder where names do not tell case apart gives both names one file.
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace

std::string Resolve(const std::string& row_path) {
    const std::filesystem::path found = sites_walk::ExistingFileIgnoringCase(row_path);
    return found.empty() ? row_path : found.string();
}

bool LeadsElsewhere(const std::string& row_path, const std::string& file) {
    bool unsure = false;
    const std::filesystem::path found = sites_walk::ExistingFileIgnoringCase(row_path, &unsure);
    if (unsure) return true;
    return !found.empty() && !SameFile(found, file);
}

bool StandsFor(const std::string& row_path, const std::string& file) {
    if (row_path == file) return true;
    return SameSiteKey(row_path, file) && !LeadsElsewhere(row_path, file);
}

}  // namespace site_row_path
