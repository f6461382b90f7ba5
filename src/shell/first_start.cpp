#include "shell/first_start.h"

#include "platform/files.h"
#include "shell/tarv_app.h"
#include "shell/user.h"
#include "shell/user_access_level.h"

bool ProvideLevelsOnFirstStart(CUser& user) {
    const std::string& home = theApp().m_strHomeDir;
    for (const char* name : {CUserAccessLevel::kLevelsFileName, CUser::kStoreFileName, CUser::kBackupFileName})
        if (platform::findEntryIgnoringCase(home, name)) return false;
    return user.InstallLevels(DeliveredAccessLevels());
}
