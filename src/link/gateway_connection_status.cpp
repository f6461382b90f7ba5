/*
 * Runs the wait for a gateway connection as a modal loop whose one-second timer polls the status
 * fields of the communications window. DoModal resets the state, starts the timer and blocks until
 * End stores a result other than kNone; OnTimer and OnCancel both finish through End. The time-out
 * only feeds the progress bar and the countdown: reaching it ends nothing here, and
 * kLongestWait_ms is what limits the wait.
 */
#include "link/gateway_connection_status.h"

#include <algorithm>

#include "link/com_dlg.h"
#include "panel/panel.h"
#include "platform/text.h"

CGatewayConnectionStatus::CGatewayConnectionStatus(platform::Loop& loop, const CComDlg& com, AppServices services,
                                                   CPanel& panel)
    : m_loop(loop), m_com(com), m_services(services), m_panel(panel) {}

CGatewayConnectionStatus::~CGatewayConnectionStatus() { StopTimer(); }

int CGatewayConnectionStatus::DoModal() {
    m_elapsed_s = 0;
    m_progressRange = 0;
    m_progressPosition = 0;
    m_statusText.clear();
    m_statusCode = 0;
    m_failed = false;
    m_shownStatus = false;
    m_result = kNone;
    m_timeoutLabel = m_services.texts.GetText(43056, "Timeout:");
    UpdateCountdown();
    m_visible = true;
    m_timer = m_loop.startTimer(kTick_ms, [this] { OnTimer(); });
    changed.notify();
    if (!m_loop.runUntil([this] { return m_result != kNone; }, kLongestWait_ms)) End(kCancel);
    return m_result;
}

void CGatewayConnectionStatus::OnTimer() {
    if (m_result != kNone) return;
    if (m_elapsed_s == 0) {
        m_progressRange = m_timeout_s;
        m_progressPosition = 0;
    }
    ++m_elapsed_s;
    // With a time-out of 120 the first tick gives position 1 and a countdown of 119; after 120
    // ticks they stay at 120 and 0.
    if (m_progressPosition < m_timeout_s) ++m_progressPosition;
    m_statusText = m_com.gatewayStatusText;
    m_statusCode = m_com.gatewayStatusCode;
    m_shownStatus = true;
    if (m_statusCode < 0 && !m_failed) {
        // The failure stays on show until the operator closes the window.
        m_failed = true;
        StopTimer();
    }
    UpdateCountdown();
    changed.notify();
    if (m_statusCode == kConnected) {
        End(kOk);
        return;
    }
    if (m_failed && !m_services.messages.AreMessageBoxesEnabled()) End(kCancel);
}

void CGatewayConnectionStatus::OnCancel() {
    if (m_result != kNone) return;
    m_panel.Logout(false);
    End(kCancel);
}

std::string CGatewayConnectionStatus::GetStatusLine() const {
    if (!m_shownStatus) return "Gateway status message";
    return platform::format("(%d) %s", m_statusCode, m_statusText.c_str());
}

void CGatewayConnectionStatus::UpdateCountdown() {
    if (m_statusCode < 0)
        m_countdown.clear();
    else
        m_countdown = platform::format("%s %d", m_timeoutLabel.c_str(), std::max(0, m_timeout_s - m_elapsed_s));
}

void CGatewayConnectionStatus::End(Result result) {
    StopTimer();
    m_result = result;
    m_visible = false;
    changed.notify();
}

void CGatewayConnectionStatus::StopTimer() {
    // Zero means no timer runs, so a failed tick, End and the destructor can each come here
    // without killing the same id twice.
    if (m_timer != 0) m_loop.killTimer(m_timer);
    m_timer = 0;
}
