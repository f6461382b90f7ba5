/*
 * Gathers from the running program's context what the sites' controllers work with. The connection
 * pointer and the cache path are taken once, at the call, while document, rights, sites folder and
 * instance tag are asked of the application at each use, so it must outlive the returned structs.
 */
#include "sites/sites_services.h"

#include "model/service.h"
#include "model/tarv_app.h"
#include "registry/app_context.h"

SitesServices SitesServicesOf(AppContext& context) {
    CTarvApp& app = context.app();
    return SitesServices{
        context.services(),
        context.loop(),
        context.sitePanel(),
        [&app] { return app.GetDocument(); },
        [&app](int right_id) { return app.OperatorHasRight(right_id); },
        app.m_pSQLConnection,
        [&app] { return app.SitesFolder(); },
        [&app] { return app.GetInstanceTag(); },
        app.GetProfileFolder().empty() ? std::filesystem::path() : app.GetProfileFolder() / "sitelist.cache",
    };
}

NewSiteServices NewSiteServicesOf(AppContext& context) {
    CTarvApp& app = context.app();
    return NewSiteServices{
        context.services(),
        context.loop(),
        context.panel(),
        context.comDlg(),
        context.service(),
        app,
        [&app](int right_id) { return app.OperatorHasRight(right_id); },
    };
}
