#pragma once
// The sites store over the database's table of sites (PanelSite): the list
// with each site's batch and problem marks, the row written with every save
// of a site file, and the rows removed with a site.
//
// A save writes the row in a transaction that stays open until the
// document says whether the site file was written (SiteFileWritten): a file
// that could not be written takes its row back, and a row that cannot be
// written refuses the save, so the file and its row never disagree
// unnoticed. Paths are stored as they are and compared as the file system
// does (a row whose path differs from its file only in case follows the
// file: site_row_path.h); the account is the file's name without ".tvx"
// in upper case, compared by the one rule of site_key.h.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sites/clients_interface.h"

class CSQLConnection;

class CClientsSqlDB : public CClientsInterface {
public:
    // The results of CheckAccountUnique.
    enum Uniqueness { kInsert = 0, kUpdate = 1, kRefuse = 2 };
    // A PanelSite row's key columns, as stored.
    struct SiteRow {
        std::string account;
        std::string path;
    };

    // On the given connection; null: the application's.
    explicit CClientsSqlDB(CSQLConnection* connection = nullptr);
    ~CClientsSqlDB() override;

    void FillSiteList(const std::string& folder, SiteList& list) override;
    int SaveSite(const std::string& site_path) override;
    bool SiteFileWritten(const std::string& site_path, bool written) override;
    int DeleteSite(const std::string& site_path) override;
    std::string GetFilePath(const std::string& account, const std::string* folder) override;
    void GetAccountsByModel(std::vector<std::string>& accounts, const std::vector<std::string>& models) override;
    std::string GetKeyColumnTitle() const override;
    int IsFolderStore() const override { return 0; }
    int IsSqlStore() const override { return 1; }

    bool AccountExists(const std::string& account);
    // The newest Immediate or Pending task the operator recorded; -1 none.
    long FindOperatorTask(const std::string& operator_name);
    // Whether a save of the account's site at the path may write its row:
    // kInsert, kUpdate, or kRefuse after the operator was told (or said No).
    int CheckAccountUnique(const std::string& account, const std::string& path);
    // The rows whose account has the key of `account`, or whose path equals
    // `path` ignoring case (none asked for when it is empty); nothing when
    // the rows cannot be read.
    std::optional<std::vector<SiteRow>> FindSiteRows(const std::string& account, const std::string& path);

    // The account of a site file path: its name in upper case without ".TVX".
    static std::string AccountOfPath(const std::string& path);
    // The row image of a site: by its account's status in the operator's
    // newest task (none when has_status is false) and a problem report.
    static int BatchStatusImage(bool has_status, long status, bool problem);

    // The PanelSite columns and values of the open site's account table, in
    // table order (codes and password protected).
    std::vector<std::pair<std::string, std::string>> CollectSiteValues() const;

    const std::string m_tableName = "PanelSite";
    const bool m_connectedAtStart;

private:
    CSQLConnection* Connection() const { return m_connection; }
    std::string Q(const std::string& name) const;
    std::string Column(const std::string& table, const std::string& name) const;
    bool WriteRow(int uniqueness, const std::string& site_path);
    bool MatchesSearch(const std::string& account, const std::string& contract) const;
    // The rows by account key and by path ignoring case, as asked for.
    std::optional<std::vector<SiteRow>> SelectKeyRows(const std::string* account, const std::string* path);

    CSQLConnection* m_connection = nullptr;
    // The row an update of CheckAccountUnique rewrites.
    SiteRow m_rowToUpdate;
    // A written row waits in its transaction for the site file.
    bool m_savePending = false;
};
