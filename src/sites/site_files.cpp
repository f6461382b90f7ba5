/*
 * Copies a site file to a new name and takes one away in two steps. The copy reads its whole
 * source before it creates the target, and reports success only once the bytes are flushed to
 * disk. A removal keeps the set-aside name in m_aside: SetAside fills it, Restore and Finish both
 * clear it whatever their result, so the first of them settles the file and the destructor's
 * Restore then does nothing.
 */
#include "sites/site_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/files.h"
#include "sites/site_key.h"

namespace {

std::string ErrnoText(int error) { return std::strerror(error); }

// One write may take only part of the bytes, so the loop goes on from what is done; a call broken
// off by a signal is repeated.
bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

}  // namespace

bool CopySiteFileExclusive(const std::string& from, const std::string& to, bool* target_exists, std::string* error) {
    if (target_exists) *target_exists = false;
    const std::filesystem::path target(to);
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    // Names that differ only in case would stand for the same account.
    std::error_code listing;
    for (std::filesystem::directory_iterator it(folder, listing), end; !listing && it != end; it.increment(listing)) {
        if (!SameSiteKey(it->path().filename().string(), target.filename().string())) continue;
        if (target_exists) *target_exists = true;
        if (error) *error = ErrnoText(EEXIST);
        return false;
    }
    auto bytes = platform::readFile(from, 256u << 20, error);
    if (!bytes) return false;
    // O_EXCL makes check and creation one step: a file that got this very name since the listing
    // gives EEXIST and stays untouched.
    const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int why = errno;
        if (target_exists) *target_exists = why == EEXIST;
        if (error) *error = ErrnoText(why);
        return false;
    }
    const bool written = WriteAll(fd, *bytes) && ::fsync(fd) == 0;
    // Kept at once, because close and unlink may overwrite errno.
    const int why = errno;
    ::close(fd);
    if (!written) {
        // No half copy stays behind under the new name.
        ::unlink(to.c_str());
        if (error) *error = ErrnoText(why);
        return false;
    }
    return true;
}

SiteFileRemoval::~SiteFileRemoval() { Restore(); }

bool SiteFileRemoval::SetAside(std::string* error) {
    const std::filesystem::path path(m_path);
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone still counts as there
    // and is moved.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return true;
    // In process 812, /data/a.x becomes /data/.a.x.deleting-812; staying in the same folder keeps
    // the rename within one file system.
    const std::filesystem::path aside =
        path.parent_path() / ("." + path.filename().string() + ".deleting-" + std::to_string(::getpid()));
    if (std::rename(m_path.c_str(), aside.c_str()) != 0) {
        if (error) *error = ErrnoText(errno);
        return false;
    }
    m_aside = aside.string();
    return true;
}

bool SiteFileRemoval::Restore(std::string* kept_as) {
    if (m_aside.empty()) return true;
    // Never over a file that took the name meanwhile.
    const bool back = ::renameat2(AT_FDCWD, m_aside.c_str(), AT_FDCWD, m_path.c_str(), RENAME_NOREPLACE) == 0;
    if (!back && kept_as) *kept_as = m_aside;
    // Cleared after a failed move too, so kept_as is the caller's one chance to learn where the
    // file is.
    m_aside.clear();
    return back;
}

bool SiteFileRemoval::Finish(std::string* error) {
    if (m_aside.empty()) return true;
    const bool removed = ::unlink(m_aside.c_str()) == 0;
    if (!removed && error) *error = ErrnoText(errno);
    m_aside.clear();
    return removed;
}
