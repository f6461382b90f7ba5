/*
 * Lists the matching files and the subfolders of a folder, remembers which folders a walk has
 * entered, and finds the file a stored path means when letter case differs. The two listings share
 * one helper and differ only in their filter. Disk errors are handed back as codes or flags, so
 * that a caller can tell "not there" from "could not look".
 */
#include "sites/folder_walk.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/files.h"
#include "platform/text.h"
#include "sites/site_key.h"

namespace sites_walk {

namespace {

template <class Keep>
std::vector<std::filesystem::path> Entries(const std::filesystem::path& folder, Keep keep, std::error_code* error) {
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    // An error midway ends the loop but keeps the entries found so far; only `error` tells such a
    // short list from a full one.
    for (const std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec))
        if (keep(*it)) found.push_back(it->path());
    if (error) *error = ec;
    std::sort(found.begin(), found.end());
    return found;
}

// An error that says the thing is not there, rather than that the disk
// could not tell.
bool MeansAbsent(const std::error_code& ec) {
    return ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory;
}

}  // namespace

std::vector<std::filesystem::path> MatchingFiles(const std::filesystem::path& folder, std::string_view pattern,
                                                 std::error_code* error) {
    return Entries(
        folder,
        [&](const std::filesystem::directory_entry& entry) {
            // With an error code the test does not throw: a link whose target is gone just counts
            // as no file.
            std::error_code ec;
            return platform::matchesPattern(entry.path().filename().string(), pattern) && entry.is_regular_file(ec);
        },
        error);
}

std::vector<std::filesystem::path> SubfoldersWithoutDot(const std::filesystem::path& folder, std::error_code* error) {
    return Entries(
        folder,
        [](const std::filesystem::directory_entry& entry) {
            std::error_code ec;
            return entry.path().filename().string().find('.') == std::string::npos && entry.is_directory(ec);
        },
        error);
}

bool VisitedFolders::Enter(const std::filesystem::path& folder) {
    struct stat st {};
    // stat follows links, so a link and its target give the same device and inode pair, and the
    // second of them to come is refused.
    if (::stat(folder.c_str(), &st) != 0) return false;
    return m_seen.emplace(static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino))
        .second;
}

std::filesystem::path ExistingFileIgnoringCase(const std::string& path, bool* unsure) {
    if (unsure) *unsure = false;
    const auto cannot_tell = [&](const std::error_code& ec) {
        if (unsure && ec && !MeansAbsent(ec)) *unsure = true;
        return std::filesystem::path();
    };
    std::error_code ec;
    const std::filesystem::path given(path);
    if (std::filesystem::is_regular_file(given, ec)) return given;
    if (ec && !MeansAbsent(ec)) return cannot_tell(ec);
    // A relative path gets only the exact test above; the search by parts needs a root to start
    // from.
    if (!given.is_absolute()) return {};
    std::filesystem::path found = given.root_path();
    for (const auto& part : given.lexically_normal().relative_path()) {
        if (part.empty()) continue;
        std::error_code listing;
        // The exact name wins over names in other case and needs no listing, so a folder that can
        // be passed through but not read is no obstacle here. symlink_status also accepts a link
        // whose target is gone; the last test sorts that out.
        if (std::filesystem::symlink_status(found / part, listing).type() != std::filesystem::file_type::not_found &&
            !listing) {
            found /= part;
            continue;
        }
        std::vector<std::filesystem::path> matches;
        listing.clear();
        std::filesystem::directory_iterator it(found, listing);
        for (const std::filesystem::directory_iterator end; !listing && it != end; it.increment(listing))
            if (SameSiteKey(it->path().filename().string(), part.string())) matches.push_back(it->path());
        if (listing) return cannot_tell(listing);
        if (matches.empty()) return {};
        // With "Ab" and "aB" on disk and "AB" stored, both match and neither is taken.
        if (matches.size() > 1) {
            // Which of them the path meant cannot be told.
            if (unsure) *unsure = true;
            return {};
        }
        found = matches.front();
    }
    // Every part was found, but the end may be a folder: then ec is clear and the answer is a sure
    // "none".
    if (std::filesystem::is_regular_file(found, ec)) return found;
    return cannot_tell(ec);
}

std::string WithTrailingSeparator(std::string folder) {
    // "a" becomes "a/", "a/" stays, and an empty text becomes "/".
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace sites_walk
