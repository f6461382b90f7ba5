/*
 * Keeps the state shared by the whole application: title, folders, settings store, open document,
 * current operator and the texts of the status panes. The constructor fixes the title and the data
 * folder, and SetRegistryKey builds the profile path from that title. WinHelp looks for the guide
 * in the folder that SetHomeDir stored, so that call has to come first. Document, operator and
 * views may each be absent, and the methods that need them then do nothing or return a neutral
 * value.
 */
#include "model/tarv_app.h"

#include "model/builtin_strings.h"
#include "model/current_operator.h"
#include "model/file_ex.h"
#include "model/multi_lang.h"
#include "model/service.h"
#include "model/site_panel.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "platform/debug_output.h"
#include "platform/files.h"
#include "platform/settings_store.h"
#include "platform/shell_open.h"
#include "platform/text.h"
#include "platform/user_folders.h"

namespace {
constexpr int kStateLabelTextId = 33084;
constexpr int kUnknownStateTextId = 33085;
constexpr int kFirstStateTextId = 33086;  // 33086 Disarm ... 33094 Programming
}  // namespace

CTarvApp::CTarvApp(std::filesystem::path config_root, std::filesystem::path data_root)
    : m_configRoot(std::move(config_root)) {
    // The title must be set before the data folder is put together, because it is the last part of
    // that path; "tarv" stands in when it is empty.
    const char* title = FindBuiltinString(kTitleTextId);
    m_appTitle = title ? title : "";
    // Named with the built-in title: a catalogue's title must not move the data.
    m_dataFolder = std::move(data_root) / kCompanyKey / (m_appTitle.empty() ? std::string("tarv") : m_appTitle);
}

CTarvApp::~CTarvApp() = default;

// Takes over ownership and releases the document held before; a null pointer leaves the
// application without one.
void CTarvApp::SetDocument(std::unique_ptr<CTarvDoc> document) { m_document = std::move(document); }

void CTarvApp::SetRegistryKey(const std::string& company) {
    // The folder names come from the program itself, never from input.
    m_profileFolder = m_configRoot / company / m_appTitle;
    // A further call replaces the store, so pointers to the earlier one must not be kept.
    m_profile = std::make_unique<platform::SettingsStore>(m_profileFolder / "profile.ini");
}

std::filesystem::path CTarvApp::GetProfileFolder() const { return m_profileFolder; }

void CTarvApp::SetHomeDir(const std::string& working_directory) {
    std::string home = platform::trimRight(working_directory);
    CFileEx file;
    file.ExpandLongPath(home);
    // An empty expansion leaves the trimmed path in place, unless that path was empty or only
    // slashes; then the empty result is taken and the next line turns it into "/".
    if (!file.GetLongPath().empty() || home.find_first_not_of('/') == std::string::npos) home = file.GetLongPath();
    if (home.empty() || home.back() != '/') home += '/';
    m_strHomeDir = home;
}

std::string CTarvApp::DefaultSitesFolder() const { return (m_dataFolder / "sites").string() + "/"; }

// A configured folder is used as it stands and not created; only the default one is. If creating
// it fails, the path is still returned and the error just goes to the debug output.
std::string CTarvApp::SitesFolder() const {
    std::string folder = theService().GetSetting("Settings", "Sites Location", "");
    if (folder.empty()) {
        folder = DefaultSitesFolder();
        std::string error;
        if (!platform::makePrivateFolder(folder, &error)) platform::debugOutput("sites folder: " + error);
    }
    if (folder.back() != '/') folder += '/';
    return folder;
}

int CTarvApp::GetLoginClass() const { return m_currentOperator ? m_currentOperator->GetLoginClass() : 0; }

// Without a current operator every right is denied.
bool CTarvApp::OperatorHasRight(int right_id) const {
    return m_currentOperator && m_currentOperator->HasRight(right_id) != 0;
}

int CTarvApp::GetModelPrivilege(int kind, int value) const {
    return m_currentOperator ? m_currentOperator->GetModelPrivilege(kind, value) : 0;
}

std::string CTarvApp::GetOperatorName() const {
    return m_currentOperator ? m_currentOperator->GetOperatorName() : std::string();
}

std::string CTarvApp::GetInstanceTag() const {
    return platform::format("%s(%d)", CService::GetComputerNameText().c_str(), m_nInstance);
}

bool CTarvApp::WinHelp(unsigned long /*data*/, unsigned command) {
    // Other commands are refused silently, without a message.
    if (command != 3 && command != 11) return false;
    const std::filesystem::path guide = std::filesystem::path(m_strHomeDir) / kHelpFile;
    std::error_code ignored;
    // The error_code form does not throw; a path that cannot be examined counts as a missing
    // guide.
    if (!std::filesystem::is_regular_file(guide, ignored)) {
        theService().ShowMessageById(kHelpMissingTextId, {guide.string()});
        return false;
    }
    std::string error;
    // m_openDocument, when set, takes the place of the platform's own opener.
    const bool shown =
        m_openDocument ? m_openDocument(guide.string(), &error) : platform::shellOpen(guide.string(), &error);
    if (!shown) theService().ShowMessageById(kHelpNotShownTextId, {error, guide.string()});
    return shown;
}

void CTarvApp::SetStatusIcon(int icon) {
    SiteViews* views = m_siteHooks.views;
    // Without views the icon is not recorded either, so the same icon still gets through once
    // views exist.
    if (icon == m_nStatusIcon || !views) return;
    m_nStatusIcon = icon;
    views->SetStatusIcon(icon);
}

void CTarvApp::SetStatusText(const std::string& text) {
    SiteViews* views = m_siteHooks.views;
    if (!views) return;
    // Stored without comparing, so unlike the icon a repeated text is sent to the views again.
    m_statusText = text;
    views->SetStatusText(text);
}

void CTarvApp::ShowPanelState(int state) {
    const CTarvModel* model = m_document ? m_document->GetModel() : nullptr;
    if (!model) return;
    SiteViews* views = m_siteHooks.views;
    if (model->type == 0) {
        // The older family reports no state: the pane is blanked, and the
        // state is recorded only where there is no pane to blank.
        if (views) {
            // The text is stored before the views are told, so a view that reads it back finds the
            // new one.
            m_panelStateText = std::string(10, ' ');
            views->ShowPanelState(state);
        } else {
            theSitePanel().SetPanelState(state);
        }
        return;
    }
    if (views) {
        // With the default texts, state 4 gives "State: Home".
        m_panelStateText = theMultiLang().GetText(kStateLabelTextId, "State: ") + GetPanelStateName(state);
        views->ShowPanelState(state);
    }
    // For this family the state is recorded with or without views.
    theSitePanel().SetPanelState(state);
}

std::string CTarvApp::GetPanelStateName(int state) {
    static const char* const kNames[] = {"Disarm", "Exit Delay Home", "Exit Delay Away", "Entry Delay", "Home",
                                         "Away",   "User Test",       "Download",        "Programming"};
    // The check also protects kNames, which has entries for 0 to 8 only.
    if (state < 0 || state > 8) return theMultiLang().GetText(kUnknownStateTextId, "Unknown");
    // Text ids and kNames must keep the same order: state 3 asks for 33089 and falls back to
    // "Entry Delay".
    return theMultiLang().GetText(kFirstStateTextId + state, kNames[state]);
}
