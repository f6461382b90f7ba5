#pragma once
// The Sites dialog as a controller: it owns one sites store (the database
// while the application's connection is open, else the folder of site
// files), the list it fills, the selection, the sort, and the dialog's
// commands. It never opens a site: its caller reads the result and the
// chosen path. Built without a window, it is the access point to the store
// (the document's save, the server mode's path lookup, the batch manager).
// Its Qt view is CClientsDlgView.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/signal.h"
#include "sites/clients_interface.h"
#include "sites/site_list.h"
#include "sites/sites_services.h"

class CSQLConnection;
class CTarvModel;

// What the dialog asks of the windows around it (the view gives them; a
// test scripts them).
class ClientsDlgPrompts {
public:
    struct NewSiteChoice {
        int activeTab = 0;            // 0 online, 1 offline
        CTarvModel* model = nullptr;  // the offline tab's model
    };
    virtual ~ClientsDlgPrompts() = default;
    // Runs the New Site dialog; nothing when it was cancelled.
    virtual std::optional<NewSiteChoice> RunNewSite() = 0;
    // The input box for the name of a copy; nothing when cancelled.
    virtual std::optional<std::string> AskText(const std::string& prompt) = 0;
    // The folder browser; nothing when cancelled.
    virtual std::optional<std::string> BrowseFolder(const std::string& title, const std::string& initial) = 0;
};

class CClientsDlg {
public:
    // How the dialog closed (m_result).
    enum SitesResult { kExit = 0, kNew = 1, kCopy = 2, kOpen = 3 };
    // What the view does when the controller closes the dialog.
    enum CloseCode { kCloseOk = 1, kCloseCancel = 2 };

    // The store of the services' connection (MakeSitesStore).
    explicit CClientsDlg(SitesServices services);
    // A given store (tests, the automatic download's own).
    CClientsDlg(SitesServices services, std::unique_ptr<CClientsInterface> store);
    ~CClientsDlg();
    CClientsDlg(const CClientsDlg&) = delete;
    CClientsDlg& operator=(const CClientsDlg&) = delete;

    // Access to the store without a window.
    void SetCloseText(int kind);
    int SaveSite(const std::string& path);
    std::string GetFilePath(const std::string& account);
    void GetAccountsByModel(std::vector<std::string>& accounts, const std::vector<std::string>& models);
    const std::vector<std::string>& GetSelectedSites() const { return m_selectedSites; }
    int DeleteSite(const std::string& path);
    CClientsInterface& Store() { return *m_store; }

    // The window's life.
    void SetPrompts(ClientsDlgPrompts* prompts) { m_prompts = prompts; }
    void OnInitDialog();
    // The operator's actions.
    void OnOpen();
    void OnNew();
    void OnCopy();
    void OnDelete();
    void OnExit();
    void OnSearch();
    void OnBrowse();
    void OnSearchTextChanged(const std::string& text);
    void OnLookInSubfolders(bool checked);
    void SetFolderText(const std::string& folder) { m_folder = folder; }
    // The rows selected in the list (list positions); none is no selection.
    void SetSelection(std::vector<int> rows);
    void OnListDoubleClick();
    void OnEnter();
    void OnHelp();
    void SortByColumn(int column);
    // The view closes with OK: the selected file names are taken.
    void OnOk();

    // State the view shows.
    const SiteList& Rows() const { return m_rows; }
    const std::vector<std::string>& ColumnTitles() const { return m_columnTitles; }
    const std::vector<int>& Selection() const { return m_selection; }
    const std::string& GetFolderText() const { return m_folder; }
    const std::string& GetCloseText() const { return m_closeText; }
    bool IsLookInSubfolders() const { return m_lookInSubfolders; }
    bool ShowsLookInSubfolders() const { return !m_store->IsSqlStore(); }
    bool IsFolderEditable() const { return m_store->IsFolderStore() != 0; }
    bool CanOpen() const { return m_canOpen; }
    bool CanNew() const { return m_canNew; }
    bool CanCopy() const { return m_canCopy; }
    bool CanDelete() const { return m_canDelete; }
    bool IsSingleSelection() const { return m_editingMode; }
    static int SortColumn() { return s_sortColumn; }
    static bool SortAscending() { return s_sortAscending; }

    // Something the view shows changed (buttons, folder, selection).
    platform::Signal<> changed;
    // The rows were filled or put in another order.
    platform::Signal<> rowsChanged;
    // The controller ends the dialog (CloseCode).
    platform::Signal<int> closeRequested;

    // What the caller sets before the run and reads after it.
    bool m_noInitialFill = false;
    int m_result = kExit;
    // New chose the offline tab: the caller renews the site from the
    // model's template.
    bool m_newOffline = false;
    std::string m_chosenPath;
    bool m_editingMode = true;

private:
    void UpdateButtons();
    void Fill();
    void Close(int code);
    bool DeleteRow(int row);
    std::string PathOfRow(int row) const;
    int FilePathColumn() const;

    SitesServices m_services;
    std::unique_ptr<CClientsInterface> m_store;
    ClientsDlgPrompts* m_prompts = nullptr;
    SiteList m_rows;
    std::vector<int> m_selection;
    std::vector<std::string> m_columnTitles;
    std::vector<std::string> m_selectedSites;
    std::string m_closeText;
    std::string m_folder;
    bool m_lookInSubfolders = false;
    bool m_canOpen = false;
    bool m_canNew = false;
    bool m_canCopy = false;
    bool m_canDelete = false;
    bool m_contractMode = false;

    // Shared by every Sites dialog of the run; each set-up resets it.
    static int s_sortColumn;
    static bool s_sortAscending;
};

// The store the program uses now: the database's while the application's
// connection is open, else the folder of site files.
// The folder store keeps the rows it read in head_cache, when one is given.
std::unique_ptr<CClientsInterface> MakeSitesStore(const CSQLConnection* connection,
                                                  const std::filesystem::path& head_cache = {});
