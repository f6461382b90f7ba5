#pragma once
// What the main window and the dialogs it opens need of the program, handed
// to them by the start-up in place of reaching the program's objects: the
// shared services (texts, message boxes, the profile), the application's
// state (the operator, the open site, the status icon), the guide and the
// program's clock.

#include <ctime>
#include <functional>
#include <memory>

#include "model/app_services.h"
#include "shell/options_pages.h"
#include "shell/site_report.h"
#include "sites/sites_services.h"

class AppContext;
class QWidget;
class CPanel;
class CTarvApp;
class ServerModeWindow;
namespace platform {
class Presenter;
}

struct WindowServices {
    AppServices services;
    CTarvApp& app;
    std::function<void()> showHelp;    // the guide's contents (F1, Help)
    std::function<std::time_t()> now;  // the program's clock, as reports date themselves
    std::function<bool()> is24HourClock;  // how the operator's dates are written
    // The panel session and the message boxes the factory tools' windows use.
    CPanel* panel = nullptr;
    platform::Presenter* presenter = nullptr;
    // What the sites' dialogs and the New Site dialog use, as it is when
    // each opens (the database connection changes with the options).
    std::function<SitesServices()> sites;
    std::function<NewSiteServices()> newSite;
    // What the options sheet and its pages are made with.
    std::function<OptionsServices()> options;
    // Runs the automatic download of the SQL server's tasks over a window.
    std::function<void(QWidget* parent)> automaticDownload;
    // Opens the server mode's window over a parent; the callback runs when
    // its EXIT has ended the mode.
    std::function<std::unique_ptr<ServerModeWindow>(QWidget* parent, std::function<void()> on_closed)> serverMode;
    // What the site report (print, preview) reads.
    std::function<SiteReportSources()> siteReport;
};

// The services of a context's objects (the start-up's and the tests' composition).
WindowServices WindowServicesOf(AppContext& context);
