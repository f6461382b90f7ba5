#include "shell/record_file.h"

#include <cstdint>

#include "platform/loop.h"
#include "platform/user_folders.h"

namespace {
// Far beyond any real store; a larger file is not one of ours.
constexpr std::size_t kMaxStoreBytes = 4u << 20;
// Between tries of a busy lock: short against the whole wait.
constexpr int kLockRetry_ms = 50;
}  // namespace

std::optional<RecordFile> ReadRecordFile(const std::filesystem::path& path, std::size_t record_size) {
    std::optional<std::string> content = platform::readFile(path, kMaxStoreBytes);
    if (!content || record_size == 0) return std::nullopt;
    RecordFile file;
    std::size_t complete = content->size() / record_size;
    file.records.reserve(complete);
    for (std::size_t i = 0; i < complete; ++i) file.records.push_back(content->substr(i * record_size, record_size));
    file.tailBytes = content->size() % record_size;
    return file;
}

bool WriteRecordFile(const std::filesystem::path& path, const std::vector<std::string>& records, std::string* error) {
    std::string content;
    for (const auto& record : records) content += record;
    return WriteStoreFile(path, content, error);
}

// Operator records hold enciphered passwords: readable by the user only, or
// by the group of a folder several accounts share.
unsigned StoreFileMode(const std::filesystem::path& file) { return platform::privateFileModeIn(file.parent_path()); }

bool WriteStoreFile(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
    return platform::writeFileAtomicWithMode(path, bytes, StoreFileMode(path), error);
}

std::filesystem::path FindHomeFile(const std::filesystem::path& home, const std::string& name) {
    if (auto found = platform::findEntryIgnoringCase(home, name)) return *found;
    return home / name;
}

platform::ExclusiveFileLock LockRecordFile(const std::filesystem::path& file, platform::Loop* loop, int timeout_ms) {
    std::filesystem::path lock_file = file;
    lock_file += ".lock";
    const std::int64_t deadline_ms = loop ? loop->now() + timeout_ms : 0;
    for (;;) {
        platform::ExclusiveFileLock lock(lock_file, platform::ExclusiveFileLock::Wait::No, StoreFileMode(lock_file));
        if (!lock.busy() || !loop || loop->now() >= deadline_ms) return lock;
        loop->sleep(kLockRetry_ms);
    }
}
