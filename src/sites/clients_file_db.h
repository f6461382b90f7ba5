#pragma once
// The sites store over a folder of site files (".tvx"), used while no
// database connection is open: the list comes from the head of each file,
// read without loading the site; saving and deleting need no records. The
// store keeps the rows it read by file, so a list filled again (a search, a
// refresh) opens only the files that changed.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "sites/clients_interface.h"
#include "sites/folder_walk.h"
#include "sites/site_head_cache.h"

class CClientsFileDB : public CClientsInterface {
public:
    // With a file to keep them in, the rows read are kept there for the
    // next run too (site_head_cache.h).
    explicit CClientsFileDB(std::filesystem::path head_cache = {}) : m_heads(std::move(head_cache)) {}

    void FillSiteList(const std::string& folder, SiteList& list) override;
    int SaveSite(const std::string&) override { return 1; }
    int DeleteSite(const std::string&) override { return 1; }
    // The folder (null: the stored sites folder) and the file name; empty
    // for a name that would leave the folder.
    std::string GetFilePath(const std::string& file_name, const std::string* folder) override;
    void GetAccountsByModel(std::vector<std::string>&, const std::vector<std::string>&) override {}
    std::string GetKeyColumnTitle() const override;
    int IsFolderStore() const override { return 1; }
    int IsSqlStore() const override { return 0; }

    // The folder's site files whose names hold the search text.
    void ScanFolder(const std::filesystem::path& folder, SiteList& list);
    // The same for the folder and, depth first, every folder below it
    // whose name holds no ".".
    void ScanFolderTree(const std::filesystem::path& folder, SiteList& list);

    // The list row of one site file; false when it is no readable site file.
    static bool ReadSiteRow(const std::filesystem::path& file, bool contract_mode, int code_page, SiteListRow& row);
    // The same with the file's last write already known; the model bytes
    // of the file into type and subtype when given.
    static bool ReadSiteRow(const std::filesystem::path& file, bool contract_mode, int code_page, std::time_t written,
                            SiteListRow& row, std::uint8_t* type = nullptr, std::uint8_t* subtype = nullptr);
    // The date a site file shows: its last write, "March 05, 2009".
    static std::string FormatFileDate(const std::filesystem::path& file);
    static std::string FormatFileDate(std::time_t written);

private:
    void ScanFolderTree(const std::filesystem::path& folder, SiteList& list, sites_walk::VisitedFolders& visited);

    SiteHeadCache m_heads;
};

// The sites folder of the settings ("Sites Location", else the home
// folder), ending in a separator.
std::string StoredSitesFolder();
