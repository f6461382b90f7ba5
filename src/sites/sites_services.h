#pragma once
// What the sites' controllers (the Sites dialog, the consistency check) use
// of the program around them. Whoever makes one hands these in; the running
// program's come from its context (SitesServicesOf).

#include <filesystem>
#include <functional>
#include <string>

#include "model/app_services.h"
#include "sites/new_site_dlg.h"

class AppContext;
class CSQLConnection;
class CTarvDoc;
class SitePanel;

namespace platform {
class Loop;
}

struct SitesServices {
    AppServices app;
    // Lets the window work between the steps of a long run.
    platform::Loop& loop;
    // The panel session's view of the open site (its changed flag, the
    // site names it knows).
    SitePanel& sitePanel;
    // The open site; none while the program has no document.
    std::function<CTarvDoc*()> document;
    // The logged-in operator's rights.
    OperatorRightCheck hasRight;
    // The application's database connection; none without one.
    CSQLConnection* connection = nullptr;
    // The sites folder as the settings give it now.
    std::function<std::string()> sitesFolder;
    // This instance's name in the lock files of the sites it holds.
    std::function<std::string()> instanceTag;
    // Where the folder store keeps the rows it read for the next run; none: not kept.
    std::filesystem::path siteHeadCache = {};
};

SitesServices SitesServicesOf(AppContext& context);
NewSiteServices NewSiteServicesOf(AppContext& context);
