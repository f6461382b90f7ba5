#pragma once
// Walking the sites folder tree: the site files of a folder, and the
// folders below it that a walk enters. Patterns match ignoring case, as the
// site folders were kept where names do not tell case apart. A walk never
// enters a folder twice, so a symbolic link back up the tree ends there.

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace sites_walk {

// Entries of a folder whose names match the pattern ('*' and '?', ignoring
// case) and are regular files (also through a link), sorted by name.
// Unreadable folders give none, and set `error` when one is given.
std::vector<std::filesystem::path> MatchingFiles(const std::filesystem::path& folder, std::string_view pattern,
                                                 std::error_code* error = nullptr);

// The folders of a folder (also through a link) whose names hold no ".",
// sorted by name; `error` as above.
std::vector<std::filesystem::path> SubfoldersWithoutDot(const std::filesystem::path& folder,
                                                        std::error_code* error = nullptr);

// The folders a walk has entered, by device and inode.
class VisitedFolders {
public:
    // False when the folder was entered before (or cannot be looked at).
    bool Enter(const std::filesystem::path& folder);

private:
    std::set<std::pair<unsigned long long, unsigned long long>> m_seen;
};

// The file a stored path names: the file of exactly that name, else the
// one file whose name differs from it only in letter case (each part of
// the path compared by the sites' key rule); empty when there is none.
// When the disk cannot tell (a folder that cannot be read, an I/O error, a
// share gone), or several names differ from a part only in case, it is
// empty too and `unsure` is set: such a file may well exist.
std::filesystem::path ExistingFileIgnoringCase(const std::string& path, bool* unsure = nullptr);

// The folder text with one trailing separator.
std::string WithTrailingSeparator(std::string folder);

}  // namespace sites_walk
