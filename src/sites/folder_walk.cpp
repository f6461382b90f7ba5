#include "sites/folder_walk.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/files.h"
#include "platform/text.h"

namespace sites_walk {

namespace {

template <class Keep>
std::vector<std::filesystem::path> Entries(const std::filesystem::path& folder, Keep keep) {
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return found;
    for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        if (keep(*it)) found.push_back(it->path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

std::vector<std::filesystem::path> MatchingFiles(const std::filesystem::path& folder, std::string_view pattern) {
    return Entries(folder, [&](const std::filesystem::directory_entry& entry) {
        std::error_code ec;
        return platform::matchesPattern(entry.path().filename().string(), pattern) && entry.is_regular_file(ec);
    });
}

std::vector<std::filesystem::path> SubfoldersWithoutDot(const std::filesystem::path& folder) {
    return Entries(folder, [](const std::filesystem::directory_entry& entry) {
        std::error_code ec;
        return entry.path().filename().string().find('.') == std::string::npos && entry.is_directory(ec);
    });
}

bool VisitedFolders::Enter(const std::filesystem::path& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return false;
    return m_seen.emplace(static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino))
        .second;
}

std::filesystem::path ExistingFileIgnoringCase(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path given(path);
    if (std::filesystem::is_regular_file(given, ec)) return given;
    if (!given.is_absolute()) return {};
    std::filesystem::path found = given.root_path();
    for (const auto& part : given.lexically_normal().relative_path()) {
        if (part.empty()) continue;
        auto entry = platform::findEntryIgnoringCase(found, part.string());
        if (!entry) return {};
        found = *entry;
    }
    return std::filesystem::is_regular_file(found, ec) ? found : std::filesystem::path();
}

std::string WithTrailingSeparator(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace sites_walk
