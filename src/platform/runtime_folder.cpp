#include "platform/runtime_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// Makes the folder (0700) when it is missing, and checks that it is this
// user's own: a folder someone else could write into could hand us their locks.
bool ensurePrivateFolder(const std::filesystem::path& folder, std::string* error) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        if (error) *error = folder.string() + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) {
        if (error) *error = folder.string() + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid() || (info.st_mode & 022) != 0) {
        if (error) *error = folder.string() + ": not a private folder of this user";
        return false;
    }
    return true;
}

}  // namespace

std::optional<std::filesystem::path> runtimeFolder(std::string_view name, std::string* error) {
    std::filesystem::path folder;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') {
        folder = std::filesystem::path(runtime) / std::string(name);
    } else {
        folder = std::filesystem::path("/tmp") / (std::string(name) + "-" + std::to_string(::getuid()));
    }
    if (!ensurePrivateFolder(folder, error)) return std::nullopt;
    return folder;
}

}  // namespace platform
