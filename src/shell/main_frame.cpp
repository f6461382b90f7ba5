// The main window as a whole: its views, the status bar, closing, its place
// on the screen and the dispatch of its commands.

#include "shell/main_frame.h"

#include <algorithm>
#include <iterator>
#include <map>

#include "editing/action_on_new_device_dlg.h"
#include "editing/main_table.h"
#include "editing/zone_sel_dlg.h"
#include "editing/zone_record.h"
#include "editing/scheduler.h"
#include "link/com_dlg.h"
#include "link/dbg_comm_monitor.h"
#include "model/app_services.h"
#include "model/multi_lang.h"
#include "model/service.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "panel/panel.h"
#include "platform/text.h"
#include "registry/app_context.h"
#include "shell/command_ids.h"
#include "shell/user.h"
#include "unattended/account_pass_engine.h"

namespace {

constexpr const char* kSettings = "Settings";

// Palette entries the profile overrides, and their names there.
constexpr std::pair<int, const char*> kStoredColours[] = {
    {1, "ColorDisabled"}, {0, "ColorZebra"}, {5, "ColorTreeBk"}, {6, "ClrGridNormalText"}};

// Cuts by string length so that both texts end equally long: "Login" and "Logout" would become
// "Login" and "Logou". Texts of equal length are left alone.
void CutToShorter(std::string& first, std::string& second) {
    if (first.size() > second.size())
        first.resize(second.size());
    else if (second.size() > first.size())
        second.resize(first.size());
}

}  // namespace

// An exact comparison, case included.
bool StringEquals(const std::string& text, const std::string& other) { return text == other; }

// The values are positional and must follow the member order of MainFrameServices. The one service
// object fills three roles in a row: palette, clock and panel text. The engine factory keeps a
// reference to the context, so the context must outlive the frame that holds the factory.
MainFrameServices MainFrameServicesOf(AppContext& context) {
    return MainFrameServices{MainTableServicesOf(context),
                             context.multiLang(),
                             context.services(),
                             context.service(),
                             context.service(),
                             context.service(),
                             context.comDlg(),
                             context.sessionKeypilot(),
                             context.progressDlg(),
                             [&context] { return MakeAccountPassEngine(context); }};
}

// The frame keeps references to the services, so they must outlive it. The body loads the stored
// colours, texts and recent files first, and then makes the frame reachable as the table's host
// and as the application's views and schedule editor.
CMainFrame::CMainFrame(platform::Loop& loop, MainFrameServices services)
    : m_loop(loop),
      m_palette(services.palette),
      m_clock(services.clock),
      m_panelText(services.panelText),
      m_fields(services.grid.fields),
      m_panel(services.grid.panel),
      m_app(services.grid.app),
      m_protocol(services.grid.protocol),
      m_multiLang(services.multiLang),
      m_services(services.services),
      m_presenter(services.grid.presenter),
      m_comDlg(services.comDlg),
      m_sessionKeypilot(services.sessionKeypilot),
      m_progressDlg(services.progressDlg),
      m_tree(services.grid.app, services.palette),
      m_table(std::make_unique<CMainTable>(loop, services.grid)),
      m_recentFiles(services.services.settings),
      m_makeAccountPassEngine(std::move(services.makeAccountPassEngine)) {
    // The palette's present colour is the fallback, so an entry missing from the profile leaves
    // that colour as it was.
    for (const auto& [index, entry] : kStoredColours)
        m_palette.SetPaletteColor(
            index, static_cast<COLORREF>(StoredNumber(entry, static_cast<long>(m_palette.GetPaletteColor(index)))));
    CMultiLang& texts = m_multiLang;
    m_menuLogin = texts.GetText(kMenuLoginText, "Login");
    m_menuLogout = texts.GetText(kMenuLogoutText, "Logout");
    m_buttonLogin = texts.GetText(kButtonLoginText, "Login");
    m_buttonLogout = texts.GetText(kButtonLogoutText, "Logout");
    const std::string language = texts.GetLanguage();
    if (!platform::equalsIgnoringCase(language, "English") && !platform::equalsIgnoringCase(language, "Dutch"))
        CutToShorter(m_buttonLogin, m_buttonLogout);
    m_recentFiles.Read();
    m_table->SetHost(this);
    // These are plain pointers into this object, without ownership; the destructor has to take
    // them back.
    m_app.m_siteHooks.views = this;
    m_app.m_siteHooks.scheduler = this;
}

CMainFrame::~CMainFrame() {
    // A hook is cleared only if it still points here, so one that has since been set to another
    // object is kept.
    if (m_app.m_siteHooks.views == this) m_app.m_siteHooks.views = nullptr;
    if (m_app.m_siteHooks.scheduler == this) m_app.m_siteHooks.scheduler = nullptr;
    m_table->SetHost(nullptr);
}

// Null when no site is open, and also when the open site has no model.
const CTarvModel* CMainFrame::SiteModel() const {
    const CTarvDoc* document = m_app.GetDocument();
    return document ? document->GetModel() : nullptr;
}

// Settings are texts, so the fallback is written out as a number and parsed back the same way: 800
// is passed as "800".
long CMainFrame::StoredNumber(const char* entry, long fallback) const {
    return platform::parseLeadingInt(
        m_services.settings.GetSetting(kSettings, entry, platform::format("%ld", fallback)));
}

void CMainFrame::OnInitialUpdate() {
    m_tree.OnInitialUpdate();
    m_table->OnInitialUpdate();
    // A table not shown yet is filled; a grid whose window waits to be
    // shown is filled as it is shown, in its final size.
    m_table->OnDraw();
    // Without a site or a current table the status text stays as it was.
    if (const CTarvDoc* document = m_app.GetDocument())
        if (const CTableDef* table = document->GetTable(document->GetCurrentTableIndex()))
            SetStatusText(table->GetName());
}

std::string CMainFrame::GetTitleText() const {
    CTarvApp& app = m_app;
    std::string title = m_multiLang.GetText(CTarvApp::kTitleTextId, app.GetAppTitle());
    if (const CTarvDoc* document = app.GetDocument(); document && !document->GetTitle().empty())
        title += " - " + document->GetTitle();
    return title;
}

// ---------------------------------------------------------------- views

bool CMainFrame::HasTableGrid() const { return m_table->HasWindow(); }

void CMainFrame::OnTableValueChanged(int table_id, std::uint32_t cell_word) {
    m_table->OnTableValueChanged(table_id, cell_word);
}

void CMainFrame::CommitTableEdit() { m_table->CommitPendingEdit(); }

void CMainFrame::FillTree() { m_tree.FillTree(); }

void CMainFrame::FillTableTabs() { m_table->FillTableTabs(); }

// Both views get the same hint, the tree first. The status text is set afterwards because the
// update may follow a change of the current table.
void CMainFrame::UpdateAllViews(int hint) {
    m_tree.OnUpdate(hint);
    m_table->OnUpdate(hint);
    // The status bar names the table shown.
    if (const CTarvDoc* document = m_app.GetDocument())
        if (const CTableDef* table = document->GetTable(document->GetCurrentTableIndex()))
            SetStatusText(table->GetName());
}

void CMainFrame::SetStatusText(const std::string& text) {
    // An unchanged text sends no signal, so callers may set it repeatedly without causing redraws.
    // The icon and the message pane follow the same rule.
    if (m_status.statusText == text) return;
    m_status.statusText = text;
    statusChanged.notify();
}

// Unlike the other panes, this one notifies on each call that finds a model, even if the text is
// the same. Without a model the pane keeps its last text.
void CMainFrame::ShowPanelState(int state) {
    const CTarvDoc* document = m_app.GetDocument();
    const CTarvModel* model = document ? document->GetModel() : nullptr;
    if (!model) return;
    // The older panels report no state.
    m_status.panelState = model->type == 0
                              ? std::string(10, ' ')
                              : m_multiLang.GetText(kStateText, "State: ") + CTarvApp::GetPanelStateName(state);
    statusChanged.notify();
}

void CMainFrame::SetStatusIcon(int icon) {
    if (m_status.icon == icon) return;
    m_status.icon = icon;
    statusChanged.notify();
}

void CMainFrame::SetMessagePaneText(const std::string& text) {
    if (m_status.message == text) return;
    m_status.message = text;
    statusChanged.notify();
}

void CMainFrame::RequestMainWindowClose() {
    // As a posted close: after the caller's tick has returned.
    m_loop.post([this] { closeRequested.notify(); });
}

// Makes no sound here: the pitch and length are ignored and the call is merely counted, for
// BeepCount.
void CMainFrame::Beep(int /*frequency_hz*/, int /*duration_ms*/) { ++m_beeps; }

// ---------------------------------------------------------------- the grid's host

std::optional<std::string> CMainFrame::SelectZone(CTableDef& zone_names, const std::string& current) {
    // No value means that no choice was made, either because there is no window to ask with or
    // because the selection was not accepted.
    if (!m_windows) return std::nullopt;
    CZoneSelDlg selection(m_panel, m_app, m_services.texts, m_services.messages);
    // The same field carries the current text in and the chosen one out.
    selection.selectionText = current;
    selection.zoneNameTable = &zone_names;
    if (!m_windows->RunZoneSelection(selection)) return std::nullopt;
    return selection.selectionText;
}

void CMainFrame::ShowZoneRecord(CTableDef& table, int record, const std::string& caption, bool editable) {
    if (!m_windows) return;
    ZoneRecord dialog(m_panel, m_app, m_fields, m_palette, m_services.settings, m_services.texts,
                      [this](int frequency_hz, int duration_ms) { Beep(frequency_hz, duration_ms); });
    // The dialog holds a pointer to the caller's table and itself lives on this stack frame, so
    // RunZoneRecord must not return before the window is done with it.
    dialog.recordTable = &table;
    dialog.recordIndex = record;
    dialog.titleText = caption;
    dialog.readOnly = !editable;
    // The device's light blinks from here until the controller ends,
    // however the window was closed.
    dialog.OnInitDialog();
    m_windows->RunZoneRecord(dialog);
}

std::unique_ptr<DeviceActionDialog> CMainFrame::CreateDeviceActionDialog() {
    // The callbacks capture this frame, so the dialog must not outlive it. They look up the window
    // when called, not when made; without one, running the dialog reports false.
    return std::make_unique<ActionOnNewDeviceDlg>(
        m_panel, m_services.texts, m_services.messages, m_presenter,
        [this](ActionOnNewDeviceDlg& dialog) { return m_windows && m_windows->RunDeviceAction(dialog); },
        [this](int frequency_hz, int duration_ms) { Beep(frequency_hz, duration_ms); });
}

void CMainFrame::EditSchedule(CTableDef* table, int row, const std::string& title, bool clock_12_hour) {
    const CTarvDoc* document = m_app.GetDocument();
    // Besides the table and the window, a site with a model is required, because the scheduler is
    // told whether the model is a dual-sector one.
    if (!table || !document || !document->GetModel() || !m_windows) return;
    CScheduler scheduler(m_panel, m_services.texts, *table, row, title, clock_12_hour,
                         document->IsDualSectorModel());
    scheduler.InitDialog();
    m_windows->RunScheduler(scheduler);
}

// ---------------------------------------------------------------- closing

bool CMainFrame::OnClose() {
    // Logging out or asking about changes can let a second close request in while the first is
    // still being handled; that one is refused here.
    if (m_closing) return false;
    m_closing = true;
    // Resets the flag on every way out, early returns and exceptions included. Were it left set,
    // no later close request could succeed.
    struct Release {
        bool& flag;
        ~Release() { flag = false; }
    } release{m_closing};
    CTarvApp& app = m_app;
    // A running command refuses the close outright. Nothing is remembered, so the request has to
    // be made again.
    if (app.commandBusyMask != 0) return false;
    CPanel& panel = m_panel;
    if (panel.IsInWait()) {
        // The wait ends with the session; the session's tick asks again.
        panel.RequestCloseWhenIdle();
        panel.Logout(true);
        return false;
    }
    // The commit comes before SaveModified, so that a value still being typed is part of what the
    // operator is asked about.
    CommitTableEdit();
    panel.Logout(true);
    CTarvDoc* document = app.GetDocument();
    if (!document) return true;
    // If this returns false the window stays open, but the panel session has already been logged
    // out.
    if (!document->SaveModified()) return false;
    // The question of unsaved changes is settled here, so both change marks are cleared before the
    // document is marked as closing.
    document->SetModifiedFlag(false);
    panel.ClearSiteChanged();
    document->m_closing = true;
    return true;
}

CMainFrame::Geometry CMainFrame::ReadGeometry(const Geometry& defaults, int screen_width, int screen_height) const {
    Geometry g;
    g.width = static_cast<int>(StoredNumber("Width", defaults.width));
    g.height = static_cast<int>(StoredNumber("Height", defaults.height));
    g.left = static_cast<int>(StoredNumber("Left", defaults.left));
    g.top = static_cast<int>(StoredNumber("Top", defaults.top));
    // The edges are corrected before the sizes, because a replaced size is measured from the
    // corrected edge. On a screen 1920 wide, a stored left of 100 and width of 2500 give a width
    // of 1820; with a left of -5, which becomes 0, the width would be 1920.
    if (g.left < 0 || g.left > screen_width) g.left = 0;
    if (g.top < 0 || g.top > screen_height) g.top = 0;
    if (g.width <= 0 || g.width > screen_width) g.width = screen_width - g.left;
    if (g.height <= 0 || g.height > screen_height) g.height = screen_height - g.top;
    return g;
}

void CMainFrame::StoreSize(int width, int height) {
    // Sizes are stored unchecked; ReadGeometry corrects them against the screen in use at the next
    // reading.
    m_services.settings.WriteSetting(kSettings, "Width", platform::format("%d", width));
    m_services.settings.WriteSetting(kSettings, "Height", platform::format("%d", height));
}

void CMainFrame::StoreMove(int left, int top, int screen_width, int screen_height) {
    // The same limits as in ReadGeometry: a window dragged to left -8 is stored with left 0.
    if (left < 0 || left > screen_width) left = 0;
    if (top < 0 || top > screen_height) top = 0;
    m_services.settings.WriteSetting(kSettings, "Left", platform::format("%d", left));
    m_services.settings.WriteSetting(kSettings, "Top", platform::format("%d", top));
}

// ---------------------------------------------------------------- commands

CommandContext CMainFrame::ReadState() const {
    // The shared state comes from the application, settings, panel and link; the lines below add
    // what only the frame knows.
    CommandContext state = ReadCommandContext(m_app, m_services.settings, m_panel, m_comDlg);
    state.pendingDownloadData = m_bPendingDownloadData;
    state.hasRecentFiles = !m_recentFiles.Entries().empty();
    const CMainTable::EditBoxState& edit_box = m_table->GetEditBoxState();
    // The edit flags count only while the edit box is visible, so flags left from a hidden box
    // cannot enable an edit command.
    state.editHasSelection = edit_box.visible && edit_box.hasSelection;
    state.editCanUndo = edit_box.visible && edit_box.canUndo;
    state.clipboardHasText = edit_box.visible && edit_box.clipboardHasText;
    return state;
}

bool CMainFrame::IsCommandAllowed(int command_id) const {
    // The state is gathered anew for each question and nothing is cached, so the answer fits the
    // moment of the call.
    return GetCommandState(command_id).enabled;
}

void CMainFrame::OnCommand(int id) {
    // Checked again here because the session or the operator's rights may have changed since the
    // menu was drawn.
    if (!IsCommandAllowed(id)) return;
    // Recent files are a range of ids, so they are handled ahead of the switch. The first id gives
    // index 0.
    if (id >= cmd::kRecentFirst && id <= cmd::kRecentLast) {
        OnOpenRecentFile(id - cmd::kRecentFirst);
        return;
    }
    CTarvApp& app = m_app;
    CTarvDoc* document = app.GetDocument();
    switch (id) {
    case cmd::kNewSite: OnNewSite(); break;
    case cmd::kBatchManager: OnBatchManager(); break;
    case cmd::kOpenSite: OnOpenSite(); break;
    case cmd::kListOfSites: OnSites(false); break;
    case cmd::kSearch: OnSites(true); break;
    case cmd::kAutomaticDownload: OnAutomaticDownload(); break;
    case cmd::kAccountDataForDownload: OnAccountDataForDownload(); break;
    case cmd::kServerMode: OnServerMode(); break;
    case cmd::kCheckDatabaseConsistency:
        if (m_windows) {
            // The pending edit is committed before the tool opens, so that it does not work beside
            // a value still sitting in the edit box. Without a window nothing happens, and the
            // edit stays open.
            CommitTableEdit();
            m_windows->RunDatabaseConsistencyCheck();
        }
        break;
    case cmd::kSqlEnterpriseManager:
        if (m_windows) {
            CommitTableEdit();
            m_windows->RunSqlEnterpriseManager();
        }
        break;
    case cmd::kMemoryMap:
        if (m_windows) m_windows->ShowMemoryMap();
        break;
    case cmd::kFactoryParameters:
        if (m_windows) {
            CommitTableEdit();
            m_windows->ShowFactoryParameters();
        }
        break;
    case cmd::kSave: OnSave(); break;
    case cmd::kSaveAs: OnSaveAs(); break;
    case cmd::kCloseSite: OnCloseSite(); break;
    case cmd::kPrint: OnPrint(); break;
    case cmd::kPrintPreview: OnPrintPreview(); break;
    case cmd::kPrintSetup: OnPrintSetup(); break;
    case cmd::kAddUser: OnAddUser(); break;
    case cmd::kDeleteUser: OnDeleteUser(); break;
    case cmd::kChangePassword: OnChangePassword(); break;
    case cmd::kLoginAsDifferentUser:
        if (app.m_user) app.m_user->Login();
        break;
    // The four edit commands act on the grid's edit box, so no commit comes first: it would end
    // the very edit they work on.
    case cmd::kCopy: m_table->RunEditCommand(CMainTable::EditCommand::Copy); break;
    case cmd::kCut: m_table->RunEditCommand(CMainTable::EditCommand::Cut); break;
    case cmd::kPaste: m_table->RunEditCommand(CMainTable::EditCommand::Paste); break;
    case cmd::kUndo: m_table->RunEditCommand(CMainTable::EditCommand::Undo); break;
    case cmd::kNextTable:
        // The document may be null even for an allowed command, so it is checked where it is used.
        if (document) document->OnNextTable();
        break;
    case cmd::kPreviousTable:
        if (document) document->OnPreviousTable();
        break;
    // The braces give the reference its own scope; without them the later case labels would jump
    // past its initialisation, which C++ does not allow.
    case cmd::kMessagesWindow: {
        CComDlg& com = m_comDlg;
        com.SetVisible(!com.IsVisible());
        break;
    }
    case cmd::kPortAutoDetection:
        // Auto-detection starts with the grid's edit already committed.
        CommitTableEdit();
        m_comDlg.RunAutoDetection();
        break;
    case cmd::kCommunicationsMonitor:
        // The monitor is optional; without one the command does nothing.
        if (app.theCommMonitor) app.theCommMonitor->ToggleVisible();
        break;
    case cmd::kOptions: OnOptions(); break;
    case cmd::kLoginLogout: OnLoginLogout(); break;
    case cmd::kUpdateLoginData: OnUpdateLoginData(); break;
    case cmd::kDownload: OnDownload(); break;
    case cmd::kUpload: OnUpload(); break;
    case cmd::kDownloadTable: OnDownloadTable(); break;
    case cmd::kUploadTable: OnUploadTable(); break;
    case cmd::kChangeSystemTime: OnChangeSystemTime(); break;
    case cmd::kUpdateTimeOnLogout: OnUpdateTimeDateOnLogout(); break;
    case cmd::kCustomizeZoneNames: OnCustomizeZoneNames(); break;
    case cmd::kUploadCustomZoneNames: OnUploadCustomZoneNames(); break;
    case cmd::kCommunicationSettings: OnCommunicationSettings(); break;
    case cmd::kAdvancedSettings: OnAdvancedSettings(); break;
    case cmd::kKeypilot: OnKeypilot(); break;
    case cmd::kPrepareUpload: OnPrepareUpload(); break;
    case cmd::kRefreshTableValues: OnRefreshTableValues(); break;
    case cmd::kMessageWalker: break;  // messages are shown as they come: none wait to be walked
    case cmd::kMessageList:
        if (m_windows) m_windows->RunMessageList();
        break;
    case cmd::kHelpTopics: m_services.messages.ShowHelpContents(); break;
    case cmd::kAbout:
    case cmd::kLogoButton:
        if (m_windows) m_windows->ShowAbout();
        break;
    case cmd::kCatalogAndSerial: OnCatalogAndSerial(); break;
    case cmd::kDeviceConfiguration: OnDeviceConfiguration(); break;
    case cmd::kStopDeviceCommand: OnStopDeviceCommand(); break;
    case cmd::kWalkTest: OnWalkTest(); break;
    // An id that is enabled but has no case here is silently ignored.
    default: break;
    }
}

// Looks the command up in a table built on the first call and kept from then on. Command 32779
// gives 32883, the value of kMenuLoginText; two commands may share a text, as 55003 and 55007 do.
// A new command needs its own entry here, or callers get -1.
int CMainFrame::GetMenuTextId(int command_id) {
    static const std::map<int, int> kTexts = {
        {32773, 32879}, {32774, 32878}, {32779, 32883}, {32780, 32884}, {32781, 32885}, {32784, 32881}, {32785, 32856},
        {32789, 32880}, {32809, 32886}, {32810, 32867}, {32811, 32887}, {32813, 32864}, {32814, 32865}, {32815, 32866},
        {42823, 43549}, {42824, 43531}, {42825, 43532}, {42828, 43527}, {55000, 43047}, {55001, 43048}, {55002, 43060},
        {55003, 32940}, {55007, 32940}, {55004, 43170}, {55005, 43205}, {55006, 43196}, {55008, 43404}, {55009, 43497},
        {55010, 43498}, {55011, 43503}, {55012, 43528}, {57600, 32857}, {57602, 43499}, {57603, 32858}, {57604, 32859},
        {57606, 32862}, {57607, 32860}, {57609, 32861}, {57634, 32873}, {57635, 32872}, {57637, 32874}, {57664, 32890},
        {57665, 32869}, {57667, 32889}, {59392, 32876}, {59393, 32877},
    };
    const auto found = kTexts.find(command_id);
    return found == kTexts.end() ? -1 : found->second;
}
