#include "sites/site_row_path.h"

#include <dirent.h>

#include <filesystem>
#include <memory>
#include <string_view>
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

std::string ListResolver::Resolve(const std::string& row_path) {
    // An absolute path split at its last separator: the folder listed, the
    // name looked up in it (none after the separator: no file).
    const std::size_t slash = row_path.rfind('/');
    if (!row_path.empty() && row_path.front() == '/' && slash + 1 < row_path.size()) {
        const std::string_view folder = std::string_view(row_path).substr(0, slash + 1);
        if (!m_lastFiles || folder != m_lastFolder) {
            m_lastFolder = folder;
            m_lastFiles = &FilesOf(m_lastFolder);
        }
        if (*m_lastFiles && (*m_lastFiles)->count(row_path.substr(slash + 1))) return row_path;
    }
    return site_row_path::Resolve(row_path);
}

const std::optional<std::unordered_set<std::string>>& ListResolver::FilesOf(const std::string& folder) {
    auto [entry, added] = m_folders.try_emplace(folder);
    if (!added) return entry->second;
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), &::closedir);
    if (!listing) return entry->second;
    std::unordered_set<std::string> files;
    // Only what the folder itself says is a regular file: a link, or an
    // entry of a type the folder does not tell, is left to the full rule.
    while (const dirent* item = ::readdir(listing.get()))
        if (item->d_type == DT_REG) files.emplace(item->d_name);
    entry->second = std::move(files);
    return entry->second;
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
