// The main window's session and transfer commands: Login/Logout, Download,
// Upload, Download Table, Upload Table (also quiet, for the grid), Prepare
// Upload and Refresh table values. The panel session does the transfers;
// these commands start them, wait for the login and say how they ended.

#include <vector>

#include "editing/main_table.h"
#include "link/com_dlg.h"
#include "link/progress_dlg.h"
#include "model/document_lookups.h"
#include "model/download_code.h"
#include "model/service.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "panel/panel.h"
#include "platform/presenter.h"
#include "platform/serial_port.h"
#include "platform/text.h"
#include "protocol/protocol2.h"
#include "registry/link_types.h"
#include "shell/main_frame.h"
#include "unattended/account_data_dlg.h"

namespace {

// Turns the operator's login, logout and transfer commands into calls on the panel session, and
// pumps the main loop while a login is awaited. Login leaves a protocol version in the application
// object, and a later table upload picks its route by that number, so the two have to agree on its
// meaning: 0 is not yet known, 2 the older generation, 3 the newer. Table commands work on the
// document's current table, which must therefore be selected before they run. Logins, transfers
// and the grid's refresh timer share one link, so most transfers first commit the open cell edit
// and stop the timer.
constexpr int kDownloadTableQuestion = 33101;
constexpr int kNotUploadedWarning = 32846;
constexpr int kUploadNote = 32841;
constexpr int kDownloadNote = 32842;
constexpr int kRssiQuestion = 35676;
constexpr int kZonesTable = 13;
constexpr int kNoDownloadCodeError = 49520;

// The session's download code: the stored one wins over the site's, and
// without either the session keeps its own.
std::string ChooseDownloadCode(const ProfileSettings& settings, const CTarvDoc& document, const std::string& current) {
    return StoredOrSiteDownloadCode(settings, &document).value_or(current);
}

void ClearListUploadFlag(CPanel& panel) { panel.Transfers().EndListUpload(); }

}  // namespace

// A status table keeps its timer, since the periodic refresh is what feeds it; the timer is
// stopped only when another kind of table is current and the refresh option is on.
void CMainFrame::StopTroubleRefresh() {
    const CTableDef* table = GetCurrentTable(m_app);
    if (table && table->GetKind() != TableKind::Status && m_app.m_loginOptions.troubleRefresh)
        m_table->StopRefreshTimer();
}

// ---------------------------------------------------------------- Login/Logout

void CMainFrame::OnLoginLogout() {
    CTarvDoc* document = m_app.GetDocument();
    CComDlg& com = m_comDlg;
    if (!document || !com.HasWindow()) return;
    const CTarvModel* model = document->GetModel();
    if (model && model->type >= 7) {
        // Newer panels answer through the message layer: no older extended
        // reply is expected.
        m_panel.Queries().IdleForMessageLayer();
    }
    CommitTableEdit();
    m_bPendingDownloadData = false;
    // Only a fully closed link leads to a login. Any other state, a connection still being set up
    // included, is taken as something to end.
    if (com.connectionState == kClosed)
        LogIn();
    else
        LogOut();
}

bool CMainFrame::LoadPendingTasks() {
    // Tasks still waiting for the open site's account in the batch tables.
    CSQLConnection* connection = m_app.m_pSQLConnection;
    if (!connection) return false;
    CAccountDataForDlDlg account_data(m_services, connection, CService::AccountNumberOf(m_app.GetDocument()), nullptr,
                                      nullptr);
    return account_data.LoadPendingTasks() != 0;
}

void CMainFrame::NotePendingDownloadData() {
    if (!m_app.m_pSQLConnection || !LoadPendingTasks()) return;
    m_bPendingDownloadData = true;
    m_services.messages.ShowMessage(CService::MessageText(43371),
                                    static_cast<int>(platform::mb::Ok | platform::mb::IconInformation));
}

// Returns true only once the session is fully logged in. The document is dereferenced unchecked,
// so the caller must have made sure that a site is open, as OnLoginLogout does.
bool CMainFrame::LogIn() {
    CTarvApp& app = m_app;
    CPanel& panel = m_panel;
    CComDlg& com = m_comDlg;
    CTarvDoc& document = *app.GetDocument();
    panel.SetDownloadCode(ChooseDownloadCode(m_services.settings, document, panel.DownloadCode()));
    if (panel.DownloadCode().empty()) {
        // Without a code there is nothing to log in with; a Login that
        // silently does nothing leaves the operator guessing why.
        m_services.messages.ShowMessageById(kNoDownloadCodeError);
        return false;
    }
    com.Connect(1);
    // Either bit counts as started here, while the wait below compares the whole flag word with
    // kLoggedIn. A session with both kLoggedIn and kLoginPending set has thus started but is not
    // yet logged in.
    const auto session_started = [&] {
        return (panel.GetSessionFlags() & (CPanel::kLoggedIn | CPanel::kLoginPending)) != 0;
    };
    if (session_started()) NotePendingDownloadData();
    // Forgets the version of the previous session, so that a failed login or a model type below 7
    // leaves 0 behind.
    app.panelProtocolVersion = 0;
    if (!session_started()) return false;

    // The session counts as one of the panel's waits: a close request
    // meanwhile logs out first.
    bool logged_in = false;
    {
        const CPanel::WaitScope wait = panel.EnterWait();
        for (int step = 0; step < kLoginSteps && !logged_in; ++step) {
            // Runs the message loop instead of sleeping, so the link's events are still handled.
            // The login gets at most kLoginSteps such rounds.
            m_loop.runUntil(
                [&] { return panel.GetSessionFlags() == CPanel::kLoggedIn || com.connectionState == kClosed; },
                kWaitStep_ms);
            // Read again after the wait, because the wait also ends on a closed link.
            logged_in = panel.GetSessionFlags() == CPanel::kLoggedIn;
            // A link that closed brings no session any more.
            if (!logged_in && com.connectionState == kClosed) break;
        }
    }
    if (!logged_in) return false;

    const CTarvModel* model = document.GetModel();
    if (model && model->type >= 7) {
        // Type 7 with subtype 2 starts from version 2; type 7 with subtype 3, or type 8, starts
        // from 3. With quick login this assumed number stands unasked.
        const bool older_generation = model->type == 7 && model->subtype == 2;
        app.panelProtocolVersion = older_generation ? 2 : 3;
        if (!app.m_loginOptions.quickLogin) {
            panel.RequestProtocolVersion();
            // Waits for the whole busy mask to clear, not for one bit, and goes on with the
            // assumed version when the steps run out.
            for (int step = 0; step < kProtocolQuerySteps && app.commandBusyMask != 0; ++step)
                m_loop.runUntil([&] { return app.commandBusyMask == 0; }, kWaitStep_ms);
            // Whatever the query left in the field, the older generation is put back to 2.
            if (older_generation) app.panelProtocolVersion = 2;
        }
    }
    if (app.m_loginOptions.uploadOnLogin) {
        const int zones = document.GetTableIndexById(kZonesTable);
        if (zones >= 0) {
            // The upload reads the current table, so the zones table has to be selected and the
            // views told before it starts.
            document.SelectTable(zones);
            UpdateAllViews(CTarvView::kHintTableChanged);
            // The login's own read: nobody asked, so a site that knows no
            // enrolled zone yet reads nothing and says nothing.
            UploadTableQuiet(true);
        }
    }
    return true;
}

void CMainFrame::LogOut() {
    CTarvApp& app = m_app;
    CPanel& panel = m_panel;
    CComDlg& com = m_comDlg;
    // The flag and connection tests come first, so the batch tables are read only for a live
    // session.
    if ((panel.GetSessionFlags() & CPanel::kLoggedIn) && app.m_pSQLConnection && LoadPendingTasks()) {
        m_bPendingDownloadData = true;
        const std::string question = CService::MessageText(43371) + CService::MessageText(43372);
        if (m_services.messages.ShowMessage(
                question, static_cast<int>(platform::mb::YesNo | platform::mb::IconQuestion)) == platform::mb::IdNo)
            return;
    }
    // A TCP/IP session ends as the others do: the panel hears the logout
    // and the connection is closed.
    if (com.CarriesSession()) {
        // The button stays disabled during the logout, so that it cannot be pressed again before
        // the logout returns.
        if (m_windows) m_windows->EnableLoginButton(false);
        panel.Logout(true);
        if (m_windows) m_windows->EnableLoginButton(true);
    }
    m_table->StopRefreshTimer();
    com.StopKeepAliveTimer();
    app.SetStatusIcon(0);
}

// ---------------------------------------------------------------- whole transfers

void CMainFrame::OnDownload() {
    CommitTableEdit();
    StopTroubleRefresh();
    m_panel.FullDownload();
}

void CMainFrame::OnUpload() {
    CommitTableEdit();
    StopTroubleRefresh();
    // Clears the mark a status upload sets, so this transfer does not start out expecting an
    // extended reply.
    m_protocol.extendedReplyExpected = 0;
    m_panel.CustomizedFullUpload(2);
}

void CMainFrame::OnPrepareUpload() { m_panel.StartFullUpload(); }

void CMainFrame::OnRefreshTableValues() {
    // Only with the memory map's window, which shows the reloaded values.
    if (!m_app.m_pMemMap) return;
    if (m_windows) m_windows->SetWaitCursor(true);
    m_panel.LoadTablesFromImage();
    if (m_windows) m_windows->SetWaitCursor(false);
    Beep(1, 1);
}

// ---------------------------------------------------------------- one table

void CMainFrame::OnDownloadTable() {
    CommitTableEdit();
    CPanel& panel = m_panel;
    UserMessages& messages = m_services.messages;
    if (!panel.IsUploaded() && messages.ShowMessageById(kNotUploadedWarning) == platform::mb::IdCancel) return;
    CTableDef* table = GetCurrentTable(m_app);
    if (!table) return;
    if (messages.ShowMessageById(kDownloadTableQuestion, {table->GetName()}) == platform::mb::IdCancel) return;
    StopTroubleRefresh();
    if (panel.DownloadTable(table)) {
        Beep(1, 1);
        const int kind = table->GetKind();
        // The keyfob companion table is a device table too, but gets the plain closing note
        // instead of the configuration.
        if (IsDeviceSettingsKind(kind) && table->GetId() != TableId::KeyfobCompanion) {
            // A device table goes on to show its devices' configuration.
            if (m_table->BeginDeviceConfig(table->GetId(), m_palette.GetPaletteColor(9), m_palette.GetPaletteColor(8),
                                           false))
                OnDeviceConfiguration();
        } else {
            messages.ShowMessageById(kDownloadNote);
        }
    }
    // Reached after a failed download as well; only the early returns above skip it.
    m_app.SetStatusIcon(3);
}

// The flag lasts for this one call and silences two things in OnUploadTable: the message about
// missing enrolled devices and the RSSI question.
void CMainFrame::UploadTableQuiet(bool quiet) {
    m_bQuietTableUpload = quiet;
    OnUploadTable();
    m_bQuietTableUpload = false;
}

// Works in two stages: a read of the table whose success is kept in result, then a follow-up
// chosen by the table's kind. Status tables skip the first stage and are requested in the second.
void CMainFrame::OnUploadTable() {
    CTarvApp& app = m_app;
    CPanel& panel = m_panel;
    UserMessages& messages = m_services.messages;
    CommitTableEdit();
    m_protocol.extendedReplyExpected = 0;
    CTarvDoc* document = app.GetDocument();
    const CTarvModel* model = SiteModel();
    CTableDef* table = GetCurrentTable(m_app);
    if (!document || !model || !table) return;
    const int kind = table->GetKind();
    const int id = table->GetId();

    int result = 0;
    bool read = true;
    if (kind == TableKind::Status) {
        read = false;
    } else if (IsDeviceSettingsKind(kind)) {
        if (app.panelProtocolVersion >= 3) panel.RefreshEnrolledMarks(id);
        // Preset to 3, the only type for which the enrolled-device check below applies; without a
        // grid the table counts as having none.
        int device_type = 3;
        const bool device_table = GetTableDeviceType(device_type, table);
        if (device_table && device_type == 3 && (!HasTableGrid() || !panel.CurrentTableHasEnrolledDevice())) {
            if (!m_bQuietTableUpload)
                messages.ShowMessage("No enrolled/PreEnrolled devices for this zone suptype table !\n ", 0);
            read = false;
        }
    }
    if (read) {
        std::vector<std::uint32_t> addresses;
        if (panel.PrepareRssiUpload(table, addresses) == 1)
            result = panel.UploadDiagnosticTables(addresses, table->GetName()) ? 1 : 0;
        // When no diagnostic upload succeeded, an ordinary table is still filled from the image,
        // provided the version is 3 or higher.
        if (result == 0 && !IsDeviceSettingsKind(kind) && app.panelProtocolVersion >= 3)
            panel.LoadTableFromImage(true, table, false);
    }

    if (model->type < 7) panel.CloseProgress();
    // Covers an upload with no version known yet: type 7 with subtype 3 goes from 0 to 3 and
    // passes the next test, while subtype 2 stays at 0 and ends there.
    if (model->type >= 7 && model->subtype >= 3 && app.panelProtocolVersion == 0) app.panelProtocolVersion = 3;
    if (app.panelProtocolVersion < 2) {
        if (result == 1) panel.LoadTableFromImage(true, table, false);
        ClearListUploadFlag(panel);
        return;
    }
    app.SetStatusIcon(3);
    bool rssi_wanted = false;
    if (result != 0) {
        panel.LoadTableFromImage(true, table, false);
        document->SetModifiedFlag(true);
        Beep(256, 100);
        if (model->type < 7) {
            messages.ShowMessageById(kUploadNote);
        } else if (kind == TableKind::Devices && !m_bQuietTableUpload) {
            rssi_wanted = messages.ShowMessageById(kRssiQuestion) != platform::mb::IdCancel;
            // A refusal finishes the upload here. After a yes the progress window stays open,
            // because the RSSI read follows below.
            if (!rssi_wanted) {
                panel.CloseProgress();
                ClearListUploadFlag(panel);
                panel.LoadTableFromImage(true, table, false);
            }
        } else {
            panel.CloseProgress();
        }
    }
    if (model->type < 7) return;
    StopTroubleRefresh();
    if (kind == TableKind::Devices) {
        m_protocol.SetCurrentKeypilotInterface(&m_sessionKeypilot);
        if (result != 0 && rssi_wanted) {
            panel.RefreshEnrolledMarks(id);
            panel.LoadTableFromImage(true, table, false);
            // Set before the request goes out, so that code watching the busy mask sees the read
            // from its start.
            app.commandBusyMask |= CPanel::kRssiBusy;
            panel.UploadRssiNow();
        }
    } else if (kind == TableKind::Status) {
        m_protocol.SetCurrentKeypilotInterface(&m_sessionKeypilot);
        const CDeviceData& devices = panel.GetDeviceData();
        // Below version 3 the current table itself shows whether devices are enrolled; from 3 on,
        // a loaded enrolled or pre-enrolled list is enough. The panel status table is let through
        // without either.
        const bool known = app.panelProtocolVersion < 3 ? panel.CurrentTableHasEnrolledDevice()
                                                        : devices.IsEnrolledLoaded() || devices.IsPreEnrolledLoaded();
        if (!known && id != TableId::PanelStatus) {
            messages.ShowMessage("Please first upload the corresponding zone table under diagnostic-folder !\n ", 0);
            return;
        }
        panel.RefreshEnrolledColumn(id);
        // Must be set before the request, so that the reply already finds it.
        m_protocol.extendedReplyExpected = 1;
        panel.UploadTroubleAndStatus();
        ClearListUploadFlag(panel);
        // Started only after the upload call, and with the stored number of seconds as its
        // interval.
        if (app.m_loginOptions.troubleRefresh) m_table->RestartRefreshTimer(app.m_loginOptions.troubleRefreshSeconds);
    } else if (id == TableId::EventLog59 || id == TableId::EventLog60) {
        panel.RequestEventLog();
    } else {
        // Also serves the case of result 0, where the branch above that closes the progress window
        // was not entered.
        panel.CloseProgress();
        ClearListUploadFlag(panel);
    }
}
