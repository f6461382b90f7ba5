#include "shell/first_start.h"

#include <initializer_list>

#include "model/tarv_app.h"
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

bool ProvideLevelsOnFirstStart(CUser& user) {
    const std::filesystem::path home = theApp().m_strHomeDir;
    if (HasAnyOf(home, {CUserAccessLevel::kLevelsFileName, CUser::kStoreFileName, CUser::kBackupFileName}))
        return false;
    return user.InstallLevels(DeliveredAccessLevels());
}

bool HasOperatorFiles(const std::filesystem::path& home) {
    return HasAnyOf(home, {CUserAccessLevel::kLevelsFileName, CUser::kStoreFileName, CUser::kBackupFileName,
                           CUserAccessLevel::kOlderStoreFileName, CUserAccessLevel::kOlderBackupFileName});
}
