/*
 * Drives the site list dialog: it fills rows from a store, tracks the selected row positions and
 * turns the operator's actions into a result code plus a chosen path or file names. OnInitDialog
 * prepares the titles, folder and list before the other handlers have rows to work on. Selection,
 * rights and editing mode together decide the buttons, so handlers that change the selection call
 * UpdateButtons before they notify. Listeners hear rowsChanged when the list itself changed,
 * changed for the rest of the state, and closeRequested when the dialog should end.
 */
#include "sites/clients_dlg.h"

#include <algorithm>

#include "model/current_operator.h"
#include "model/field_kind.h"
#include "model/service.h"
#include "model/site_panel.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "platform/files.h"
#include "platform/presenter.h"
#include "platform/text.h"
#include "registry/app_context.h"
#include "sites/clients_file_db.h"
#include "sites/clients_sql_db.h"
#include "sites/site_files.h"
#include "sites/site_sort_keys.h"
#include "sites/sites_messages.h"
#include "sites/sites_texts.h"
#include "sites/sql_connection.h"

// Both sort settings are shared by all dialog objects, but OnInitDialog puts them back to column
// 0, ascending.
int CClientsDlg::s_sortColumn = 0;
bool CClientsDlg::s_sortAscending = true;

std::unique_ptr<CClientsInterface> MakeSitesStore(const CSQLConnection* connection,
                                                  const std::filesystem::path& head_cache) {
    // A connection object alone is not enough, it must be connected; otherwise the folder's store
    // is used. The dialog asks once, when it is built, so a connection that opens later does not
    // change its store.
    if (connection && connection->IsConnected()) return std::make_unique<CClientsSqlDB>();
    return std::make_unique<CClientsFileDB>(head_cache);
}

// The services are copied here, not moved: the store is made from the same object within one
// argument list, where the order of evaluation is not fixed.
CClientsDlg::CClientsDlg(SitesServices services)
    : CClientsDlg(services, MakeSitesStore(services.connection, services.siteHeadCache)) {}

CClientsDlg::CClientsDlg(SitesServices services, std::unique_ptr<CClientsInterface> store)
    : m_services(std::move(services)),
      m_store(std::move(store)),
      m_closeText(SitesText(33029, "Exit")),
      m_lookInSubfolders(m_services.app.settings.GetSetting("Settings", "LookInSubFolders", "0") == "1"),
      m_contractMode(site_list::ContractNumberMode()) {}

CClientsDlg::~CClientsDlg() = default;

// Kind 0 is Exit and 1 is Cancel; any other kind keeps the present text, though listeners are
// notified all the same.
void CClientsDlg::SetCloseText(int kind) {
    if (kind == 0) m_closeText = SitesText(33029, "Exit");
    if (kind == 1) m_closeText = SitesText(2, "Cancel");
    changed.notify();
}

int CClientsDlg::SaveSite(const std::string& path) { return m_store->SaveSite(path); }

std::string CClientsDlg::GetFilePath(const std::string& account) { return m_store->GetFilePath(account, nullptr); }

void CClientsDlg::GetAccountsByModel(std::vector<std::string>& accounts, const std::vector<std::string>& models) {
    m_store->GetAccountsByModel(accounts, models);
}

int CClientsDlg::DeleteSite(const std::string& path) { return m_store->DeleteSite(path); }

int CClientsDlg::FilePathColumn() const { return site_list::FilePathColumn(m_contractMode); }

// A row outside the list, or one with too few texts to reach the path column, gives an empty path,
// so callers need no range check of their own.
std::string CClientsDlg::PathOfRow(int row) const {
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return {};
    const auto& texts = m_rows[static_cast<std::size_t>(row)].texts;
    const auto column = static_cast<std::size_t>(FilePathColumn());
    return column < texts.size() ? texts[column] : std::string();
}

void CClientsDlg::OnInitDialog() {
    m_result = kExit;
    const int shift = site_list::ContractShift(m_contractMode);
    // The first titles are the open site's account-table headings; without
    // one, their English names.
    const char* fallback[] = {"Account number", "Client", "Address", "City", "State", "Zip Code"};
    m_columnTitles.assign(static_cast<std::size_t>(site_list::ColumnCount(m_contractMode)), std::string());
    const CTarvDoc* document = m_services.document();
    const CTableDef* account = document ? document->GetTableById(TableId::Account) : nullptr;
    for (int i = 0; i < 6; ++i) {
        const CTblHeading* heading = account ? account->GetHeading(i) : nullptr;
        const std::string title = heading ? heading->name : std::string(fallback[i]);
        // Column 0 stays in place and the rest move by the shift. With a shift of 1, heading 1
        // lands in column 2, which leaves column 1 free for the contract number.
        m_columnTitles[static_cast<std::size_t>(i == 0 ? 0 : i + shift)] = title;
    }
    if (m_contractMode) m_columnTitles[1] = SitesText(43526, "Contract Number");
    m_columnTitles[static_cast<std::size_t>(6 + shift)] = SitesText(43176, "Primary Phone No.");
    m_columnTitles[static_cast<std::size_t>(7 + shift)] = SitesText(43177, "Secondary Phone No.");
    m_columnTitles[static_cast<std::size_t>(8 + shift)] = SitesText(33035, "Additional info");
    m_columnTitles[static_cast<std::size_t>(9 + shift)] = SitesText(33075, "Model         ");
    m_columnTitles[static_cast<std::size_t>(10 + shift)] = SitesText(33036, "File name          ");
    m_columnTitles[static_cast<std::size_t>(11 + shift)] = SitesText(33037, "Updated         ");

    m_folder = StoredSitesFolder();
    m_rows.clear();
    m_selection.clear();
    // Without the initial fill the list stays empty until a search or a newly chosen folder fills
    // it.
    if (!m_noInitialFill) m_store->FillSiteList(m_folder, m_rows);
    m_chosenPath.clear();
    s_sortColumn = 0;
    s_sortAscending = true;
    UpdateButtons();
    rowsChanged.notify();
    changed.notify();
}

// Derives the button states and the chosen path from the selection, so it has to run after the
// selection is set, not before.
void CClientsDlg::UpdateButtons() {
    const bool selected = !m_selection.empty();
    const bool may_create = m_services.hasRight(kRightSitesAndLogin);
    m_canOpen = selected;
    m_canNew = may_create;
    m_canDelete = selected && m_services.hasRight(kRightDeleteSite);
    // Copy stays off: a copy is made only through its command.
    m_canCopy = false;
    if (selected) m_chosenPath = PathOfRow(m_selection.front());
    // This comes last because it overrides the rights above: outside editing mode only Open can be
    // enabled.
    if (!m_editingMode) m_canCopy = m_canDelete = m_canNew = false;
}

void CClientsDlg::SetSelection(std::vector<int> rows) {
    // Positions outside the list are dropped first, so the cut to one row below keeps a row that
    // exists.
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](int row) { return row < 0 || row >= static_cast<int>(m_rows.size()); }),
               rows.end());
    // In editing mode only the first row given is kept, so {4, 7} becomes {4}. Outside it several
    // rows may stay selected, and OnOk collects a name for each.
    if (m_editingMode && rows.size() > 1) rows.resize(1);
    m_selection = std::move(rows);
    UpdateButtons();
    changed.notify();
}

void CClientsDlg::Close(int code) {
    // The names are gathered before the notification, so a listener that reads the selected sites
    // finds them ready.
    if (code == kCloseOk) OnOk();
    closeRequested.notify(code);
}

void CClientsDlg::OnOk() {
    m_selectedSites.clear();
    for (int row : m_selection) m_selectedSites.push_back(CService::GetFileNameFromPath(PathOfRow(row)));
    // Whatever still holds a slash is cut to the part after the last one: "north/a.tvx" becomes
    // "a.tvx".
    for (auto& name : m_selectedSites)
        if (std::size_t slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
}

void CClientsDlg::OnOpen() {
    // The result is set before closing, since listeners may ask for it as soon as closeRequested
    // reaches them.
    m_result = kOpen;
    Close(kCloseOk);
}

void CClientsDlg::OnExit() {
    m_result = kExit;
    closeRequested.notify(kCloseCancel);
}

void CClientsDlg::OnListDoubleClick() {
    if (m_selection.empty()) return;
    m_result = kOpen;
    UpdateButtons();
    Close(kCloseOk);
}

// Enter has two meanings: with a row selected it opens that site, with none it runs the search.
// OnSearchTextChanged clears the selection, so typing a text and pressing Enter searches.
void CClientsDlg::OnEnter() {
    if (m_selection.empty()) {
        OnSearch();
        return;
    }
    m_result = kOpen;
    Close(kCloseOk);
}

void CClientsDlg::OnHelp() { m_services.app.messages.ShowHelpContents(); }

void CClientsDlg::OnSearchTextChanged(const std::string& text) {
    // The text is only stored in the store here; the list keeps its rows until the next fill.
    m_store->m_searchText = platform::trim(text);
    m_selection.clear();
    UpdateButtons();
    changed.notify();
}

void CClientsDlg::OnLookInSubfolders(bool checked) {
    m_lookInSubfolders = checked;
    // Stored as "1" or "0" because the constructor takes exactly "1" as on. The list is not filled
    // again here.
    m_services.app.settings.WriteSetting("Settings", "LookInSubFolders", checked ? "1" : "0");
    changed.notify();
}

void CClientsDlg::Fill() {
    // The selection holds row positions, which mean nothing once the rows are replaced.
    m_selection.clear();
    m_store->FillSiteList(m_folder, m_rows);
    UpdateButtons();
    rowsChanged.notify();
    changed.notify();
}

void CClientsDlg::OnSearch() { Fill(); }

void CClientsDlg::OnBrowse() {
    if (!m_prompts) return;
    std::string initial = m_folder;
    while (initial.size() > 1 && initial.back() == '/') initial.pop_back();
    auto chosen = m_prompts->BrowseFolder(SitesText(43504, "Look for Folder containing Sites data files"), initial);
    // A cancelled or blank choice leaves the folder, the stored setting and the list as they were.
    if (!chosen) return;
    std::string folder = platform::trimRight(*chosen);
    if (folder.empty()) return;
    // The closing slash is put back because the prompt was given the folder without one:
    // "/srv/sites" is stored as "/srv/sites/".
    if (folder.back() != '/') folder += '/';
    m_folder = folder;
    m_services.app.settings.WriteSetting("Settings", "Sites Location", folder);
    Fill();
}

void CClientsDlg::OnNew() {
    CTarvDoc* document = m_services.document();
    // The open document has its say first: if SaveModified refuses, no new site is begun and the
    // dialog stays open.
    if (document && !document->SaveModified()) return;
    if (document) document->SetModifiedFlag(false);
    if (!m_prompts) return;
    auto choice = m_prompts->RunNewSite();
    if (!choice) return;
    // The new site counts as offline only when tab 1 was active and a model was picked; only then
    // does the open document, if there is one, take that model.
    m_newOffline = choice->activeTab == 1 && choice->model;
    if (m_newOffline && document) document->SetModel(choice->model);
    m_result = kNew;
    Close(kCloseOk);
}

void CClientsDlg::OnCopy() {
    if (!m_prompts || m_chosenPath.empty()) return;
    auto typed = m_prompts->AskText(SitesText(33072, "\nEnter file name for a new site:"));
    if (!typed) return;
    // The copy's file name is in lower case whatever was typed, which also lets the "untitled"
    // test and the ".tvx" test ignore case.
    std::string name = platform::asciiLower(*typed);
    // The word is refused anywhere in the name, so "my untitled site" is turned down as well.
    if (name.find("untitled") != std::string::npos) {
        ShowSitesMessage(32847,
                         SitesText(32847,
                                   "Error:\n\nThe name 'Untitled.tvx' is an illegal file name.\nEnter another "
                                   "name and retry."),
                         platform::mb::Ok | platform::mb::IconError);
        return;
    }
    // The name stays a name inside the sites folder.
    if (!platform::isPlainFileName(name) || name.find('\\') != std::string::npos) {
        ShowSitesMessage(sites_text::kIllegalSiteName, OwnText(sites_text::kIllegalSiteName),
                         platform::mb::Ok | platform::mb::IconError);
        return;
    }
    // "North" has become "north" by now and gets "north.tvx"; a name typed with the extension is
    // not given a second one.
    if (!(name.size() > 3 && name.ends_with(".tvx"))) name += ".tvx";
    std::string folder = m_folder;
    if (folder.empty() || folder.back() != '/') folder += '/';
    const std::string target = folder + name;
    std::string error;
    if (CopySiteFileExclusive(m_chosenPath, target, nullptr, &error)) {
        // The copy becomes the chosen path, so the caller that sees kCopy gets the new file and
        // not its source.
        m_chosenPath = target;
        m_result = kCopy;
        Close(kCloseOk);
        return;
    }
    ShowSitesMessage(33102, SitesText(33102, "Error:\n\nThis file already exists. Enter another name and try again"),
                     platform::mb::Ok | platform::mb::IconError);
}

void CClientsDlg::OnDelete() {
    // Rows go from the last, so the positions of the others hold.
    std::vector<int> rows = m_selection;
    std::sort(rows.rbegin(), rows.rend());
    bool removed = false;
    for (int row : rows) {
        // The first row that is refused or fails ends the run; rows deleted before it stay
        // deleted.
        if (!DeleteRow(row)) break;
        removed = true;
    }
    // If nothing was removed the positions still hold, so the selection is kept.
    if (removed) {
        m_selection.clear();
        UpdateButtons();
        rowsChanged.notify();
        changed.notify();
    }
}

bool CClientsDlg::DeleteRow(int row) {
    // The first cell is copied now because the site panel needs the name after the row has been
    // erased.
    const std::string name = m_rows[static_cast<std::size_t>(row)].texts.empty()
                                 ? std::string()
                                 : m_rows[static_cast<std::size_t>(row)].texts.front();
    const std::string path = PathOfRow(row);
    const CTarvDoc* document = m_services.document();
    // Names that differ in case are different files.
    if (document && !path.empty() && path == document->GetPathName()) {
        ShowSitesMessage(32812,
                         SitesText(32812, "Error:\n\nCannot delete an opened file.\nClose the file and try again."),
                         platform::mb::Ok | platform::mb::IconError);
        return false;
    }
    if (!CTarvDoc::CheckLockFile(path)) return false;
    if (ShowSitesMessage(
            33055, SitesText(33055, "Warning:\nFile contents will be permanently deleted.\nDo you wish to continue?"),
            platform::mb::OkCancel | platform::mb::IconWarning) != platform::mb::IdOk)
        return false;
    if (path.empty()) return false;

    // The file steps aside first: a file that cannot go keeps its records,
    // and records that cannot go get their file back.
    SiteFileRemoval removal(path);
    std::string error;
    if (!removal.SetAside(&error)) {
        ShowSitesMessage(sites_text::kSiteFileNotDeleted, OwnText(sites_text::kSiteFileNotDeleted, {path, error}),
                         platform::mb::Ok | platform::mb::IconError);
        return false;
    }
    // The records go only while the file is set aside. If the store refuses, the file is put back,
    // and if that fails too the operator is told the name it was kept under.
    if (!m_store->DeleteSite(path)) {
        std::string kept_as;
        if (!removal.Restore(&kept_as))
            ShowSitesMessage(sites_text::kSiteFileKeptAside, OwnText(sites_text::kSiteFileKeptAside, {path, kept_as}),
                             platform::mb::Ok | platform::mb::IconError);
        ShowSitesMessage(sites_text::kSiteRowsNotDeleted, OwnText(sites_text::kSiteRowsNotDeleted, {path}),
                         platform::mb::Ok | platform::mb::IconError);
        return false;
    }
    // The records are already gone here, so a file that cannot be removed is only reported: the
    // lock file, the row and the panel's name still go, and the row counts as deleted.
    if (!removal.Finish(&error))
        ShowSitesMessage(sites_text::kSiteFileNotDeleted, OwnText(sites_text::kSiteFileNotDeleted, {path, error}),
                         platform::mb::Ok | platform::mb::IconError);
    CTarvDoc::DeleteLockFile(path);
    m_rows.erase(m_rows.begin() + row);
    m_services.sitePanel.RemoveKnownSiteName(name);
    return true;
}

void CClientsDlg::SortByColumn(int column) {
    if (column < 0 || column >= site_list::ColumnCount(m_contractMode)) return;
    // The same column again turns the order round, another column starts ascending. Right after
    // OnInitDialog column 0 is the current one, so a first click on it sorts descending.
    if (column == s_sortColumn)
        s_sortAscending = !s_sortAscending;
    else
        s_sortAscending = true;
    s_sortColumn = column;
    // Each row gives one text, empty when it lacks the column, so that keys and rows share the
    // same index.
    std::vector<std::string> texts;
    texts.reserve(m_rows.size());
    for (const auto& row : m_rows)
        texts.push_back(static_cast<std::size_t>(column) < row.texts.size()
                            ? row.texts[static_cast<std::size_t>(column)]
                            : std::string());
    std::vector<std::int64_t> keys = ComputeSortKeys(texts);
    // Positions are sorted instead of rows, so the keys stay aligned. Keys {30, 10, 20} give the
    // order {1, 2, 0} ascending and {0, 2, 1} descending.
    std::vector<std::size_t> order(m_rows.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Equal keys compare equal: such rows keep their places.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return s_sortAscending ? keys[a] < keys[b] : keys[a] > keys[b];
    });
    // The selection follows its rows.
    std::vector<std::string> selected_paths;
    // The paths must be read before the rows are moved out below, since PathOfRow looks them up in
    // m_rows.
    for (int row : m_selection) selected_paths.push_back(PathOfRow(row));
    SiteList sorted;
    sorted.reserve(m_rows.size());
    for (std::size_t index : order) sorted.push_back(std::move(m_rows[index]));
    m_rows = std::move(sorted);
    // The selection is rebuilt by path in the new list order. Its front may then be another row
    // than before, and UpdateButtons takes the chosen path from that front.
    m_selection.clear();
    for (std::size_t i = 0; i < order.size(); ++i)
        for (const auto& path : selected_paths)
            if (PathOfRow(static_cast<int>(i)) == path) m_selection.push_back(static_cast<int>(i));
    UpdateButtons();
    rowsChanged.notify();
    changed.notify();
}
