// The main frame's commands of the unattended modes.

#include <functional>
#include <memory>

#include "link/com_dlg.h"
#include "model/service.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "panel/panel.h"
#include "platform/presenter.h"
#include "registry/link_types.h"
#include "shell/frame_windows.h"
#include "shell/main_frame.h"
#include "sites/sql_connection.h"
#include "unattended/account_data_dlg.h"

// Open edits are committed before SaveModified, so that the question of saving covers them; a
// false answer ends the command before the site is renewed. Without a document the run still goes
// ahead and both renewals are skipped.
void CMainFrame::OnAutomaticDownload() {
    CTarvApp& app = m_app;
    CTarvDoc* document = app.GetDocument();
    CommitTableEdit();
    if (document) {
        if (!document->SaveModified()) return;
        document->SetModifiedFlag(false);
    }
    if (!app.m_pSQLConnection || !app.m_pSQLConnection->IsConnected() || !m_windows) return;
    m_services.settings.WriteSetting("Advance", "0011111100", "1");
    // The bit is set for the first renewal and the whole run. It is cleared before the second
    // renewal, which therefore takes place outside this mode.
    app.commandBusyMask |= CPanel::kSqlAutomaticDownload;
    if (document) document->NewFromTemplate();
    m_windows->RunAutomaticDownload();
    app.commandBusyMask &= ~CPanel::kSqlAutomaticDownload;
    if (document) document->NewFromTemplate();
}

void CMainFrame::OnAccountDataForDownload() {
    CTarvApp& app = m_app;
    if (!m_windows || !app.m_pSQLConnection) return;
    CommitTableEdit();
    CPanel& panel = m_panel;
    // The dialog is a local and serves this one call. Its callback lets it have the panel's tables
    // reloaded from the image without being handed the panel itself.
    CAccountDataForDlDlg dialog(m_services, app.m_pSQLConnection, CService::AccountNumberOf(app.GetDocument()),
                                m_makeAccountPassEngine, [&panel] { panel.LoadTablesFromImage(); });
    if (!m_windows->RunAccountData(dialog)) return;
    // Cancel keeps the mark: the tasks still wait.
    if (dialog.Result() == platform::mb::IdOk) m_bPendingDownloadData = false;
}

// The working mode is checked before anything else, so a refusal leaves the open edit and the site
// untouched.
void CMainFrame::OnServerMode() {
    CTarvApp& app = m_app;
    if (m_comDlg.GetWorkingMode() != Server) {
        m_services.messages.ShowMessageById(43390);
        return;
    }
    CTarvDoc* document = app.GetDocument();
    CommitTableEdit();
    if (document) {
        if (!document->SaveModified()) return;
        document->SetModifiedFlag(false);
    }
    m_services.settings.WriteSetting("Advance", "0011111100", "1");
    if (document) document->NewFromTemplate();
    // The window sets the server mode's bit of the mode word while it lives.
    if (!app.m_pServerMode && m_windows) m_windows->RunServerMode();
}
