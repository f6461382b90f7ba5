#pragma once
// The server settings sheet: the General page and a table page for each
// kind of call (On First Time, Periodic), in that order. A page reads the
// profile when first shown; Apply (and OK) checks every shown page, then
// writes them in order, and a page that refuses becomes the shown one with
// nothing written. A page never shown writes nothing, nor does Cancel.
// Its Qt view is ui/server_settings_view.*; ui/run_server_settings.h opens
// it for the Advanced options page.

#include <functional>
#include <string>
#include <vector>

#include "model/app_services.h"
#include "platform/signal.h"
#include "unattended/server_option_general.h"
#include "unattended/server_ul_dl_options.h"

class CTarvDoc;

// What the sheet is opened with besides the services.
struct ServerSettingsSite {
    // The open site's tables in list order; none without a site.
    std::vector<ServerTable> tables;
    std::string defaultFolder;
    bool oldGenerationOffered = false;
    bool serverRunning = false;
    // Null: the folder is tried on disk.
    std::function<bool(const std::string& folder)> folderWritable;
    bool is24HourClock = true;
};

// The tables of a site the sheet offers, with their names in the run's
// language (tables shown in the tree, in its order); none without a site.
std::vector<ServerTable> ServerTablesOf(const CTarvDoc* document, const Texts& texts);

class CServerSettings {
public:
    static constexpr int kCaptionText = 43400;
    static constexpr int kGeneralPage = 0;
    static constexpr int kFirstCallPage = 1;
    static constexpr int kPeriodicPage = 2;
    static constexpr int kPageCount = 3;

    CServerSettings(AppServices& services, ServerSettingsSite site);

    std::string Caption() const;
    std::string PageTitle(int page) const;

    CServerOptionGeneral& General() { return m_general; }
    // Kind 0 (On First Time) or 1 (Periodic).
    CServerUlDlOptions& TablePage(int kind) { return kind == 0 ? m_firstCall : m_periodic; }

    int GetActivePage() const { return m_active; }
    // Shows a page; it reads the profile the first time.
    void SetActivePage(int page);

    bool IsModified() const;
    // Apply and OK: true when every shown page was written.
    bool Apply();

    // The shown page, or a page's state changed.
    platform::Signal<> changed;

private:
    bool IsPageOpen(int page) const;

    AppServices& m_services;
    CServerOptionGeneral m_general;
    CServerUlDlOptions m_firstCall;
    CServerUlDlOptions m_periodic;
    int m_active = -1;
    std::vector<platform::Connection> m_pageConnections;
};
