/*
 * Reads who holds a site from its lock file and how old that lock is, then judges whether another
 * instance has it. The age comes from the file's modification time, the owner from its content.
 */
#include "sites/site_lock.h"

#include <sys/stat.h>

#include "model/byte_stream.h"
#include "model/service.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/text.h"
#include "registry/app_context.h"

namespace {

// The document's own rule: an older lock belongs to nobody.
constexpr long kStaleLockMinutes = 5;
constexpr std::size_t kMaxLockFileBytes = 64 * 1024;

}  // namespace

SiteLockState ReadSiteLock(const std::string& site_path) {
    SiteLockState lock;
    const std::string lock_path = CTarvDoc::GetLockFileName(site_path);
    struct stat st {};
    if (::stat(lock_path.c_str(), &st) != 0) return lock;
    lock.present = true;
    // Whole minutes: 359 seconds give 5, which still holds the site, and 360 give 6, which no
    // longer does.
    lock.ageMinutes = static_cast<long>((theService().Now() - st.st_mtime) / 60);
    if (auto bytes = platform::readFile(lock_path, kMaxLockFileBytes)) {
        ByteReader in(*bytes);
        std::string owner = in.ReadArchiveText();
        // A text that breaks off leaves the owner empty, which IsHeldByAnotherInstance takes as
        // somebody else's.
        if (!in.Failed()) lock.owner = platform::decodeCodePage(owner, theService().GetLegacyCodePage());
    }
    return lock;
}

bool IsHeldByAnotherInstance(const SiteLockState& lock) {
    if (!lock.present || lock.ageMinutes > kStaleLockMinutes) return false;
    return lock.owner.empty() || !platform::equalsIgnoringCase(lock.owner, theApp().GetInstanceTag());
}
