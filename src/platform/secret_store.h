#pragma once
// Values that must not be kept in the clear (passwords, codes), protected
// with a per-user key (libsodium secretbox). The key lives in a file of mode
// 0600 that is created on first use. A value that does not carry the
// protection prefix is plain text from an older store and reads as itself.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class SecretStore {
public:
    using Key = std::array<std::uint8_t, 32>;

    explicit SecretStore(std::filesystem::path folder);

    // The protected form of a text, or nothing when the key cannot be had.
    std::optional<std::string> protect(std::string_view plain);
    // The text behind a stored value; nothing when it is protected but does
    // not open with this user's key (tampered, or another user's).
    std::optional<std::string> unprotect(std::string_view stored);
    static bool isProtected(std::string_view stored);

    // A random key of this installation kept under a name, the same in every
    // run; created on first use when create is set, else nothing when its
    // file is missing (files written under a lost key stay unreadable, and a
    // new key must not pretend otherwise).
    std::optional<Key> namedKey(std::string_view name, bool create = true);

    // A key kept in a file of its own outside this user's folder (a folder
    // several accounts share): created on first use when create is set, with
    // the given mode; the folder is left as it is.
    static std::optional<Key> keyFile(const std::filesystem::path& file, bool create, unsigned mode);

    const std::filesystem::path& folder() const { return folder_; }

private:
    std::optional<Key> userKey();

    std::filesystem::path folder_;
    std::optional<Key> userKey_;
};

}  // namespace platform
