// The picture of the program's state that the command rules read.

#include <vector>

#include "link/com_dlg.h"
#include "model/communication_settings.h"
#include "model/document_lookups.h"
#include "model/service.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "panel/panel.h"
#include "platform/text.h"
#include "shell/command_state.h"
#include "shell/user.h"
#include "sites/sql_connection.h"

// Copies what the rules need into one snapshot, so that EvaluateCommand touches no live object.
// Where a user, document, model or table is absent, its fields keep their defaults. The edit,
// clipboard, recent-file and pending-download fields are not set here.
CommandContext ReadCommandContext(CTarvApp& app, const ProfileSettings& settings, CPanel& panel, CComDlg& com) {
    CommandContext s;
    if (app.m_user)
        for (int right = kRightManageUsers; right <= kRightOptions; ++right)
            if (app.m_user->HasRight(right)) s.rights |= 1U << right;
    s.loginClass = app.GetLoginClass();
    s.sessionFlags = panel.GetSessionFlags();
    s.busyMask = app.commandBusyMask;
    s.instance = app.m_nInstance;

    s.hasComDlg = com.HasWindow();
    s.comDlgVisible = com.IsVisible();
    s.connectionState = com.connectionState;
    s.mode = com.GetWorkingMode("0");
    s.tickCount = com.tickCount;
    s.databaseOpen = app.m_pSQLConnection && app.m_pSQLConnection->IsConnected();
    s.serverModeWindow = app.m_pServerMode != nullptr;

    if (const CTarvDoc* document = app.GetDocument()) {
        s.hasDocument = true;
        s.untitled = document->GetTitle() == CTarvDoc::kUntitled;
        s.canNextTable = document->CanNextTable();
        s.canPreviousTable = document->CanPreviousTable();
        if (const CTarvModel* model = document->GetModel()) {
            s.hasModel = true;
            s.modelType = model->type;
            s.modelSubtype = model->subtype;
            s.modelFlags = model->GetFlags();
        }
    }
    // DownloadTableState takes a negative tableId to mean that no table is shown.
    if (const CTableDef* table = GetCurrentTable(app)) {
        s.tableId = table->GetId();
        s.tableKind = table->GetKind();
        // Only a session can use the answer; the lists are not built otherwise.
        if ((s.sessionFlags & CPanel::kLoggedIn) && !(s.sessionFlags & 0xF2)) {
            std::vector<std::uint32_t> bytes, bit_addresses;
            std::vector<std::uint8_t> bit_masks;
            table->BuildTransferLists(bytes, bit_addresses, bit_masks, false);
            // Either list is enough: a table may consist of whole bytes, of single bits or of
            // both.
            s.tableHasTransferAddresses = !bytes.empty() || !bit_addresses.empty();
        }
    }
    s.protocolVersion = app.panelProtocolVersion;
    s.quickLogin = app.m_loginOptions.quickLogin;
    s.customizeFullTransfer = platform::parseLeadingInt(settings.GetSetting("Settings", "CustomizeFullTransfer", "0"));
    s.transferMap = settings.GetSetting("Settings", "TableTransferMap", "");
    // Any stored text other than exactly "0" counts as on.
    s.updateTimeOnLogout = settings.GetSetting(comm_settings::kCommonSection, "UpdateTimeDateOnLogout", "0") != "0";
    return s;
}
