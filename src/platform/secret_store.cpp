/*
 * Keeps random keys in files and uses the user's key to seal short texts into printable strings
 * and open them again. Each key request ends in loadOrCreateKey, which reads the file or creates
 * it under a temporary name and links it into place. protect() emits the prefix and then base64 of
 * nonce, authentication tag and ciphertext, and unprotect() takes the same layout apart. An empty
 * folder_ marks a store without keys, for which protect() returns nothing.
 */
#include "platform/secret_store.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/files.h"

namespace platform {

namespace {

// Stored values are recognised by this text, so changing it would make existing protected values
// read as plain text.
constexpr std::string_view kPrefix = "enc1:";

// Reads a key file, or (when allowed) creates it with fresh random bytes.
// Creation is atomic (a complete temporary file linked to the final name), so two
// processes starting at once agree on one key.
std::optional<SecretStore::Key> loadOrCreateKey(const std::filesystem::path& file, bool create,
                                                unsigned mode = 0600, bool private_folder = true) {
    SecretStore::Key key{};
    // The second round serves the process that lost the race: its link fails, and it then reads
    // the winner's file.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (auto content = readFile(file, 1024)) {
            if (content->size() != key.size()) return std::nullopt;  // damaged: never replaced silently
            std::copy(content->begin(), content->end(), key.begin());
            return key;
        }
        if (!create) return std::nullopt;
        if (private_folder) {
            std::error_code ec;
            std::filesystem::create_directories(file.parent_path(), ec);
            ::chmod(file.parent_path().c_str(), 0700);
        }
        randombytes_buf(key.data(), key.size());
        // The temporary file lies beside the final one because a hard link cannot cross file
        // systems.
        std::string temp = file.string() + ".XXXXXX";
        int fd = ::mkstemp(temp.data());
        if (fd < 0) return std::nullopt;
        ::fchmod(fd, static_cast<mode_t>(mode));
        // The content is complete and flushed before the final name exists, so a reader of that
        // name does not meet a partly written key.
        bool ok = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
        ::close(fd);
        // link() fails when the name is taken, where rename() would replace another process's key.
        if (ok && ::link(temp.c_str(), file.c_str()) == 0) {
            ::unlink(temp.c_str());
            return key;
        }
        ::unlink(temp.c_str());
        // Another process made it first (or linking failed): read theirs.
    }
    return std::nullopt;
}

}  // namespace

SecretStore::SecretStore(std::filesystem::path folder) : folder_(std::move(folder)) {
    // When libsodium cannot start, the cleared folder makes userKey and namedKey return nothing.
    if (sodium_init() < 0) folder_.clear();
}

std::optional<SecretStore::Key> SecretStore::userKey() {
    // Only a key that was obtained is cached; after a failure the next call tries the file again.
    if (!userKey_ && !folder_.empty()) userKey_ = loadOrCreateKey(folder_ / "user.key", true);
    return userKey_;
}

std::optional<SecretStore::Key> SecretStore::namedKey(std::string_view name, bool create) {
    if (folder_.empty() || !isPlainFileName(name)) return std::nullopt;
    return loadOrCreateKey(folder_ / (std::string(name) + ".key"), create);
}

std::optional<SecretStore::Key> SecretStore::keyFile(const std::filesystem::path& file, bool create, unsigned mode) {
    // Being static, this can run before any store exists, so it starts libsodium itself; repeated
    // starts are harmless.
    if (file.empty() || sodium_init() < 0) return std::nullopt;
    return loadOrCreateKey(file, create, mode, false);
}

bool SecretStore::isProtected(std::string_view stored) { return stored.substr(0, kPrefix.size()) == kPrefix; }

std::optional<std::string> SecretStore::protect(std::string_view plain) {
    auto key = userKey();
    if (!key) return std::nullopt;
    // One buffer holds nonce (24 bytes), tag (16) and ciphertext, which is as long as the text: 5
    // characters give 45 bytes.
    std::vector<unsigned char> sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
    unsigned char* nonce = sealed.data();
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.data()),
                          plain.size(), nonce, key->data());
    std::string encoded(sodium_base64_encoded_len(sealed.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(encoded.data(), encoded.size(), sealed.data(), sealed.size(), sodium_base64_VARIANT_ORIGINAL);
    // The length from libsodium includes the closing NUL, which is cut off here: 45 bytes give 60
    // characters, from a buffer of 61.
    encoded.resize(encoded.find('\0'));
    return std::string(kPrefix) + encoded;
}

std::optional<std::string> SecretStore::unprotect(std::string_view stored) {
    if (!isProtected(stored)) return std::string(stored);
    auto key = userKey();
    if (!key) return std::nullopt;
    std::string_view encoded = stored.substr(kPrefix.size());
    // Decoded base64 is never longer than its text, so this size is enough; length receives the
    // real one.
    std::vector<unsigned char> sealed(encoded.size());
    std::size_t length = 0;
    if (sodium_base642bin(sealed.data(), sealed.size(), encoded.data(), encoded.size(), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0)
        return std::nullopt;
    // Without this check the subtractions below would wrap round for input under 40 bytes.
    if (length < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) return std::nullopt;
    std::string plain(length - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   sealed.data() + crypto_secretbox_NONCEBYTES, length - crypto_secretbox_NONCEBYTES,
                                   sealed.data(), key->data()) != 0)
        return std::nullopt;
    return plain;
}

}  // namespace platform
