// The dial dialog's call-back arrangements: the call-back number handed to
// the logged-in panel as a memory message (PSTN and GSM data call-back),
// and the voice call that passes the download code and the call-back
// number as DTMF tones (GSM DTMF call-back). The panel's call is then
// answered by the tick's states 12 to 15.

#include "link/callback_number.h"
#include "link/com_dlg.h"
#include "link/dial_dlg.h"
#include "link/gsm_modem_drv.h"
#include "model/download_code.h"
#include "model/service.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "panel/panel.h"
#include "platform/text.h"
#include "registry/link_types.h"

namespace {

constexpr std::uint8_t kCallbackNumberMessage = 0x32;
constexpr int kTonesPause_ms = 3000;
constexpr int kCallEndWait_ms = 10000;

}  // namespace

// Entered from TickLoggingIn once the panel is logged in. The state is kIdle throughout, so ticks
// that run during the waits do nothing. Success leads to kPrepareAnswer, a refusal or missing
// reply to kCallbackFailed; after each wait an ended dialog is left as End set it.
void DialDlg::ArrangeCallback() {
    m_state = kIdle;
    CPanel& panel = m_panel;
    const std::string number = ModeSetting("CallbackPhone", "");
    // A number the message cannot carry whole would have the panel call a
    // wrong number: it is not sent.
    if (const int problem = CallbackNumberProblem(number, m_currentMode); problem != 0) {
        m_services.messages.ShowMessageById(problem);
        panel.Logout(false);
        if (!IsEnded()) m_state = kCallbackFailed;
        return;
    }
    std::vector<std::uint8_t> bytes;
    CService::PackHexDigits(platform::trim(number), bytes);
    panel.SendMemoryMessage(kCallbackNumberMessage, 0, bytes);
    if (panel.WaitForReply(0)) {
        if (IsEnded()) return;
        const bool logged_out = panel.Logout(true);
        if (IsEnded()) return;
        if (logged_out) {
            PumpMessagesFor(2000);
            if (!IsEnded()) m_state = kPrepareAnswer;
        } else {
            m_state = kCallbackFailed;
        }
    } else {
        if (IsEnded()) return;
        panel.Logout(false);
        if (!IsEnded()) m_state = kCallbackFailed;
    }
}

// Stops at the first command that fails. The auto-answer set here is what lets PrepareGsmAnswer go
// straight to kWaitIncoming, without the states that prepare a PSTN modem.
bool DialDlg::InitGsmModem() {
    m_connectEnabled = false;
    m_hangUpEnabled = true;
    SetStatus(33002);
    StartProgress(0);
    CGSMModemDrv driver(m_com);
    return driver.SendCommand(GsmAutoAnswer, "1", CGSMModemDrv::kDefaultWait) &&
           driver.SendCommand(GsmEcho, "0", CGSMModemDrv::kDefaultWait) &&
           driver.SendCommand(GsmCallMonitor, "1", CGSMModemDrv::kDefaultWait);
}

// The panel's own code counts only while a new site is being bound; otherwise the stored or site
// code is used, and an empty text if there is none.
std::string DialDlg::DtmfDownloadCode() const {
    CPanel& panel = m_panel;
    if (!panel.DownloadCode().empty() && panel.SiteBinding() == CPanel::kBindNewSite) return panel.DownloadCode();
    return StoredOrSiteDownloadCode(m_services.settings, m_app.GetDocument()).value_or("");
}

// Returns true once the tones are sent and the awaited call report has come; the state is then
// kWaitIncoming. On false the caller, OnConnect, hangs up and so replaces whatever state was left
// here. The 2 added counts the call as a whole pair.
bool DialDlg::RequestDtmfCallback(const std::string& number, const std::string& callback_number) {
    m_attempts += 2;
    m_state = kIdle;
    if (!InitGsmModem()) return false;
    if (IsEnded()) return false;
    const std::string code = DownloadCodeTones(DtmfDownloadCode());
    CGSMModemDrv driver(m_com);
    auto send_tones = [&](const std::string& tones, bool secret) {
        return !IsEnded() && driver.SendCommand(GsmTones, tones, CGSMModemDrv::kDefaultWait, secret) == 1;
    };
    auto pump = [&](int ms) {
        PumpMessagesFor(ms);
        return !IsEnded();
    };
    bool called_back = false;
    if (driver.WaitCallActive(GsmVoiceDial, number, m_threeRingsTime) && !IsEnded()) {
        SetStatus(33008);
        // The chain stops at the first refused tone command or when the dialog ends during a
        // pause. If the code's tones are 1234, the modem gets "*1234#" twice, then "*0#", then the
        // call-back number and "#".
        if (pump(1000) && send_tones("*" + code + "#", true) && pump(kTonesPause_ms) &&
            send_tones("*" + code + "#", true) && pump(kTonesPause_ms) && send_tones("*0#", false) &&
            send_tones(CallbackNumberDigits(callback_number) + "#", false)) {
            std::string seen;
            called_back = m_panel.WaitForModemAnswer(kCallEndWait_ms, {"ECAV: 1,0,1"}, seen);
        }
    }
    if (IsEnded()) return false;
    if (called_back) {
        PrepareGsmAnswer();
        return true;
    }
    driver.SendCommand(GsmHangUp, nullptr, CGSMModemDrv::kDefaultWait);
    if (IsEnded()) return false;
    PrepareGsmAnswer();
    return false;
}

// m_tick starts at 0 because TickWaitIncoming measures its limit from here. The progress bar reads
// the same setting as that limit, 45 seconds by default.
void DialDlg::PrepareGsmAnswer() {
    SetStatus(43154);
    StartProgress(static_cast<int>(platform::parseLeadingInt(ModeSetting("Wait For Incoming Call", "45"))));
    m_tick = 0;
    m_state = kWaitIncoming;
    CGSMModemDrv driver(m_com);
    driver.SendCommand(GsmCallMonitor, "0", CGSMModemDrv::kNoWait);
    driver.SendCommand(GsmHangUp, nullptr, CGSMModemDrv::kNoWait);
}
