#pragma once
// File helpers where the original relied on Windows: atomic replacement,
// bounded reads, and name matching that ignores case.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Writes the bytes to a new file beside the target and renames it over the
// target only after everything reached the disk, so a failure leaves the old
// file whole. The new file keeps the old file's mode, else gets new_mode.
bool writeFileAtomic(const std::filesystem::path& target, std::string_view bytes, std::string* error = nullptr,
                     unsigned new_mode = 0644);

// As writeFileAtomic, but the file always ends with exactly this mode, even
// when the old one had a wider mode (files that must stay private).
bool writeFileAtomicWithMode(const std::filesystem::path& target, std::string_view bytes, unsigned mode,
                             std::string* error = nullptr);

// The whole file, or nothing when it cannot be read or is larger than max_bytes.
std::optional<std::string> readFile(const std::filesystem::path& file, std::size_t max_bytes = 64u << 20,
                                    std::string* error = nullptr);

// The entry of a folder with exactly that name, else the first (in sorted
// order) whose name equals it ignoring ASCII case. Nothing when there is
// none; `error` then holds why the folder could not be read, if it could not.
std::optional<std::filesystem::path> findEntryIgnoringCase(const std::filesystem::path& folder, std::string_view name,
                                                           std::error_code* error = nullptr);

// Entries of a folder whose names match a simple pattern ('*' and '?'),
// ignoring ASCII case, sorted by name.
std::vector<std::filesystem::path> listMatching(const std::filesystem::path& folder, std::string_view pattern);
bool matchesPattern(std::string_view name, std::string_view pattern);

// An exclusive flock(2) on a lock file (created when missing), held until
// the object goes; the kernel drops it when the process dies. Writers of a
// shared file take it around their read-modify-write. Locks of one process
// do not nest: a second lock on the same file waits for the first.
class ExclusiveFileLock {
public:
    enum class Wait { UntilFree, No };

    // With Wait::No the lock is tried once; busy() tells that another
    // holder had it. A lock file of this user's is left with the given mode
    // (0660 where accounts of one group share it).
    explicit ExclusiveFileLock(const std::filesystem::path& lock_file, Wait wait = Wait::UntilFree,
                               unsigned mode = 0600);
    ~ExclusiveFileLock();
    ExclusiveFileLock(ExclusiveFileLock&& other) noexcept;
    ExclusiveFileLock& operator=(ExclusiveFileLock&& other) noexcept;
    ExclusiveFileLock(const ExclusiveFileLock&) = delete;
    ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;
    // False when the lock file could not be opened (a read-only folder).
    bool held() const { return fd_ >= 0; }
    bool busy() const { return busy_; }

private:
    int fd_ = -1;
    bool busy_ = false;
};

// A file or folder name a user or a setting gave: one plain component, no
// separators, not "." or "..", no control characters.
bool isPlainFileName(std::string_view name);

}  // namespace platform
