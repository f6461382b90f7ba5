#pragma once
// Where the path kept in a site's database row leads. File names count
// their letter case, so a row names the file of exactly its path; a row
// whose path differs from a file's only in case stands for that file when
// its own name leads nowhere else: the file was renamed, or the row was
// written where case did not count. Such a row's path is corrected where
// the store writes (a save, the consistency check).

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace site_row_path {

// The file a row stands for: the one its path leads to, also ignoring
// case; the path as it is when it leads nowhere, or nowhere sure.
std::string Resolve(const std::string& row_path);
// Resolve for the rows of one list: each folder the rows name is listed
// once, so a row whose file is there by exactly its name costs no system
// call of its own; any other row is resolved one by one.
class ListResolver {
public:
    std::string Resolve(const std::string& row_path);

private:
    // The names of the regular files of a folder; none when it cannot be listed.
    const std::optional<std::unordered_set<std::string>>& FilesOf(const std::string& folder);

    std::unordered_map<std::string, std::optional<std::unordered_set<std::string>>> m_folders;
    // The folder of the row before: rows of one folder come together.
    std::string m_lastFolder;
    const std::optional<std::unordered_set<std::string>>* m_lastFiles = nullptr;
};

// Whether the row's path leads to another file than `file`, or the disk
// cannot tell.
bool LeadsElsewhere(const std::string& row_path, const std::string& file);
// Whether the row stands for `file`: the same path, or one that differs
// only in case and leads nowhere else.
bool StandsFor(const std::string& row_path, const std::string& file);

}  // namespace site_row_path
