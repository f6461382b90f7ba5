// The lock companion of an open site file: it names the program instance
// that holds the site, and another instance refuses the site while the
// companion is younger than five minutes.

#include <sys/stat.h>

#include "model/byte_stream.h"
#include "model/service.h"
#include "model/tarv_doc.h"

#include <filesystem>
#include "model/tarv_app.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/text.h"
#include "registry/app_context.h"

namespace {

constexpr long kStaleLockMinutes = 5;
constexpr int kRefreshTicks = 60;  // about once a minute with the one-second tick
constexpr std::size_t kMaxLockFileBytes = 64 * 1024;

}  // namespace

std::string CTarvDoc::GetLockFileName(const std::string& site_path) {
    if (site_path.size() >= 3 && platform::equalsIgnoringCase(site_path.substr(site_path.size() - 3), "tvx"))
        return site_path.substr(0, site_path.size() - 3) + "lck";
    return site_path + ".lck";
}

void CTarvDoc::WriteLockFile(const std::string& site_path) {
    ByteWriter out;
    out.WriteArchiveText(platform::encodeCodePage(theApp().GetInstanceTag(), theService().GetLegacyCodePage()));
    platform::writeFileAtomic(GetLockFileName(site_path), out.Bytes());
}

void CTarvDoc::DeleteLockFile(const std::string& site_path) {
    std::error_code ignored;
    std::filesystem::remove(GetLockFileName(site_path), ignored);
}

bool CTarvDoc::CheckLockFile(const std::string& site_path) {
    const std::string lock_path = GetLockFileName(site_path);
    auto bytes = platform::readFile(lock_path, kMaxLockFileBytes);
    if (!bytes) return true;  // normally: there is none
    ByteReader in(*bytes);
    std::string owner = in.ReadArchiveText();
    if (in.Failed()) owner.clear();
    owner = platform::decodeCodePage(owner, theService().GetLegacyCodePage());
    // The age comes from the companion's last write, on the program's clock.
    struct stat st {};
    const std::time_t written = ::stat(lock_path.c_str(), &st) == 0 ? st.st_mtime : 0;
    const long age_minutes = static_cast<long>((theService().Now() - written) / 60);

    if (owner.empty()) {
        theService().ShowMessageById(33099);
        return false;
    }
    if (platform::equalsIgnoringCase(owner, theApp().GetInstanceTag())) return true;
    if (age_minutes > kStaleLockMinutes) return true;
    theService().ShowMessageById(33098, {owner});
    return false;
}

void CTarvDoc::RefreshLockFile() {
    ++m_lockRefreshCounter;
    if (m_lockRefreshCounter % kRefreshTicks != 0) return;
    // An untitled site holds no lock; a real site whose folder happens to
    // carry the word keeps its lock fresh.
    const std::string stem = std::filesystem::path(m_pathName).stem().string();
    if (m_pathName.empty() || m_title == kUntitled || platform::equalsIgnoringCase(stem, kUntitled) ||
        IsInTemplateFolder(m_pathName))
        return;
    WriteLockFile(m_pathName);
}
