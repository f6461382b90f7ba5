#pragma once
// The windows the main window's commands open, as the main window's
// controller asks for them: file choosers, the options sheet, the time
// dialog, printing, the About box. The Qt main window implements it; a test
// answers the questions itself. Message boxes go through the presenter, not
// through here.

#include <optional>
#include <string>
#include <string_view>

class CAccountDataForDlDlg;
class CBypassDlg;
class CKeypilotDlg;
class CZoneSelDlg;
class ActionOnNewDeviceDlg;
class CCatalogDlg;
class CScheduler;
class CSetSysTimeDlg;
class CUpdateLoginDataDlg;
class CZoneNameUpdateDLg;
class ZoneRecord;

struct SitesChoice {
    int result = 0;  // CClientsDlg::SitesResult; 0 when closed with Exit
    std::string path;
    bool newOffline = false;  // New, on the offline tab
};

class FrameWindows {
public:
    virtual ~FrameWindows() = default;

    // A site file to open, starting in a folder; nothing when cancelled.
    virtual std::optional<std::string> ChooseSiteToOpen(const std::string& folder) = 0;
    // The file to save the site as, offering a path; nothing when cancelled.
    virtual std::optional<std::string> ChooseSiteToSave(const std::string& suggested_path) = 0;
    // The New Site dialog (tab 0 online, 1 offline; tab_switch false keeps
    // it on that tab). It renews the site itself when the offline tab is
    // chosen; false when the operator cancelled.
    virtual bool RunNewSite(int first_tab, bool tab_switch) = 0;
    // The Sites dialog, listing at once or waiting for a search; what the
    // operator chose (CClientsDlg::SitesResult) and the chosen site's path.
    virtual SitesChoice RunSites(bool search) = 0;
    virtual void RunDatabaseConsistencyCheck() = 0;
    // The report dialog over the application's database.
    virtual void RunSqlEnterpriseManager() {}
    // The automatic download window over the batch tables, modal.
    virtual void RunAutomaticDownload() {}
    // The account-data dialog over its controller, modally, until it ends;
    // false when it could not be shown.
    virtual bool RunAccountData(CAccountDataForDlDlg& /*dialog*/) { return false; }
    // The server mode's window, modeless; it stays until its EXIT.
    virtual void RunServerMode() {}
    // Runs the options sheet modally, on the page of an id (a kPageId).
    virtual void RunOptions(const std::string& caption, std::string_view first_page) = 0;
    // The Change System Time and Date dialog over its controller; true when
    // the operator sent the texts (the controller holds them as edited).
    virtual bool RunTimeDialog(CSetSysTimeDlg& dialog) = 0;
    // The catalog and serial numbers read (or the panel's silence).
    virtual void ShowCatalog(const CCatalogDlg& catalog) = 0;
    // The device action dialog over its controller until it ends; false
    // when it could not be shown.
    virtual bool RunDeviceAction(ActionOnNewDeviceDlg& /*dialog*/) { return false; }
    // The weekly schedule dialog over its controller, until OK.
    virtual void RunScheduler(CScheduler& /*scheduler*/) {}
    // The Update Login Data dialog over its controller; true when it ended
    // with the codes updated.
    virtual bool RunUpdateLoginData(CUpdateLoginDataDlg& /*dialog*/) { return false; }
    virtual void RunMessageList() = 0;
    virtual void ShowAbout() = 0;
    // The site report to the printer (after the printer dialog), in the
    // preview window, and the printer dialog alone.
    virtual void Print() = 0;
    virtual void PrintPreview() = 0;
    virtual void PrintSetup() = 0;
    virtual void SetWaitCursor(bool on) = 0;
    // Toolbar button Login/Logout while a logout runs.
    virtual void EnableLoginButton(bool enabled) = 0;
    // The batch manager's window: start makes a new, empty batch, else it
    // only shows again; false when the program has no such window.
    virtual bool ShowBatchManager(bool /*start*/) { return false; }
    // The remote keypad and the bypass dialog, modally, over their
    // controllers (without a window, nothing is shown).
    virtual void RunKeypilot(CKeypilotDlg& /*keypad*/) {}
    virtual void RunBypass(CBypassDlg& /*bypass*/) {}
    // The zone selection dialog over its controller; true after OK.
    virtual bool RunZoneSelection(CZoneSelDlg& /*selection*/) { return false; }
    // The zone record dialog over its controller, modally.
    virtual void RunZoneRecord(ZoneRecord& /*record*/) {}
    // The custom zone names dialog over its controller, modally.
    virtual void RunZoneNameUpdate(CZoneNameUpdateDLg& /*dialog*/) {}
    // The memory map, and a new factory parameter window (the Debug menu).
    virtual void ShowMemoryMap() {}
    virtual void ShowFactoryParameters() {}
};
