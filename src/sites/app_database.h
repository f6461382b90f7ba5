#pragma once
// The start-up step that opens the application's database connection, and
// the sites store as the site document's save reaches it.
//
// OpenApplicationDatabase makes the one CSQLConnection of the context
// (theApp().m_pSQLConnection), which opens the database of "Advance" /
// "DB Settings" when one is set, reads the contract-number mode, and
// installs the sites store hook (theApp().m_siteHooks.sitesStore). The
// start-up calls it after the operator's login and the model catalogue,
// before the modeless windows; both go with the context.

#include <filesystem>
#include <memory>
#include <string>

#include "model/site_hooks.h"

class AppContext;
class CClientsInterface;
class CSQLConnection;

CSQLConnection& OpenApplicationDatabase(AppContext& context);

// Where the embedded SQLite database is kept unless the operator chooses
// another file: "sites.db" in the user's data folder
// ($XDG_DATA_HOME, else ~/.local/share, then <company>/<product>).
std::filesystem::path DefaultSitesDatabaseFile();

// The document's save through the store of the moment: the database's
// while the application's connection is open, else the folder's.
class SitesStoreHook : public SitesStore {
public:
    SitesStoreHook();
    ~SitesStoreHook() override;
    bool SaveSite(const std::string& site_path) override;
    bool SiteFileWritten(const std::string& site_path, bool written) override;
    bool IsDatabaseConnected() const override;

private:
    // The store of a save, until its file is written.
    std::unique_ptr<CClientsInterface> m_saving;
};
