#pragma once
// The gateway mode of the link (communication mode 9): the communications
// window reaches the gateway network through one gateway login control
// (QorvTurnpike). This glue reads the mode's settings, gives them to the
// control, runs the connection status window while the control logs in,
// carries frames to the control and its events back to the window.
//
// The control's own service account is a setting kept by the secrets store
// (section "Turnpike", "ServiceUsername" and "ServicePassword"); the
// delivered account stands in while none is stored.

#include <functional>
#include <memory>
#include <string>

#include "link/gateway_connection_status.h"

class AppContext;
class CComDlg;
class PanelTextEncoding;

namespace platform {
class Loop;
class Presenter;
}

namespace QorvTurnpike {
class Turnpike;
class TurnpikeEvents;
class frmSecurity;
class frmGatewayList;
}  // namespace QorvTurnpike

class GatewayLink {
public:
    static constexpr const char* kServiceSection = "Turnpike";
    static constexpr const char* kServiceUserEntry = "ServiceUsername";
    static constexpr const char* kServicePasswordEntry = "ServicePassword";
    static constexpr int kBus = 3;
    static constexpr int kClientKey = 1;

    // The control's messages go to the presenter under its own caption.
    GatewayLink(CComDlg& com, platform::Loop& loop, AppServices services, CPanel& panel, platform::Presenter& presenter,
                const PanelTextEncoding& encoding);
    ~GatewayLink();
    GatewayLink(const GatewayLink&) = delete;
    GatewayLink& operator=(const GatewayLink&) = delete;

    // The communications window's connect in mode 9: the state reached
    // (kGatewayConnected), or 0.
    int Connect(int login_after_connect);

    CGatewayConnectionStatus& StatusWindow() { return m_status; }
    // The control, made at the first connect; null before, or when the
    // gateway libraries cannot be loaded.
    QorvTurnpike::Turnpike* Control() { return m_control.get(); }
    // Where the control's events arrive.
    QorvTurnpike::TurnpikeEvents& ControlEvents();

    // The control's two forms, as the windows of the program show them;
    // without them no form is shown (a login needs a stored user name and
    // password, and the list's last gateway is taken).
    using LoginFormRunner = std::function<bool(QorvTurnpike::frmSecurity&)>;
    using ListFormRunner = std::function<bool(QorvTurnpike::frmGatewayList&)>;
    void SetFormRunners(LoginFormRunner login, ListFormRunner list);

    // The service account as stored (the delivered one while none is).
    std::string ServiceUsername() const;
    std::string ServicePassword() const;

private:
    class Events;
    class Host;
    friend class Events;
    friend class Host;

    bool MakeControl();

    int Number(const std::string& section, const char* entry, const char* fallback) const;

    CComDlg& m_com;
    platform::Loop& m_loop;
    ProfileSettings& m_settings;
    const PanelTextEncoding& m_encoding;
    CGatewayConnectionStatus m_status;
    std::shared_ptr<Events> m_events;
    std::shared_ptr<Host> m_host;
    std::unique_ptr<QorvTurnpike::Turnpike> m_control;
};

// Makes the gateway link of a context's communications window, for the
// context's lifetime, and plugs it into the window's seams.
GatewayLink& InstallGatewayLink(AppContext& context);
