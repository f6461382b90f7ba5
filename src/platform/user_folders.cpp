/*
 * Finds the user's data folder from the environment and makes missing folders with owner-only
 * access. The root is only computed, not created; a caller passes a folder to makePrivateFolder
 * before writing there.
 */
#include "platform/user_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {

std::filesystem::path userDataRoot() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return xdg;
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".local/share";
    // The user id keeps accounts apart in the shared temporary folder, e.g. tarv-data-1000.
    return std::filesystem::temp_directory_path() / ("tarv-data-" + std::to_string(::getuid()));
}

bool makePrivateFolder(const std::filesystem::path& folder, std::string* error) {
    if (folder.empty()) {
        if (error) *error = "no folder";
        return false;
    }
    // The missing folders, the innermost last.
    std::vector<std::filesystem::path> missing;
    std::error_code ec;
    // Climbs to the nearest folder that exists. A relative path ends at an empty parent, an
    // absolute one at the root, which is its own parent.
    for (std::filesystem::path step = folder; !step.empty() && !std::filesystem::exists(step, ec);
         step = step.parent_path()) {
        missing.insert(missing.begin(), step);
        if (step == step.parent_path()) break;
    }
    for (const auto& step : missing) {
        // mkdir's mode is cut by the umask; 0700 is narrower than any umask leaves.
        if (::mkdir(step.c_str(), 0700) != 0 && errno != EEXIST) {
            if (error) *error = step.string() + ": " + std::strerror(errno);
            return false;
        }
    }
    // EEXIST is passed over above, since another process may have just made the folder; this check
    // catches a plain file of that name.
    if (!std::filesystem::is_directory(folder, ec)) {
        if (error) *error = folder.string() + ": not a folder";
        return false;
    }
    return true;
}

unsigned privateFileModeIn(const std::filesystem::path& folder) {
    struct stat info {};
    // When stat fails, the narrower 0600 applies.
    if (::stat(folder.c_str(), &info) == 0 && (info.st_mode & S_IWGRP) != 0) return 0660;
    return 0600;
}

bool ownedByThisUser(const std::filesystem::path& file) {
    struct stat info {};
    // lstat judges a symbolic link by its own owner, not its target's.
    return ::lstat(file.c_str(), &info) == 0 && info.st_uid == ::getuid();
}

}  // namespace platform
