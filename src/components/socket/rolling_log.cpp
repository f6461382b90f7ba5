/*
 * Appends time-stamped lines to a text log and decides before a line goes out whether a new file
 * is due. Write settles the folder and prefix first, then the age rule, then the size rule, since
 * the name from currentFile depends on all of them. The settings live in the object between calls,
 * so a caller can leave them empty or zero once given.
 */
#include "components/socket/rolling_log.h"

#include <dlfcn.h>

#include <system_error>

#include "components/socket/automation_date.h"
#include "platform/text.h"

namespace QorvSocket {

namespace {

// The folder of this library's own file, where the log goes by default.
std::filesystem::path libraryFolder() {
    Dl_info info{};
    // The address of a function in this library leads dladdr to the file it was loaded from; when
    // that fails, the working directory serves instead.
    if (::dladdr(reinterpret_cast<void*>(&libraryFolder), &info) != 0 && info.dli_fname != nullptr)
        return std::filesystem::path(info.dli_fname).parent_path();
    return std::filesystem::current_path();
}

std::string dateText(Date date) {
    const DateParts p = PartsOfDate(date);
    return platform::format("%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute, p.second);
}

}  // namespace

RollingLog::~RollingLog() {
    if (file_) std::fclose(file_);
}

std::filesystem::path RollingLog::currentFile() const {
    // The name comes from the file's start time, not the current one, so it stays the same until
    // fileStart_ or the prefix changes.
    const DateParts p = PartsOfDate(fileStart_);
    return folder_ /
           (prefix_ + platform::format("%02d,%02d,%02d,%02d,%02d", p.hour, p.minute, p.second, p.day, p.month) +
            ".txt");
}

enLogStatus RollingLog::Write(Date now, const std::string& data, const std::string& prefix, const std::string& path,
                              int hours_per_file, long max_bytes) {
    bool newFileDue = false;
    // 0 keeps the hours given earlier, so -1 is the way to turn the age rule off.
    if (hours_per_file == -1)
        hoursPerFile_ = 0;
    else if (hours_per_file != 0)
        hoursPerFile_ = hours_per_file;
    if (max_bytes == -1)
        maxBytes_ = 0;
    else if (max_bytes != 0)
        maxBytes_ = max_bytes;

    if (!path.empty() && std::filesystem::path(path) != folder_) {
        folder_ = path;
        newFileDue = true;
    } else if (path.empty() && folder_.empty()) {
        folder_ = libraryFolder();
        newFileDue = true;
    }
    std::error_code error;
    if (!std::filesystem::is_directory(folder_, error)) {
        // create_directory makes one level, so the parent folder must exist already.
        if (!std::filesystem::create_directory(folder_, error) || error) return enUnableToCreateFolder;
    }
    if (!prefix.empty() && prefix != prefix_) {
        prefix_ = prefix;
        newFileDue = true;
    }
    // Dates count in days: with 6 hours per file the limit is 0.25, so a file started at 45000.0
    // is replaced at 45000.26.
    if (hoursPerFile_ != 0 && now - hoursPerFile_ / 24.0 > fileStart_) {
        fileStart_ = now;
        newFileDue = true;
    }
    if (!newFileDue) {
        // The size is read by name from the disk, which works because the last write was flushed.
        // A file removed meanwhile ends the call here and the line is not written.
        const auto size = std::filesystem::file_size(currentFile(), error);
        if (error) return enCurrentLogFileNotFound;
        if (size > static_cast<std::uintmax_t>(maxBytes_)) {
            fileStart_ = now;
            newFileDue = true;
        }
    }
    if (newFileDue || file_ == nullptr) {
        if (file_) std::fclose(file_);
        // Append mode keeps what a file of the same name already holds.
        file_ = std::fopen(currentFile().c_str(), "ab");
        if (file_ == nullptr) return enUndefinedError;
    }
    const std::string line = dateText(now) + ":" + data + "\n";
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fflush(file_) != 0)
        return enUndefinedError;
    return enLogOK;
}

}  // namespace QorvSocket
