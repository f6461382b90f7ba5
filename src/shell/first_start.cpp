/*
 * Judges from file names alone whether an operator store has been in use, and on a first start
 * installs the delivered levels through the user object. The cause of a failure is looked for only
 * afterwards, from the state of the folder.
 */
#include "shell/first_start.h"

#include <unistd.h>

#include <initializer_list>

#include "platform/files.h"
#include "shell/user.h"
#include "shell/user_access_level.h"

namespace {

bool HasAnyOf(const std::filesystem::path& home, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (platform::findEntryIgnoringCase(home, name)) return true;
    return false;
}

}  // namespace

FirstStartLevels ProvideLevelsOnFirstStart(CUser& user) {
    FirstStartLevels result;
    const std::filesystem::path folder = user.GetStoreFolder();
    // The older store's names are left out here: finding only those still counts as a first start.
    if (HasAnyOf(folder, {CUserAccessLevel::kLevelsFileName, CUser::kStoreFileName, CUser::kBackupFileName}))
        return result;
    if (user.InstallLevels(DeliveredAccessLevels())) {
        result.outcome = FirstStartLevels::Outcome::Written;
        return result;
    }
    result.outcome = FirstStartLevels::Outcome::Failed;
    std::error_code ec;
    // Assumed until the last branch, where the folder exists and is writable, takes it back.
    result.folderUnusable = true;
    if (!std::filesystem::is_directory(folder, ec)) {
        result.reason = "the folder does not exist";
    } else if (::access(folder.c_str(), W_OK) != 0) {
        result.reason = "the folder cannot be written";
    } else {
        result.reason = "the access levels could not be written";
        result.folderUnusable = false;
    }
    return result;
}

bool HasOperatorFiles(const std::filesystem::path& home) {
    // Older files count here, since they also need the existing key.
    return HasAnyOf(home, {CUserAccessLevel::kLevelsFileName, CUser::kStoreFileName, CUser::kBackupFileName,
                           CUserAccessLevel::kOlderStoreFileName, CUserAccessLevel::kOlderBackupFileName});
}
