#pragma once
// The list rows of site files as the folder store read them, kept by path
// with what tells each file unchanged (inode, time and size: a save
// replaces the file), and, given a file to keep them in, carried over to the
// next run: a program started afresh lists a folder of unchanged files
// without opening them. A changed file never matches its entry and is read
// again. The kept file is only a help: one that cannot be read, or is not
// what this version writes, is ignored as a whole.

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "sites/site_list.h"

struct SiteHeadKey {
    unsigned long long inode = 0;
    long long modified_ns = 0;
    long long size = 0;
    int codePage = 0;
    bool contract = false;
    bool operator==(const SiteHeadKey&) const = default;
};

struct CachedSiteHead {
    SiteHeadKey key;
    bool read = false;    // key and row belong together
    bool isSite = false;  // else the file is no readable site file
    std::uint8_t type = 0;
    std::uint8_t subtype = 0;
    bool fromDisk = false;  // its model name is still to be looked up again
    bool seen = false;      // listed in this run
    SiteListRow row;
};

class SiteHeadCache {
public:
    // Without a file the rows are kept for this run only.
    explicit SiteHeadCache(std::filesystem::path file = {}) : m_file(std::move(file)) {}

    // The entry of a file (made empty when there is none), marked as listed.
    CachedSiteHead& Entry(const std::string& path);
    // The entry was read afresh: the kept file is written again at Save().
    void Changed() { m_changed = true; }
    // Every site file of the folder was listed (no search): the entries of
    // its files not listed in this run are of files that went.
    void FolderListed(const std::string& folder) { m_listedFolders.insert(folder); }
    // Writes the kept file again when an entry changed or went; a failure
    // leaves the kept file as it was.
    void Save();

private:
    void Load();

    std::filesystem::path m_file;
    bool m_loaded = false;
    bool m_changed = false;
    std::unordered_map<std::string, CachedSiteHead> m_heads;  // by path
    std::unordered_set<std::string> m_listedFolders;
};
