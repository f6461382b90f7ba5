/*
 * Sets up the application's database connection and routes the site document's save to the store
 * that applies at that moment. A save has two steps that must reach the same store: SaveSite picks
 * one and keeps it, and SiteFileWritten tells it how the file write ended and then lets it go.
 */
#include "sites/app_database.h"

#include <cstdlib>

#include "model/service.h"
#include "model/tarv_app.h"
#include "platform/text.h"
#include "platform/user_folders.h"
#include "registry/app_context.h"
#include "sites/clients_dlg.h"
#include "sites/clients_interface.h"
#include "sites/sql_connection.h"

CSQLConnection& OpenApplicationDatabase(AppContext& context) {
    CTarvApp& app = context.app();
    // A repeated call gets the connection already made and installs no second hook.
    if (app.m_pSQLConnection) return *app.m_pSQLConnection;
    app.m_bUseContractNumber =
        static_cast<int>(platform::parseLeadingInt(context.service().GetSetting("Advance", "0101010101", "0")));
    CSQLConnection& connection = context.Adopt(std::make_unique<CSQLConnection>());
    SitesStoreHook& hook = context.Adopt(std::make_unique<SitesStoreHook>());
    app.m_pSQLConnection = &connection;
    app.m_siteHooks.sitesStore = &hook;
    // The application holds bare pointers to objects the context owns, so they are cleared at
    // teardown.
    context.AtTeardown([&app] {
        app.m_siteHooks.sitesStore = nullptr;
        app.m_pSQLConnection = nullptr;
    });
    return connection;
}

std::filesystem::path DefaultSitesDatabaseFile() {
    if (AppContext::currentOrNull()) return theApp().GetDataFolder() / "sites.db";
    return platform::userDataRoot() / CTarvApp::kCompanyKey / "tarv" / "sites.db";
}

SitesStoreHook::SitesStoreHook() = default;
SitesStoreHook::~SitesStoreHook() = default;

bool SitesStoreHook::SaveSite(const std::string& site_path) {
    m_saving = MakeSitesStore(theApp().m_pSQLConnection);
    if (m_saving->SaveSite(site_path)) return true;
    // With no store kept, a later SiteFileWritten has nothing to pass on and returns true.
    m_saving.reset();
    return false;
}

bool SitesStoreHook::SiteFileWritten(const std::string& site_path, bool written) {
    if (!m_saving) return true;
    const bool kept = m_saving->SiteFileWritten(site_path, written);
    m_saving.reset();
    return kept;
}

bool SitesStoreHook::IsDatabaseConnected() const {
    const CSQLConnection* connection = theApp().m_pSQLConnection;
    return connection && connection->IsConnected();
}
