/*
 * Replaces and reads whole files, searches folders by name and holds advisory locks, using POSIX
 * calls and std::filesystem. The two public writers share writeAtomically(), which fills a
 * temporary file, syncs it, renames it over the target and then syncs the folder; they differ only
 * in whether an existing file's mode wins. The folder searches take error codes and sort their
 * finds, since a directory has no fixed order. ExclusiveFileLock is separate from the writers,
 * which take no lock themselves.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/text.h"

namespace platform {

namespace {

void setError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// write() may accept fewer bytes than asked: if 60 of 100 are taken, p moves on by 60 and 40 are
// left for the next round. An interrupted call wrote nothing and is simply repeated; empty input
// succeeds without a call.
bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// The mode of the new file: the given one when forced, else the old file's
// (or the given one when there is no old file).
bool writeAtomically(const std::filesystem::path& target, std::string_view bytes, std::string* error, unsigned mode,
                     bool force_mode) {
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    // The temporary file must be in the target's own folder, because rename() cannot cross file
    // systems. For "conf/a.ini" the template is "conf/.a.ini.XXXXXX"; mkstemp() fills in the X's
    // in place, so temp then holds the real name.
    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        setError(error, format("cannot create a file in %s: %s", folder.c_str(), std::strerror(errno)));
        return false;
    }
    struct stat st {};
    mode_t new_mode = static_cast<mode_t>(mode);
    // The mask drops the file type bits from st_mode and keeps the permission, setuid, setgid and
    // sticky bits.
    if (!force_mode && ::stat(target.c_str(), &st) == 0) new_mode = st.st_mode & 07777;
    // fchmod() is not cut by the umask, unlike a mode given at creation. The data must be synced
    // before the rename, or a crash could leave the target's name on incomplete contents. The
    // chain stops at the first failing step, so errno belongs to that step.
    bool ok = ::fchmod(fd, new_mode) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    // Kept now because close() and unlink() may change errno before the message is built.
    int saved = errno;
    // close() can still report a write error; it counts only if nothing failed earlier, so the
    // first cause is the one reported.
    if (::close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        setError(error, format("cannot write %s: %s", target.c_str(), std::strerror(saved)));
        return false;
    }
    // By now the target is replaced, so failing to open or sync the folder does not turn the
    // result into an error.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);  // make the rename itself durable
        ::close(dir);
    }
    return true;
}

}  // namespace

bool writeFileAtomic(const std::filesystem::path& target, std::string_view bytes, std::string* error,
                     unsigned new_mode) {
    return writeAtomically(target, bytes, error, new_mode, false);
}

bool writeFileAtomicWithMode(const std::filesystem::path& target, std::string_view bytes, unsigned mode,
                             std::string* error) {
    return writeAtomically(target, bytes, error, mode, true);
}

// Reads to the end of file instead of asking for the size first, so files that report no size work
// too. The limit is checked after each append: content may pass max_bytes by up to one buffer
// before it is dropped, and a file of exactly max_bytes is accepted. An empty file gives an empty
// string, not nullopt.
std::optional<std::string> readFile(const std::filesystem::path& file, std::size_t max_bytes, std::string* error) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        setError(error, format("cannot open %s: %s", file.c_str(), std::strerror(errno)));
        return std::nullopt;
    }
    std::string content;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            setError(error, format("cannot read %s: %s", file.c_str(), std::strerror(errno)));
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        content.append(buffer, static_cast<std::size_t>(n));
        if (content.size() > max_bytes) {
            setError(error, format("%s is too large", file.c_str()));
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    return content;
}

std::optional<std::filesystem::path> findEntryIgnoringCase(const std::filesystem::path& folder, std::string_view name,
                                                           std::error_code* error) {
    std::error_code ec;
    std::filesystem::path exact = folder / std::string(name);
    // symlink_status() looks at the entry itself, so a link with the exact name counts even when
    // its destination is missing.
    if (std::filesystem::symlink_status(exact, ec).type() != std::filesystem::file_type::not_found && !ec) return exact;
    std::vector<std::filesystem::path> matches;
    ec.clear();
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (equalsIgnoringCase(it->path().filename().string(), name)) matches.push_back(it->path());
    if (error) *error = ec;
    if (matches.empty()) return std::nullopt;
    // Makes the choice repeatable when names differ only in case: of "README" and "Readme" the
    // first wins, as capitals sort before small letters.
    std::sort(matches.begin(), matches.end());
    return matches.front();
}

// On a mismatch the latest star takes one more character and matching resumes behind it. With
// "a*c" and "abcc", the star first takes nothing, then "b"; the first "c" fits but a character
// remains, so the star takes "bc" and the last "c" ends the match. Stars left over at the end
// match nothing; any other leftover in the pattern means no match.
bool matchesPattern(std::string_view name, std::string_view pattern) {
    // Iterative glob with one backtrack point.
    std::size_t n = 0, p = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || asciiLower(pattern[p]) == asciiLower(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::vector<std::filesystem::path> listMatching(const std::filesystem::path& folder, std::string_view pattern) {
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    // A folder that cannot be opened gives an empty list; an error part way ends the walk and
    // keeps the names found so far.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (matchesPattern(it->path().filename().string(), pattern)) found.push_back(it->path());
    std::sort(found.begin(), found.end());
    return found;
}

bool isPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        // char may be signed: without the cast a UTF-8 byte such as 0xC3 would be negative and be
        // refused as a control character.
        auto b = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || b < 0x20 || b == 0x7F) return false;
    }
    return true;
}

ExclusiveFileLock::ExclusiveFileLock(const std::filesystem::path& lock_file, Wait wait, unsigned mode) {
    // Close-on-exec matters for the lock: flock() belongs to the open file, so a started program
    // that inherited the descriptor would keep the lock alive.
    fd_ = ::open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd_ < 0) return;
    // The umask may have cut a shared mode; only the owner can set it.
    struct stat info {};
    if (::fstat(fd_, &info) == 0 && info.st_uid == ::getuid() && (info.st_mode & 0777) != mode)
        ::fchmod(fd_, static_cast<mode_t>(mode));
    const int operation = wait == Wait::No ? LOCK_EX | LOCK_NB : LOCK_EX;
    while (::flock(fd_, operation) != 0) {
        if (errno == EINTR) continue;
        // Decided before close(), which may change errno. Any other error leaves busy_ false, so
        // held() and busy() both false means failure, not contention.
        busy_ = errno == EWOULDBLOCK;
        ::close(fd_);
        fd_ = -1;
        return;
    }
}

ExclusiveFileLock::~ExclusiveFileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

ExclusiveFileLock::ExclusiveFileLock(ExclusiveFileLock&& other) noexcept : fd_(other.fd_), busy_(other.busy_) {
    // Without this the source's destructor would close the shared descriptor and release the lock
    // just moved.
    other.fd_ = -1;
    other.busy_ = false;
}

ExclusiveFileLock& ExclusiveFileLock::operator=(ExclusiveFileLock&& other) noexcept {
    if (this != &other) {
        // A lock held so far is released before the other one is taken over.
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        busy_ = other.busy_;
        other.fd_ = -1;
        other.busy_ = false;
    }
    return *this;
}

}  // namespace platform
