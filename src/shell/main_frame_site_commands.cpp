// The main window's commands on the site file and the program: New, Open,
// the recent files, Save, Save As, Close Site, the options sheet, printing
// and the operator commands.

#include <filesystem>

#include "link/advance_settings.h"
#include "link/opts_comm.h"
#include "model/multi_lang.h"
#include "model/service.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_models.h"
#include "panel/panel.h"
#include "shell/doc_manager.h"
#include "shell/main_frame.h"
#include "shell/options_dlg.h"
#include "shell/opts_display.h"
#include "shell/user.h"
#include "sites/clients_dlg.h"
#include "sites/new_site_dlg.h"

namespace {

constexpr const char* kOptionsCaption = "Options";

// The folder a file chooser starts in: the site's own, else the sites'.
std::string SitesFolder(const CTarvDoc& document, const CTarvApp& app) {
    const std::filesystem::path path = document.GetPathName();
    if (!path.empty() && path.has_parent_path()) return path.parent_path().string();
    return app.SitesFolder();
}

}  // namespace

bool CMainFrame::AskSaveChanges() {
    CTarvDoc* document = m_app.GetDocument();
    if (!document) return false;
    CommitTableEdit();
    if (!document->SaveModified()) return false;
    document->SetModifiedFlag(false);
    return true;
}

void CMainFrame::OnNewSite() {
    CTarvApp& app = m_app;
    CTarvDoc* document = app.GetDocument();
    if (!document || !m_windows || !AskSaveChanges()) return;
    m_windows->RunNewSite(CNewSiteDlg::kOnline, true);
}

// Batch recording: the operator's edits on a new offline site of the
// chosen model become the batch manager's change lines.
void CMainFrame::OnBatchManager() {
    CTarvApp& app = m_app;
    CTarvDoc* document = app.GetDocument();
    if (!m_windows) return;
    if (app.commandBusyMask & CPanel::kBatchRecording) {
        m_windows->ShowBatchManager(false);
        return;
    }
    if (!document || !AskSaveChanges()) return;
    if (!m_windows->RunNewSite(CNewSiteDlg::kOffline, false)) return;
    m_services.settings.WriteSetting("Advance", "0011111100", "1");
    app.commandBusyMask |= CPanel::kBatchRecording;
    if (!m_windows->ShowBatchManager(true)) app.commandBusyMask &= ~CPanel::kBatchRecording;
}

void CMainFrame::OnSites(bool search) {
    CTarvApp& app = m_app;
    CTarvDoc* document = app.GetDocument();
    if (!document || !m_windows) return;
    CommitTableEdit();
    const SitesChoice choice = m_windows->RunSites(search);
    if (choice.result == CClientsDlg::kNew) {
        // The offline choice renews the site from its model's template; the
        // online road did its work inside the dialog.
        if (choice.newOffline) document->NewFromTemplate();
    } else if (choice.result == CClientsDlg::kOpen) {
        if (!choice.path.empty()) OpenSite(choice.path);
    }
}

bool CMainFrame::OpenSite(const std::string& path) {
    CTarvDoc* document = m_app.GetDocument();
    if (!document) return false;
    CommitTableEdit();
    // Whichever way another site is opened, changes not yet in the panel
    // are warned of first.
    if (m_panel.IsChangedNotDownloaded() && m_services.messages.ShowMessageById(32829) != platform::mb::IdOk)
        return false;
    if (!document->OnOpenDocument(path)) return false;
    m_recentFiles.Add(document->GetPathName());
    return true;
}

void CMainFrame::OnOpenSite() {
    CTarvDoc* document = m_app.GetDocument();
    if (!document || !m_windows) return;
    CommitTableEdit();
    if (const auto path = m_windows->ChooseSiteToOpen(SitesFolder(*document, m_app))) OpenSite(*path);
}

void CMainFrame::OnOpenRecentFile(int index) {
    const auto& entries = m_recentFiles.Entries();
    if (index < 0 || index >= static_cast<int>(entries.size())) return;
    const std::string path = entries[static_cast<std::size_t>(index)];
    // A file that is gone leaves the list; one refused for a lock stays.
    std::error_code error;
    if (!std::filesystem::exists(path, error) && !std::filesystem::exists(path + CTarvDoc::kSiteExtension, error)) {
        m_recentFiles.Remove(index);
        m_services.messages.ShowMessageById(36106, {path, "not found"});
        return;
    }
    OpenSite(path);
}

void CMainFrame::OnSave() {
    CTarvDoc* document = m_app.GetDocument();
    if (!document) return;
    CommitTableEdit();
    // An untitled site is given a name first; its default path is offered.
    if (document->GetTitle() == CTarvDoc::kUntitled) {
        OnSaveAs();
        return;
    }
    if (document->OnSaveDocument(document->GetPathName())) m_recentFiles.Add(document->GetPathName());
}

void CMainFrame::OnSaveAs() { SaveUnderChosenName(); }

std::optional<std::string> CMainFrame::ChooseNameToSave() {
    CTarvApp& app = m_app;
    CTarvDoc* document = app.GetDocument();
    if (!document) return std::nullopt;
    // The document manager's prompt proposes the account number for an
    // untitled site and refuses "Untitled.tvx".
    if (FileNamePrompt* prompt = app.m_siteHooks.docManager) {
        std::string name =
            document->GetTitle() == CTarvDoc::kUntitled ? std::string(CTarvDoc::kUntitled) : document->GetPathName();
        if (!prompt->DoPromptFileName(name, CDocManagerEx::kSaveAsTitleId, 0, false)) return std::nullopt;
        return name;
    }
    if (!m_windows) return std::nullopt;
    return m_windows->ChooseSiteToSave(document->GetPathName());
}

std::optional<bool> CMainFrame::SaveUnderChosenName() {
    if (!m_app.GetDocument() || (!m_windows && !m_app.m_siteHooks.docManager)) return std::nullopt;
    CommitTableEdit();
    const std::optional<std::string> path = ChooseNameToSave();
    return path && SaveSiteAs(*path);
}

bool CMainFrame::SaveSiteAs(const std::string& requested_path) {
    CTarvDoc* document = m_app.GetDocument();
    if (!document || requested_path.empty()) return false;
    std::string path = requested_path;
    // "J.Smith" is a name, not a file of kind ".Smith": it is opened again
    // as "J.Smith.tvx".
    if (!CTarvDoc::HasSiteExtension(path)) path += CTarvDoc::kSiteExtension;
    // Another running copy's site is never written over.
    if (path != document->GetPathName() && !CTarvDoc::IsInTemplateFolder(path) && !CTarvDoc::CheckLockFile(path))
        return false;
    if (!document->OnSaveDocument(path)) return false;
    m_recentFiles.Add(path);
    return true;
}

void CMainFrame::OnCloseSite() {
    if (CTarvDoc* document = m_app.GetDocument()) document->OnCloseSite();
}

void CMainFrame::OnOptions() {
    if (m_windows) m_windows->RunOptions(kOptionsCaption, COptsDisplay::kPageId);
}

void CMainFrame::OnCommunicationSettings() {
    if (m_windows)
        m_windows->RunOptions(m_multiLang.GetText(COptionsDlg::kCaptionText, kOptionsCaption), COptsComm::kPageId);
}

void CMainFrame::OnAdvancedSettings() {
    if (!m_windows) return;
    const bool newer_models = !m_app.m_models.HasOnlyLegacyModels();
    m_windows->RunOptions(kOptionsCaption, newer_models ? CAdvanceSettings::kPageId : COptsDisplay::kPageId);
}

void CMainFrame::OnPrint() {
    CommitTableEdit();
    if (m_windows) m_windows->Print();
}

void CMainFrame::OnPrintPreview() {
    CommitTableEdit();
    if (m_windows) m_windows->PrintPreview();
}

void CMainFrame::OnPrintSetup() {
    if (m_windows) m_windows->PrintSetup();
}

void CMainFrame::OnAddUser() {
    if (CUser* user = m_app.m_user) user->AddUser();
}

void CMainFrame::OnDeleteUser() {
    if (CUser* user = m_app.m_user) user->DeleteUser();
}

void CMainFrame::OnChangePassword() {
    if (CUser* user = m_app.m_user) user->ChangePassword();
}
