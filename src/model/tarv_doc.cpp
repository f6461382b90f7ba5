/*
 * Runs the life of the one open site: building its tables for a panel model, opening, saving and
 * closing it, and stepping through its tables. Opening or creating a site goes through
 * DeleteContents, which releases the old lock and has SetupModel rebuild the tables before new
 * contents are read. The tables and the panel session's memory image describe the same site, so
 * unsaved changes show either in m_modified or in the panel's changed flag, and both must be
 * cleared to settle them. The lock is found through m_pathName, so the old lock has to be released
 * before that path is given a new value.
 */
#include "model/tarv_doc.h"

#include "model/document_lookups.h"
#include "model/field_kind.h"
#include "model/multi_lang.h"
#include "model/service.h"
#include "model/site_hooks.h"
#include "model/site_panel.h"
#include "model/tarv_app.h"
#include "model/tarv_model.h"
#include "model/tarv_models.h"
#include "platform/files.h"
#include "platform/presenter.h"
#include "platform/text.h"
#include "registry/app_context.h"

namespace {

// Null without a running context, and also while no main window has installed its views, so
// callers test the result each time.
SiteViews* Views() {
    AppContext* context = AppContext::currentOrNull();
    return context ? context->app().m_siteHooks.views : nullptr;
}

// Keeps the values the operator typed (not from the image) across a model change.
void CopyColumnByTitle(const CTableDef& from, CTableDef& to, const std::string& title, bool into_column_one) {
    int source = -1;
    if (!FindColumnByName(&from, source, title)) return;
    int target = 1;
    if (!into_column_one && !FindColumnByName(&to, target, title)) return;
    for (int row = 0; row < from.GetRowCount() && row < to.GetRowCount(); ++row)
        to.SetValue(row, target, from.GetValue(row, source));
}

}  // namespace

// Value-initialised entries would be 0, which is a valid table index; -1 marks a slot without a
// table.
CTarvDoc::CTarvDoc() { m_tableOrder.fill(-1); }

// Tests every folder on the way to the file but not the file's own name: "/a/Template/b/c.tvx"
// counts, "/a/template.tvx" does not.
bool CTarvDoc::IsInTemplateFolder(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    for (const auto& part : folder)
        if (platform::equalsIgnoringCase(part.string(), "template")) return true;
    return false;
}

CTarvDoc::~CTarvDoc() {
    if (!m_pathName.empty()) DeleteLockFile(m_pathName);
}

CTarvDoc* GetOpenDocument() {
    AppContext* context = AppContext::currentOrNull();
    return context ? context->service().GetDocument() : nullptr;
}

const CTarvModel* GetOpenModel() {
    const CTarvDoc* document = GetOpenDocument();
    return document ? document->GetModel() : nullptr;
}

int GetOpenModelType() {
    const CTarvModel* model = GetOpenModel();
    return model ? model->type : -1;
}

// The pointer refers into m_tables, so it must not be held across SetupModel, which clears them.
CTableDef* CTarvDoc::GetTable(int index) {
    return index >= 0 && index < GetTableCount() ? &m_tables[static_cast<std::size_t>(index)] : nullptr;
}
const CTableDef* CTarvDoc::GetTable(int index) const {
    return index >= 0 && index < GetTableCount() ? &m_tables[static_cast<std::size_t>(index)] : nullptr;
}

// An unknown id gives index -1, which GetTable turns into null.
CTableDef* CTarvDoc::GetTableById(int table_id) { return GetTable(GetTableIndexById(table_id)); }
const CTableDef* CTarvDoc::GetTableById(int table_id) const { return GetTable(GetTableIndexById(table_id)); }

int CTarvDoc::GetTableIndexById(int table_id) const {
    for (int i = 0; i < GetTableCount(); ++i)
        if (m_tables[static_cast<std::size_t>(i)].GetId() == table_id) return i;
    return -1;
}

CTableDef* CTarvDoc::GetTableByName(const std::string& name) {
    for (auto& table : m_tables)
        if (table.GetName() == name) return &table;
    return nullptr;
}

// Returns the table's position in the display order, or the table count when the order does not
// list it. In that case the table still becomes current, but m_orderPosition keeps its old value.
int CTarvDoc::SelectTable(int index) {
    m_currentTable = index;
    int position = 0;
    for (; position < GetTableCount() && position < kDisplayOrderSize; ++position) {
        if (m_tableOrder[static_cast<std::size_t>(position)] == index) {
            m_orderPosition = position;
            return position;
        }
    }
    return GetTableCount();
}

// With three tables the order becomes 0, 1, 2 and then -1 in the remaining slots. SetupModel calls
// this just after clearing the tables, which leaves every slot at -1.
void CTarvDoc::ResetDisplayOrder() {
    for (int i = 0; i < kDisplayOrderSize; ++i)
        m_tableOrder[static_cast<std::size_t>(i)] = i < GetTableCount() ? i : -1;
    m_orderPosition = 0;
}

void CTarvDoc::RefreshViews() {
    if (SiteViews* views = Views()) views->UpdateAllViews(1);
}

bool CTarvDoc::IsDualSectorModel() const {
    return m_model &&
           (m_model->name == "Tarvos Dual-Sector Harbour" || m_model->name == "Tarvos Dual-Sector Harbour M");
}

// Moves through the display order, not the table indexes, and passes over tables that are not
// navigable. With tables 4, 5 and 6 in order and 5 not navigable, a step of +1 from 4 shows 6.
void CTarvDoc::StepTable(int step) {
    // A cell still being edited belongs to the current table, so it is committed before that table
    // changes.
    if (SiteViews* views = Views()) views->CommitTableEdit();
    for (;;) {
        const int next = m_orderPosition + step;
        if (next < 0 || next >= GetTableCount() || next >= kDisplayOrderSize) return;
        m_orderPosition = next;
        const int index = m_tableOrder[static_cast<std::size_t>(next)];
        if (index < 0 || index >= GetTableCount()) return;
        m_currentTable = index;
        if (m_tables[static_cast<std::size_t>(index)].IsNavigable()) {
            if (SiteViews* views = Views()) views->UpdateAllViews(0);
            return;
        }
    }
}

// Rebuilds the tables for m_model in one of three ways. With start_fresh, the image is rebuilt as
// a new site. Without it, existing tables mean a model change, and what the operator typed is
// carried over; with no earlier tables, the values are simply read from the panel image.
void CTarvDoc::SetupModel(bool start_fresh) {
    SitePanel& panel = theSitePanel();
    const bool had_tables = !m_tables.empty();
    std::vector<CTableDef> kept;
    // These copies must be taken before m_tables is cleared below, since they are the only source
    // for the values restored at the end.
    if (had_tables && !start_fresh) {
        for (int id : {TableId::Account, TableId::UserCodes, TableId::Keyfobs, TableId::KeypadCompanion,
                       TableId::KeyfobCompanion}) {
            if (const CTableDef* table = GetTableById(id)) {
                kept.emplace_back();
                kept.back().CopyFrom(*table);
            }
        }
    }
    // A model change keeps the custom zone names, because ApplyZoneNamesToTables needs them for
    // the new tables.
    if (had_tables && start_fresh) m_zoneNames.RemoveAll();
    // The kept image was built for the tables about to be dropped, so it must not be reused for
    // the next ones.
    ForgetNewSiteImage();
    m_tables.clear();
    m_currentTable = 0;
    ResetDisplayOrder();

    CTarvModels& models = theApp().m_models;
    if (!m_model && models.GetCount() > 0) {
        const std::string last = theService().GetSetting("Settings", "LastWorkingModel", "-1");
        const std::size_t comma = last.find(',');
        CTarvModel* chosen = nullptr;
        // The setting holds type and subtype: "3,1" has its comma at position 1 and gives type 3
        // and subtype 1. The default "-1", a text without a comma or one that starts with it
        // leaves the choice to the fallbacks.
        if (last != "-1" && comma != std::string::npos && comma > 0) {
            const long type = platform::parseLeadingInt(last.substr(0, comma));
            const long subtype = platform::parseLeadingInt(last.substr(comma + 1));
            chosen = models.FindModel(CTarvModel::MakeKey(0, static_cast<int>(type), static_cast<int>(subtype)));
        }
        // A remembered model may be absent from the catalogue; key 21 is tried next, then the
        // catalogue's first model.
        if (!chosen) chosen = models.FindModel(21);
        if (!chosen) chosen = models.GetNext(nullptr);
        if (chosen) {
            m_model = chosen;
            // This leads back into SetupModel with start_fresh set. m_model is set by then, so the
            // second pass skips this block and the recursion ends; the outer call returns because
            // the inner one has done the work.
            NewFromTemplate();
            return;
        }
    }

    if (m_model) {
        if (LoadTables(m_model->definitionFileName) && m_firstNavigable >= 0) SelectTable(m_firstNavigable);
        if (SiteViews* views = Views()) {
            views->FillTree();
            views->FillTableTabs();
        }
        // Stored in the form parsed above, so the next start without a model comes back to this
        // one.
        theService().WriteSetting("Settings", "LastWorkingModel",
                                  platform::format("%d,%d", m_model->type, m_model->subtype));
    }

    // When the new model yields no tables there is nothing to restore into, and the last branch
    // runs instead.
    if (!m_tables.empty() && had_tables && !start_fresh) {
        for (const CTableDef& old : kept) {
            CTableDef* table = GetTableById(old.GetId());
            if (!table) continue;
            if (old.GetId() == TableId::Account) {
                // The account table has its values in row 0, and they are carried over by column
                // position, not by title.
                for (int c = 0; c < old.GetHeadingCount(); ++c) table->SetValue(0, c, old.GetValue(0, c));
            } else if (old.GetId() == TableId::UserCodes) {
                // Only the comments column is carried over from the user codes; it is matched by
                // its title in the current language.
                CopyColumnByTitle(old, *table, theMultiLang().GetText(35022, "Comments"), false);
            } else {
                CopyColumnByTitle(old, *table, theMultiLang().GetText(35181, "User Name"), true);
            }
        }
        panel.ApplyZoneNamesToTables();
        panel.LoadTablesFromImage();
    } else if (start_fresh) {
        panel.RebuildImage(-1);
        // Taken right after the rebuild, before anything else can write to the image.
        KeepNewSiteImage(panel.Image().Bytes());
    } else {
        panel.LoadTablesFromImage();
    }
    if (SiteViews* views = Views()) views->UpdateAllViews(1);
}

// Without a model the name is "defaults.tvx". An empty result means the name was refused; any
// other result may still name a file that does not exist, so the caller checks.
std::string CTarvDoc::TemplatePath() const {
    const std::string file_name = m_model ? m_model->templateFileName : std::string("defaults.tvx");
    // The name comes from a model file: it may only name a file of the
    // template folder.
    if (file_name.empty() || !platform::isPlainFileName(file_name)) return {};
    const std::filesystem::path home = theApp().m_strHomeDir;
    // The folder and the file are matched ignoring case, as the models name them.
    std::filesystem::path template_path = home / "template" / file_name;
    if (auto folder = platform::findEntryIgnoringCase(home, "template"))
        if (auto file = platform::findEntryIgnoringCase(*folder, file_name)) template_path = *file;
    return template_path.string();
}

// Opens the template like any site, or builds an empty one when there is none, and then makes the
// result an untitled, unchanged site.
bool CTarvDoc::NewFromTemplate() {
    const std::string template_path = TemplatePath();
    if (!template_path.empty() && CService::FileExists(template_path)) {
        OnOpenDocument(template_path);
    } else {
        // OnOpenDocument asks about unsaved changes itself; this branch bypasses it and has to ask
        // here.
        if (!SaveModified()) return false;
        // The site is replaced here as well: release its lock.
        if (!m_pathName.empty()) DeleteLockFile(m_pathName);
        SetupModel(true);
    }
    SetModifiedFlag(false);
    // Besides the title, this moves the path from the template to the default sites folder, so a
    // later save does not write over the template.
    SetTitle(kUntitled);
    // SaveModified looks at this flag as well as m_modified; with both cleared, leaving the new
    // site untouched raises no question.
    theSitePanel().ClearSiteChanged();
    theSitePanel().SetChangedNotDownloaded(false);
    return true;
}

// The untitled title also sets the path, so a sites folder "/d/sites/" gives
// "/d/sites/Untitled.tvx". Other titles leave the path alone, and the caller sets it.
void CTarvDoc::SetTitle(const std::string& title) {
    if (title == kUntitled && !m_inSetTitle) {
        m_inSetTitle = true;
        SetPathName(theApp().SitesFolder() + kUntitled + kSiteExtension);
        m_inSetTitle = false;
    }
    m_title = title;
}

bool CTarvDoc::HasSiteExtension(const std::string& path) {
    const std::string extension = std::filesystem::path(path).extension().string();
    return platform::equalsIgnoringCase(extension, kSiteExtension);
}

// True means the caller may replace the site: nothing had changed, the changes were saved, or the
// operator gave them up. After a "No" only the panel's flag is cleared here; m_modified is left
// for the caller to reset.
bool CTarvDoc::SaveModified() {
    SitePanel& panel = theSitePanel();
    if (!m_modified && !panel.IsSiteChanged()) return true;
    const std::string name = m_title.empty() ? std::string(kUntitled) : m_title;
    const std::string question = CService::FillPlaceholders(CService::MessageText(36100), {name});
    const int answer =
        theService().ShowMessage(question, static_cast<int>(platform::mb::YesNoCancel | platform::mb::IconWarning));
    if (answer == platform::mb::IdCancel) return false;
    if (answer == platform::mb::IdNo) {
        // The changes are given up: nothing asks about them again.
        panel.ClearSiteChanged();
        return true;
    }
    // An untitled site is saved under a name the operator chooses rather
    // than over the shared default "Untitled.tvx"; only without a window to
    // ask (no views) does it go to its default path.
    if (m_title == kUntitled)
        if (SiteViews* views = Views())
            if (const std::optional<bool> saved = views->SaveUnderChosenName()) return *saved;
    return OnSaveDocument(m_pathName);
}

// DeleteContents comes first because it releases the lock through m_pathName, which SetTitle then
// overwrites.
void CTarvDoc::BecomeUntitled() {
    DeleteContents();
    SetModifiedFlag(false);
    SetTitle(kUntitled);
}

bool CTarvDoc::OnNewDocument() {
    SitePanel& panel = theSitePanel();
    if (panel.IsSiteChanged() && !m_closing) {
        if (!SaveModified()) return false;
        panel.ClearSiteChanged();
        m_modified = false;
    }
    DeleteContents();
    SetModifiedFlag(false);
    SetTitle(kUntitled);
    panel.SetPanelState(-1);
    panel.SetUploaded(false);
    theApp().ShowPanelState(-1);
    return true;
}

// The extension is appended, not replaced: "north.v2" becomes "north.v2.tvx". An exact match wins
// over one in another letter case, and if neither exists the appended name is returned so that the
// read error can name it.
std::string CTarvDoc::ResolveOpenPath(const std::string& path) const {
    if (HasSiteExtension(path)) return path;
    std::string with_extension = path + kSiteExtension;
    if (std::filesystem::exists(with_extension)) return with_extension;
    // The extension may be stored in another letter case.
    const std::filesystem::path wanted(with_extension);
    if (auto found = platform::findEntryIgnoringCase(wanted.parent_path().empty() ? "." : wanted.parent_path(),
                                                     wanted.filename().string()))
        return found->string();
    return with_extension;
}

bool CTarvDoc::OnOpenDocument(const std::string& requested_path) {
    m_lockRefreshCounter = 0;
    const std::string path = ResolveOpenPath(requested_path);
    const bool in_template = IsInTemplateFolder(path);
    // Checked before the save question, so the operator is not asked to settle changes for a site
    // that cannot be opened.
    if (!in_template && !CheckLockFile(path)) return false;
    SitePanel& panel = theSitePanel();
    if (panel.IsSiteChanged() && !m_closing) {
        if (!SaveModified()) return false;
        panel.ClearSiteChanged();
        m_modified = false;
    }
    std::string error;
    // The whole file is read, up to 64 MiB (67,108,864 bytes), before the open site is discarded.
    auto bytes = platform::readFile(path, 64u << 20, &error);
    if (!bytes) {
        // Nothing was touched: the open site stays as it was.
        theService().ShowMessageById(36106, {path, error});
        return false;
    }
    // Still works with the old m_pathName and so releases the previous site's lock; the new path
    // may be set only afterwards.
    DeleteContents();
    SetModifiedFlag(false);
    if (!LoadSiteFile(*bytes, path)) {
        // Refused: never keep the file's name, so nothing is saved over it.
        BecomeUntitled();
        return false;
    }
    SetPathName(path);
    m_title = std::filesystem::path(path).filename().string();
    SetModifiedFlag(false);
    if (!in_template) WriteLockFile(path);
    // The panel state and the uploaded mark belonged to the previous site's session and do not
    // carry over.
    panel.SetPanelState(-1);
    panel.SetUploaded(false);
    theApp().ShowPanelState(-1);
    return true;
}

// Applies only to an untitled site without a connected sites database: it is refused when its
// name, the first cell of the account table, is already found among the sites.
bool CTarvDoc::CanSaveUntitled() const {
    const SitesStore* store = theApp().m_siteHooks.sitesStore;
    if (m_title != kUntitled || (store && store->IsDatabaseConnected())) return true;
    const CTableDef* account = GetTableById(TableId::Account);
    const std::string site_name = account ? account->GetValue(0, 0) : std::string();
    if (FindSiteName(site_name) < 0) return true;
    theService().ShowMessage(CService::FillPlaceholders(CService::MessageText(43401), {site_name}),
                             static_cast<int>(platform::mb::Ok | platform::mb::IconWarning));
    return false;
}

bool CTarvDoc::OnSaveDocument(const std::string& path) {
    // Puts a cell still being edited into its table, so that the stored bytes include it.
    if (SiteViews* views = Views()) views->CommitTableEdit();
    if (!CanSaveUntitled()) return false;
    if (theService().GetSetting("Settings", "FileNameIncludeAccountNumber", "0") == "1") {
        const std::string account = theService().GetAccountNumber();
        // An empty account number is found in every path, so it never blocks the save.
        if (path.find(account) == std::string::npos) {
            theService().ShowMessage(CService::MessageText(43502),
                                     static_cast<int>(platform::mb::Ok | platform::mb::IconWarning));
            return false;
        }
    }
    SitesStore* store = theApp().m_siteHooks.sitesStore;
    // The store goes first, and its refusal stops the save before the file is touched.
    if (store && !store->SaveSite(path)) return false;

    std::string error;
    const bool written = platform::writeFileAtomic(path, StoreSiteFile(), &error);
    // The store's record and the file agree: it is kept only with the file.
    const bool recorded = !store || store->SiteFileWritten(path, written);
    if (!written) {
        theService().ShowMessageById(36104, {path, error});
        return false;
    }
    // Saved under another name: this instance no longer holds the old site.
    if (!m_pathName.empty() && m_pathName != path) DeleteLockFile(m_pathName);
    WriteLockFile(path);
    SetPathName(path);
    m_title = std::filesystem::path(path).filename().string();
    // If only the store failed, the file and its new path stand but the site stays modified and
    // the save reports failure, so the operator is asked again before the site is replaced.
    SetModifiedFlag(!recorded);
    if (!recorded) return false;
    theSitePanel().ClearSiteChanged();
    return true;
}

// Leaves m_pathName as it was; callers that go on with another site set it themselves.
void CTarvDoc::DeleteContents() {
    if (!m_pathName.empty()) DeleteLockFile(m_pathName);
    if (!m_closing) SetupModel(true);
}

void CTarvDoc::OnCloseDocument() {
    // Must be set before DeleteContents, which otherwise rebuilds a fresh site. No question about
    // unsaved changes is asked on this way.
    m_closing = true;
    DeleteContents();
}

void CTarvDoc::OnCloseSite() {
    if (SiteViews* views = Views()) views->CommitTableEdit();
    if (!SaveModified()) return;
    // After a "No" the flag is still set, and NewFromTemplate could ask the same question a second
    // time.
    SetModifiedFlag(false);
    NewFromTemplate();
}
