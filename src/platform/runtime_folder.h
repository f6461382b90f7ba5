#pragma once
// The per-user folder of the program's run-time files (lock files and local
// sockets): $XDG_RUNTIME_DIR/<name>, or, where the session has no runtime
// folder, /tmp/<name>-<uid>. The folder is made with mode 0700 and is used
// only when it belongs to this user and no one else may write into it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

std::optional<std::filesystem::path> runtimeFolder(std::string_view name, std::string* error = nullptr);

}  // namespace platform
