// The main frame's commands of the unattended modes.

#include "model/service.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "shell/frame_windows.h"
#include "shell/main_frame.h"
#include "sites/sql_connection.h"

namespace {
// The mode word's bit of an automatic download over the batch tables.
constexpr std::uint32_t kSqlAutomaticDownload = 0x10;
}  // namespace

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
    app.commandBusyMask |= kSqlAutomaticDownload;
    if (document) document->NewFromTemplate();
    m_windows->RunAutomaticDownload();
    app.commandBusyMask &= ~kSqlAutomaticDownload;
    if (document) document->NewFromTemplate();
}
