#pragma once
// The "Gateway" window shown while a gateway connection is being built, as
// a controller. Once a second it copies the gateway status that the
// communications window keeps, shows it with a progress bar and a countdown
// of the connection time-out, and ends with OK when the gateway is
// connected (83). A failure (a negative code) stops the ticks and shows the
// failure look. Cancel works at every moment: the operator never has to
// wait for a chain to give up. In an unattended run a failure ends the
// window at once, as nobody is there to press Cancel.

#include <string>

#include "model/app_services.h"
#include "platform/loop.h"
#include "platform/signal.h"

class CComDlg;
class CPanel;

class CGatewayConnectionStatus {
public:
    static constexpr int kTimerId = 3785;
    static constexpr int kTick_ms = 1000;
    static constexpr int kConnected = 83;
    // A wait left open by the network ends here at the latest.
    static constexpr int kLongestWait_ms = 25 * 60 * 1000;
    enum Result { kNone = 0, kOk = 1, kCancel = 2 };

    // Cancel logs the panel out.
    CGatewayConnectionStatus(platform::Loop& loop, const CComDlg& com, AppServices services, CPanel& panel);
    ~CGatewayConnectionStatus();
    CGatewayConnectionStatus(const CGatewayConnectionStatus&) = delete;
    CGatewayConnectionStatus& operator=(const CGatewayConnectionStatus&) = delete;

    void SetTimeout(int seconds) { m_timeout_s = seconds; }
    // Shows the window and runs the loop until it ends: kOk or kCancel.
    int DoModal();
    void OnTimer();
    // Cancel, Esc and the close box: logs out and ends with kCancel.
    void OnCancel();

    // What the view shows.
    bool IsVisible() const { return m_visible; }
    std::string GetStatusLine() const;  // "(%d) %s"
    const std::string& GetCountdownText() const { return m_countdown; }
    int GetProgressRange() const { return m_progressRange; }
    int GetProgressPosition() const { return m_progressPosition; }
    bool IsCancelEnabled() const { return true; }
    bool IsFailed() const { return m_failed; }
    int GetElapsed() const { return m_elapsed_s; }
    platform::Signal<> changed;

private:
    void UpdateCountdown();
    void End(Result result);
    void StopTimer();

    platform::Loop& m_loop;
    const CComDlg& m_com;
    AppServices m_services;
    CPanel& m_panel;
    platform::TimerId m_timer = 0;
    int m_timeout_s = 120;
    int m_elapsed_s = 0;
    int m_progressRange = 0;
    int m_progressPosition = 0;
    std::string m_statusText;
    int m_statusCode = 0;
    std::string m_timeoutLabel;
    std::string m_countdown;
    bool m_visible = false;
    bool m_failed = false;
    bool m_shownStatus = false;
    Result m_result = kNone;
};
