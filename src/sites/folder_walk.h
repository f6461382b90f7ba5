#pragma once
// Walking the sites folder tree: the site files of a folder, and the
// folders below it that a walk enters. Names match ignoring case, as the
// site folders were kept where names do not tell case apart. A walk never
// enters a folder twice, so a symbolic link back up the tree ends there.

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sites_walk {

// Entries of a folder whose names match the pattern ('*' and '?', ignoring
// case) and are regular files (also through a link), sorted by name.
// Unreadable folders give none.
std::vector<std::filesystem::path> MatchingFiles(const std::filesystem::path& folder, std::string_view pattern);

// The folders of a folder (also through a link) whose names hold no ".",
// sorted by name.
std::vector<std::filesystem::path> SubfoldersWithoutDot(const std::filesystem::path& folder);

// The folders a walk has entered, by device and inode.
class VisitedFolders {
public:
    // False when the folder was entered before (or cannot be looked at).
    bool Enter(const std::filesystem::path& folder);

private:
    std::set<std::pair<unsigned long long, unsigned long long>> m_seen;
};

// The file a stored path names, found ignoring the case of each part;
// empty when there is none.
std::filesystem::path ExistingFileIgnoringCase(const std::string& path);

// The folder text with one trailing separator.
std::string WithTrailingSeparator(std::string folder);

}  // namespace sites_walk
