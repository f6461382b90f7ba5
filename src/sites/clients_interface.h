#pragma once
// The sites store: the one access point through which the program lists,
// saves, deletes and finds customer sites. Two back ends: the database's
// table of sites (CClientsSqlDB) while the application's database
// connection is open, else the site files of a folder (CClientsFileDB).

#include <string>
#include <vector>

#include "sites/site_list.h"

class CClientsInterface {
public:
    virtual ~CClientsInterface() = default;

    // Empties the list and fills it with the sites that match the search
    // text. The database store ignores the folder.
    virtual void FillSiteList(const std::string& folder, SiteList& list) = 0;
    // Records the site of a document about to be written: 0 refuses the
    // save. A 1 may leave the record pending until SiteFileWritten says
    // whether the file was written.
    virtual int SaveSite(const std::string& site_path) = 0;
    // Makes the record of the last SaveSite final once the site file was
    // written, or takes it back when it was not. False when a written
    // file's record could not be made final (the operator was told).
    virtual bool SiteFileWritten(const std::string& /*site_path*/, bool /*written*/) { return true; }
    // Removes the site's records before its file goes: 0 refuses.
    virtual int DeleteSite(const std::string& site_path) = 0;
    // The site file of an account; empty when unknown. The folder store
    // needs the folder (null: the stored sites folder).
    virtual std::string GetFilePath(const std::string& account, const std::string* folder) = 0;
    virtual void GetAccountsByModel(std::vector<std::string>& accounts, const std::vector<std::string>& models) = 0;
    virtual std::string GetKeyColumnTitle() const = 0;
    virtual int IsFolderStore() const = 0;
    virtual int IsSqlStore() const = 0;

    // When set and not empty, the database list holds only sites of these
    // models (not owned).
    const std::vector<std::string>* m_modelNames = nullptr;
    // The search text of the list, trimmed by whoever writes it.
    std::string m_searchText;
};
