// The online page of the New Site dialog: the panel's phone number and
// download code, and the login that lets the panel give the new site its
// model and memory.

#include "link/auto_det_dlg.h"
#include "link/com_dlg.h"
#include "model/current_operator.h"
#include "model/download_code.h"
#include "model/field_kind_table.h"
#include "model/link_modes.h"
#include "model/service.h"
#include "model/site_panel.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "panel/panel.h"
#include "platform/loop.h"
#include "registry/link_types.h"
#include "sites/new_site_dlg.h"

int CWorkOnlineTab::WorkingMode() const { return m_services.link.GetWorkingMode(); }

// A code longer than kCodeLength is cut, because UpdateControls counts a code as complete only at
// exactly that length. Where neither source has a code the field starts empty, which also counts
// as incomplete.
void CWorkOnlineTab::OnInitDialog() {
    m_code = StoredOrSiteDownloadCode(m_services.app.settings, m_services.tarvApp.GetDocument()).value_or("");
    if (m_code.size() > kCodeLength) m_code.resize(kCodeLength);
    UpdateControls();
}

// Works out which fields are usable from the link mode, the code and the phone, so it has to run
// after a change to any of them. The serial cable is tested first and therefore wins over
// dialsOut. A mode that fits none of the branches leaves the phone, detection and login flags as
// they were.
void CWorkOnlineTab::UpdateControls() {
    m_optionsEnabled = m_services.hasRight && m_services.hasRight(kRightOptions);
    const LinkMode& mode = LinkModeOf(WorkingMode());
    const bool code_complete = m_code.size() == kCodeLength;
    if (mode.transport == LinkTransportKind::SerialCable) {
        m_phoneEnabled = false;
        m_autoDetectEnabled = true;
        m_loginEnabled = code_complete;
    } else if (mode.dialsOut) {
        m_phoneEnabled = true;
        m_autoDetectEnabled = false;
        m_loginEnabled = code_complete && !m_phone.empty();
    } else if (mode.transport == LinkTransportKind::Gateway) {
        m_phoneEnabled = false;
        m_autoDetectEnabled = false;
        m_loginEnabled = code_complete;
    }
    changed.notify();
}

void CWorkOnlineTab::SetPhone(const std::string& text) {
    m_phone = text;
    UpdateControls();
}

void CWorkOnlineTab::SetCode(const std::string& text) {
    m_code = text.substr(0, kCodeLength);
    UpdateControls();
}

void CWorkOnlineTab::SetAutoDetect(bool checked) {
    // No enabled flag depends on the check box, so a notification is enough here.
    m_autoDetect = checked;
    changed.notify();
}

void CWorkOnlineTab::OnOptions() {
    // Without the right nothing happens, whatever the window offered.
    if (!m_services.hasRight || !m_services.hasRight(kRightOptions)) return;
    if (m_runOptions) m_runOptions();
    // The working mode is read afresh, so a mode changed in the options takes effect on the fields
    // at once.
    UpdateControls();
}

// Writes the phone and code into record 0 of the account table and, where SetValue succeeds, into
// the panel's copy too. Does nothing without a model or an account table. OnLogin calls it before
// connecting and, for links other than serial, once more afterwards with the link mode included.
void CWorkOnlineTab::ApplyToDocument(bool with_comm_mode) {
    CTarvDoc* document = m_services.tarvApp.GetDocument();
    const CTarvModel* model = document ? document->GetModel() : nullptr;
    CTableDef* account = document ? document->GetTableById(TableId::Account) : nullptr;
    if (!model || !account) return;
    CPanel& panel = m_services.panel;
    const int mode = WorkingMode();
    if (mode != Serial) {
        const int phone_column = model->GetPrimaryPhoneField();
        if (phone_column >= 0 && account->SetValue(0, phone_column, m_phone))
            panel.SetCellValue(account, 0, phone_column, false);
    }
    const int code_column = model->GetMasterDownloadCodeField(account);
    if (code_column >= 0 && account->SetValue(0, code_column, m_code))
        panel.SetCellValue(account, 0, code_column, false);
    // Set even when the model has no code column, since OnLogin reads the code back from the panel
    // object.
    panel.SetDownloadCode(m_code);
    panel.GetDeviceData().Clear();
    if (with_comm_mode && mode != Serial) {
        const int mode_column = model->GetPrimaryCommModeField();
        if (mode_column >= 0) account->SetValue(0, mode_column, std::to_string(mode));
    }
    panel.LoadTablesFromImage();
}

// Each early return leaves the dialog open, because OnOk is reached only on the last line. What
// the first ApplyToDocument wrote stays written in that case.
void CWorkOnlineTab::OnLogin() {
    ApplyToDocument(false);
    CPanel& panel = m_services.panel;
    if (m_services.fields.ConvertFieldValue(panel.DownloadCode(), FieldKindId::HexDigits).empty()) return;
    panel.SetSiteBinding(CPanel::kBindNewSite);
    panel.SetChangedNotDownloaded(false);

    platform::Loop& loop = m_services.loop;
    const int mode = WorkingMode();
    if (mode == Serial && m_autoDetect) {
        // m_detectPort, when set, takes the place of the detection dialog.
        const bool found = m_detectPort ? m_detectPort() : m_services.link.RunAutoDetection() == CAutoDetDlg::IdOk;
        if (!found) return;
        loop.runFor(kAfterDetection_ms);
    }
    if (m_services.link.Connect(1) == 0) return;
    if (panel.GetSessionFlags() & (CPanel::kLoggedIn | CPanel::kLoginPending)) {
        // Waits for the flags to equal kLoggedIn exactly: a session that still carries
        // kLoginPending as well is not yet taken as logged in. Running out of time ends the login
        // without OnOk.
        if (!loop.runUntil([&] { return panel.GetSessionFlags() == CPanel::kLoggedIn; }, kLoginWait_ms)) return;
        const CTarvDoc* document = m_services.tarvApp.GetDocument();
        const CTarvModel* model = document ? document->GetModel() : nullptr;
        CTarvApp& app = m_services.tarvApp;
        if (model && model->type >= 7) {
            // Types 7 and 8 need subtype 3 or higher, while from type 9 on the subtype does not
            // matter. So type 8 with subtype 2 keeps the version already set, and type 9 with
            // subtype 0 gets 3.
            if (model->type >= 9 || model->subtype >= 3) app.panelProtocolVersion = 3;
            if (!app.m_loginOptions.quickLogin) {
                panel.RequestProtocolVersion();
                loop.runUntil([&] { return app.commandBusyMask == 0; }, kVersionWait_ms);
            }
            // Comes after the request so that this one model ends up with version 2 whatever was
            // set before.
            if (model->type == 7 && model->subtype == 2 && app.panelProtocolVersion != 2) app.panelProtocolVersion = 2;
        }
    }
    if (mode != Serial) ApplyToDocument(true);
    if (m_owner) m_owner->OnOk();
}
