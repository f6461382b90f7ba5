// The session timer's tick (resends, give-ups, idle ends) and the logout
// through which every session ends.

#include "model/communication_settings.h"
#include "model/service.h"
#include "model/site_hooks.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/transfer_map.h"
#include "panel/panel.h"
#include "panel/panel_frame.h"
#include "panel/session_link.h"
#include "panel/session_links.h"
#include "platform/text.h"
#include "registry/app_context.h"
#include "registry/link_types.h"

using namespace session_links;

namespace {

// These limits are in timer ticks, compared with link->tickCount, which goes back to 0 with each
// accepted frame and each resend.
constexpr int kUploadSilenceTicks = 30;
constexpr int kIdleSilenceTicks = 60;
constexpr int kLoginSilenceTicks = 30;
constexpr int kBlockResends = 10;
constexpr int kResends = 10;
constexpr int kServerListResends = 150;
constexpr int kModemExtraResends = 4;
constexpr int kExitFrameTries = 3;

void SetMessagePane(const std::string& text) {
    if (SiteViews* views = Views()) views->SetMessagePaneText(text);
}

}  // namespace

// The tests run in order of priority and each match returns, so one tick does one thing at most. A
// block download is handled before the general resend, because its block is built anew from the
// image.
void CPanel::OnTimerTick() {
    SessionLink* link = LiveComDlg();
    if (!link) return;
    const int mode = link->GetWorkingMode("0");
    const bool modem = comm_settings::IsModemMode(static_cast<unsigned char>(mode));
    // Ticks without a byte before a frame counts as unanswered.
    const int silence_limit = modem ? 9 : 3;
    const int silence = link->tickCount;
    // A session that stays silent ends; the device commands that waited
    // for an 0xB0 reply end with it.
    auto end_silent_session = [this] {
        const bool was_extended = IsExtendedReplyExpected();
        Logout(false);
        if (was_extended) BusyMask() = 0;
        theService().ShowMessageById(32837);
    };

    // The wish to close waits until no session flag is set and no wait is running. It is cleared
    // first, so the window is asked to close only once.
    if (m_bCloseWhenIdle && !m_bInWait && m_sessionFlags == 0) {
        m_bCloseWhenIdle = false;
        if (SiteViews* views = Views()) views->RequestMainWindowClose();
        return;
    }
    // The resend branch below restarts the count long before 30, so this mainly ends an upload
    // that is not waiting for a reply.
    if ((m_sessionFlags & (kWholeUpload | kListUpload)) && silence >= kUploadSilenceTicks) {
        Logout(false);
        theService().ShowMessageById(32838);
        m_nRetryCount = 0;
        return;
    }
    if ((m_sessionFlags & kBlockDownload) && silence >= silence_limit) {
        if (m_nRetryCount < kBlockResends) {
            ++m_nRetryCount;
            // The mark is set only around this call: it keeps TransmitFrame from zeroing
            // m_nRetryCount, which would make the resends endless.
            m_bResendingBlock = true;
            m_transfers.ResendDownloadBlock();
            m_bResendingBlock = false;
            link->tickCount = 0;
        } else {
            Logout(false);
            theService().ShowMessageById(32824);
            m_nRetryCount = 0;
        }
        return;
    }
    if ((m_sessionFlags & kWaitingReply) && silence >= silence_limit) {
        if (m_lastFrame.size() < 2) return;
        int base = kResends;
        if (mode == Server && (m_sessionFlags & kListUpload)) {
            const std::string map =
                transfer_map::Padded(theService().GetSetting("Settings", "TableTransferMap", std::string(60, '0')));
            if (transfer_map::IsOn(map, 7)) {
                base = kServerListResends;
                if (m_nDataFrames > 0) --m_nDataFrames;
            }
        }
        // The limit is 10 resends, or 14 over a modem; for the server's list upload with position
        // 7 of the map on it is 150 or 154.
        const int limit = base + (modem ? kModemExtraResends : 0);
        if (m_nRetryCount >= limit) {
            SetMessagePane("");
            end_silent_session();
            m_nRetryCount = 0;
            return;
        }
        ++m_nRetryCount;
        // With a base of 10 the baud rate is changed once, before the fifth resend; the equality
        // keeps later resends from changing it again.
        if (m_lastFrame[1] == panel_op::SessionStart && mode == Server && m_nRetryCount == base / 2)
            link->ChangeBaudRate(-1);
        // An unanswered exit frame is sent again twice. The third count clears the waiting bit
        // without a message, which ends the WaitForReply inside Logout.
        if (m_lastFrame[1] == panel_op::ExitProgramming && m_nRetryCount >= kExitFrameTries) {
            m_sessionFlags &= ~kWaitingReply;
            return;
        }
        SetStatusIcon(5);
        SetMessagePane(platform::format("retry sending message #%02d", m_nRetryCount));
        link->SendBytes(m_lastFrame);
        link->tickCount = 0;
        return;
    }
    // The flags are compared whole, not by bit: a session with a transfer or an open reply is not
    // idle.
    if ((m_sessionFlags == kLoggedIn && silence >= kIdleSilenceTicks) ||
        (m_sessionFlags == kLoginPending && silence >= kLoginSilenceTicks)) {
        end_silent_session();
        return;
    }
    if (CTarvDoc* document = GetOpenDocument()) document->RefreshLockFile();
}

bool CPanel::Logout(bool send_time) {
    SessionLink* link = ComDlg();
    // With no open link there is nothing to end and false is returned. The result is also false
    // when the clock was sent and the panel did not answer.
    if (!link || link->connectionState == kClosed) return false;
    // Decided now: the waits below may end the upload's bits themselves.
    const bool uploading = (m_sessionFlags & (kWholeUpload | kListUpload)) != 0;
    bool result = true;
    if (send_time) {
        bool time_sent = false;
        // The clock only of a panel the session knows: a model that was not
        // found (the login still pending) may keep anything at that address.
        if ((m_sessionFlags & kLoggedIn) && BusyMask() != kServerMode &&
            theService().GetSetting(comm_settings::kCommonSection, "UpdateTimeDateOnLogout", "0") == "1") {
            SetPanelDateTime(GetTimeZoneCorrection());
            result = WaitForReply(0);
            time_sent = true;
        }
        // After an unanswered clock WaitForReply has already reset the session, so no exit frame
        // is tried.
        if (!time_sent || result) {
            SendSessionMessage(panel_op::ExitProgramming, 0, {});
            WaitForReply(0);
        }
    }
    // The upload state read at the start is handed on here, so the snapshot is restored even if a
    // wait above has cleared the bits.
    ResetSessionFlags(0, uploading);
    link->HangUp();
    m_lastFrame.clear();
    SetStatusIcon(0);
    m_nSiteBinding = kBindCheckModel;
    ShowPanelStateInStatusBar(-1);
    CloseProgress();
    return result;
}
