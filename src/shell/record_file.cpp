#include "shell/record_file.h"

#include <cstdint>

#include "platform/loop.h"

namespace {
// Far beyond any real store; a larger file is not one of ours.
constexpr std::size_t kMaxStoreBytes = 4u << 20;
// Operator records hold enciphered passwords: readable by the user only.
constexpr unsigned kStoreFileMode = 0600;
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
    return platform::writeFileAtomicWithMode(path, content, kStoreFileMode, error);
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
        platform::ExclusiveFileLock lock(lock_file, platform::ExclusiveFileLock::Wait::No);
        if (!lock.busy() || !loop || loop->now() >= deadline_ms) return lock;
        loop->sleep(kLockRetry_ms);
    }
}
