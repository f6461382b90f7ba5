#include "unattended/server_site_path.h"

#include <filesystem>

std::optional<std::string> NewSitePath(const std::string& folder, const std::string& account) {
    if (folder.empty() || account.empty() || account == "." || account == "..") return std::nullopt;
    if (account.find("..") != std::string::npos) return std::nullopt;
    for (const char c : account) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) return std::nullopt;
    }
    // A folder stored the old way ends in "\"; it is the same folder.
    std::string base = folder;
    while (base.size() > 1 && (base.back() == '\\' || base.back() == '/')) base.pop_back();
    const std::filesystem::path root = std::filesystem::path(base).lexically_normal();
    const std::filesystem::path path = (root / (account + ".tvx")).lexically_normal();
    // The name is one component, so the file's folder is the folder itself.
    if (path.parent_path() != root) return std::nullopt;
    return path.string();
}
