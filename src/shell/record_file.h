#pragma once
// The operator store's files: plain sequences of fixed-size records with no
// header. A partial record at the end is reported apart, so a rewrite can
// refuse to drop it.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace platform {
class Loop;
}

struct RecordFile {
    std::vector<std::string> records;  // each exactly the record size
    std::size_t tailBytes = 0;         // bytes of a partial record at the end
};

// Nothing when the file cannot be opened or read (or is absurdly large).
std::optional<RecordFile> ReadRecordFile(const std::filesystem::path& path, std::size_t record_size);

// Replaces the file with the records at once (a failure leaves the old file).
// The file is left readable by the user only, whatever mode it had (by the
// folder's group too where the folder lets its group write: a store several
// accounts share).
bool WriteRecordFile(const std::filesystem::path& path, const std::vector<std::string>& records,
                     std::string* error = nullptr);

// The mode of an operator file in this folder (StoreFileMode) and the
// replacement of one with bytes at that mode.
unsigned StoreFileMode(const std::filesystem::path& file);
bool WriteStoreFile(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

// A file of the home folder by name: its stored name when one matches
// ignoring case (files copied from older installations), else the name.
std::filesystem::path FindHomeFile(const std::filesystem::path& home, const std::string& name);

// Two instances may share a home folder: each read-modify-write of the
// operator files runs under this exclusive lock on "<file>.lock". The lock
// is tried until the loop's clock passes the time-out, sleeping between
// tries (nothing else runs meanwhile); busy() tells that another holder kept
// it all that time. With no loop it is tried once.
platform::ExclusiveFileLock LockRecordFile(const std::filesystem::path& file, platform::Loop* loop, int timeout_ms);
