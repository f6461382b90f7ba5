#pragma once
// The first start of an installation: the access levels file is written
// from the delivered levels under this installation's key into the operator
// store's folder. It is written only while neither it nor the store nor its
// backup exists, so a levels file that goes missing later is still reported
// as missing. An older store found then is converted once the levels exist.

#include <filesystem>
#include <string>

class CUser;

struct FirstStartLevels {
    enum class Outcome { NotFirstStart, Written, Failed };
    Outcome outcome = Outcome::NotFirstStart;
    std::string reason;           // why they could not be written
    bool folderUnusable = false;  // the store's folder is missing or read-only
};
FirstStartLevels ProvideLevelsOnFirstStart(CUser& user);

// Whether the home folder holds any file enciphered under the installation's
// key: the levels, the store, its backup, or the older store and its backup.
// A key made anew could read none of them.
bool HasOperatorFiles(const std::filesystem::path& home);

// The delivered levels in their readable form (access_levels.txt).
const char* DeliveredAccessLevels();
