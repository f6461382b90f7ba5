// The main frame's commands of the unattended modes.

#include "model/service.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "panel/panel.h"
#include "shell/frame_windows.h"
#include "shell/main_frame.h"
#include "sites/sql_connection.h"

void CMainFrame::OnAutomaticDownload() {
    CTarvApp& app = theApp();
    CTarvDoc* document = app.GetDocument();
    CommitTableEdit();
    if (document) {
        if (!document->SaveModified()) return;
        document->SetModifiedFlag(false);
    }
    if (!app.m_pSQLConnection || !app.m_pSQLConnection->IsConnected() || !m_windows) return;
    theService().WriteSetting("Advance", "0011111100", "1");
    app.commandBusyMask |= CPanel::kSqlAutomaticDownload;
    if (document) document->NewFromTemplate();
    m_windows->RunAutomaticDownload();
    app.commandBusyMask &= ~CPanel::kSqlAutomaticDownload;
    if (document) document->NewFromTemplate();
}
