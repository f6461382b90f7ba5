/*
 * Joins the communications window to the gateway login control through three callbacks, for
 * connect, output and disconnect, which the constructor installs and the destructor takes back.
 * Connect reads the channel's settings, makes the control on first use, starts its login and then
 * blocks in the status window while the loop runs. Control events pass through Events into the
 * communications window, whose status fields the status window polls, so the outcome of a login is
 * read from there and not from a return value of the control.
 */
#include "link/gateway_link.h"

#include <algorithm>

#include "components/login_control/turnpike.h"
#include "components/login_control/turnpike_enums.h"
#include "components/login_control/turnpike_events.h"
#include "components/login_control/turnpike_host.h"
#include "link/com_dlg.h"
#include "model/communication_settings.h"
#include "model/panel_text_encoding.h"
#include "model/service.h"
#include "model/tarv_app.h"
#include "platform/presenter.h"
#include "platform/text.h"
#include "registry/app_context.h"
#include "registry/link_types.h"

namespace {

// The account the control was delivered with, until one is stored.
constexpr const char* kDeliveredServiceUser = "harborsync";
constexpr const char* kDeliveredServicePassword = "quietlanternsglowing";

}  // namespace

// The control's events, handed to the communications window.
class GatewayLink::Events : public QorvTurnpike::TurnpikeEvents {
public:
    explicit Events(CComDlg& com) : m_com(com) {}

    void DataReceived(std::int16_t ErrorCode, const std::vector<std::uint8_t>& Datablock, std::int32_t) override {
        // A time-out or a failed request brings no panel data, whatever the block holds.
        if (ErrorCode != QorvTurnpike::tpkDataReceived) return;
        m_com.OnDataReceivedGateway(Datablock);
    }
    void ConnectionStatus(std::int32_t StatusCode, const std::string& StatusDescription) override {
        m_com.OnConnectionStatusGateway(StatusCode, StatusDescription);
    }
    void ConnectionTerminated() override { m_com.OnConnectionTerminatedGateway(); }

private:
    CComDlg& m_com;
};

// The control's messages go to the program's presenter (silent in unattended
// runs, where a question counts as answered Yes); its forms to the windows
// the program installed.
class GatewayLink::Host : public QorvTurnpike::TurnpikeHost {
public:
    Host(UserMessages& messages, platform::Presenter& presenter) : m_messages(messages), m_presenter(presenter) {}

    int ShowMessage(const std::string& text, int style) override {
        // The mask keeps the low four bits of the style, so higher bits such as an icon do not
        // hide a Yes/No question.
        const bool question = (style & 0xF) == QorvTurnpike::msg::YesNo;
        if (!m_messages.AreMessageBoxesEnabled()) return question ? platform::mb::IdYes : platform::mb::IdOk;
        platform::MessageRequest request;
        request.text = text;
        request.caption = QorvTurnpike::kMessageTitle;
        request.style = static_cast<unsigned>(style);
        return m_presenter.showMessage(request);
    }
    bool RunLoginForm(QorvTurnpike::frmSecurity& form) override {
        // With no runner installed the answer is false, and the empty std::function is not called,
        // which would throw.
        return m_messages.AreMessageBoxesEnabled() && login && login(form);
    }
    bool RunGatewayList(QorvTurnpike::frmGatewayList& form) override {
        return m_messages.AreMessageBoxesEnabled() && list && list(form);
    }

    LoginFormRunner login;
    ListFormRunner list;

private:
    UserMessages& m_messages;
    platform::Presenter& m_presenter;
};

GatewayLink::GatewayLink(CComDlg& com, platform::Loop& loop, AppServices services, CPanel& panel,
                         platform::Presenter& presenter, const PanelTextEncoding& encoding)
    : m_com(com),
      m_loop(loop),
      m_settings(services.settings),
      m_encoding(encoding),
      m_status(loop, com, services, panel),
      m_events(std::make_shared<Events>(com)),
      m_host(std::make_shared<Host>(services.messages, presenter)) {
    m_com.SetGatewayConnector([this](int login_after_connect) { return Connect(login_after_connect); });
    m_com.SetGatewayOutput([this](const std::vector<std::uint8_t>& frame) {
        // Before the first connect there is no control yet, and a frame is dropped.
        if (m_control) m_control->Output(frame, kClientKey);
    });
    m_com.SetGatewayDisconnect([this] {
        if (m_control) m_control->Disconnect();
    });
}

GatewayLink::~GatewayLink() {
    // The callbacks capture this, so they are taken out before the object goes; otherwise the
    // window could call into a destroyed link.
    m_com.SetGatewayConnector(nullptr);
    m_com.SetGatewayOutput(nullptr);
    m_com.SetGatewayDisconnect(nullptr);
    m_control.reset();
}

QorvTurnpike::TurnpikeEvents& GatewayLink::ControlEvents() { return *m_events; }

void GatewayLink::SetFormRunners(LoginFormRunner login, ListFormRunner list) {
    // The runners live in the host object shared with the control, so they can be set before or
    // after the control is made.
    m_host->login = std::move(login);
    m_host->list = std::move(list);
}

std::string GatewayLink::ServiceUsername() const {
    return m_settings.GetProtectedSetting(kServiceSection, kServiceUserEntry, kDeliveredServiceUser);
}

std::string GatewayLink::ServicePassword() const {
    return m_settings.GetProtectedSetting(kServiceSection, kServicePasswordEntry, kDeliveredServicePassword);
}

int GatewayLink::Number(const std::string& section, const char* entry, const char* fallback) const {
    return static_cast<int>(platform::parseLeadingInt(m_settings.GetSetting(section, entry, fallback)));
}

bool GatewayLink::MakeControl() {
    // One control serves all later connects. After a failed Create the pointer stays null, so the
    // next connect tries again.
    if (m_control) return true;
    m_control = QorvTurnpike::Turnpike::Create(m_loop);
    if (!m_control) return false;
    m_control->SetEventSink(m_events);
    m_control->SetHost(m_host);
    return true;
}

// The argument is ignored, as the panel session starts on the gateway's connected status. The call
// returns only when the status window has ended.
int GatewayLink::Connect(int) {
    const std::string section = comm_settings::ModeSection(Gateway, m_com.ChannelNumber());
    const bool update_list = Number(section, "GWUpdateGatewayList", "0") != 0;
    const std::string user = m_settings.GetSetting(section, "GWUserName", "");
    const std::string password = m_settings.GetProtectedSetting(section, "GWUserPassword", "");
    const int timeout_s = Number(section, "GWTimeOut", "120");
    const int owner = Number(section, "GWOwnerID", "120");
    // The mask keeps each address field within one byte: a stored 300 becomes 44, and -1 becomes
    // 255.
    const std::string entry_point = platform::format("%d.%d.%d.%d", Number(section, "GWIPAddressField1", "0") & 0xFF,
                                                     Number(section, "GWIPAddressField2", "0") & 0xFF,
                                                     Number(section, "GWIPAddressField3", "0") & 0xFF,
                                                     Number(section, "GWIPAddressField4", "0") & 0xFF);
    if (!MakeControl()) {
        // Reported with a negative code, like a failure of the control. The connection state has
        // not been changed yet, so there is nothing to put back.
        m_com.OnConnectionStatusGateway(-12, "The gateway libraries could not be loaded");
        return 0;
    }
    m_control->EntryPointIP(entry_point);
    m_control->OwnerID(owner);
    m_control->Bus(kBus);
    // The control takes a 16-bit value, so 40000 becomes 32767 and -5 becomes 0.
    m_control->ConnectionTimeout(static_cast<std::int16_t>(std::clamp(timeout_s, 0, 0x7FFF)));
    // Read again at each connect, so a newly stored account is used without making a new control.
    m_control->SetServiceAccount(ServiceUsername(), ServicePassword());
    m_control->SetListCodePage(m_encoding.GetLegacyCodePage());
    m_com.gatewayStatusText = "Gateway:Waiting for connection...";
    // A code left from an earlier attempt would end the status window, or show a failure, at its
    // first tick. The fields and the connecting state are set before the control's Connect, so
    // that a status reported during that call is not overwritten.
    m_com.gatewayStatusCode = 0;
    m_status.SetTimeout(timeout_s);
    m_com.connectionState = kGatewayConnecting;
    m_control->Connect(user, password, update_list);
    // Cancel, a failure and the longest wait all arrive here as kCancel.
    if (m_status.DoModal() != CGatewayConnectionStatus::kOk) {
        m_com.HangUp();
        // The chain stops where it is; a link that never came up is closed.
        if (m_control->ChainRunning()) m_control->Disconnect();
        // Only a state still at connecting is closed; one that the hang-up or an event has already
        // moved on is kept.
        if (m_com.connectionState == kGatewayConnecting) m_com.connectionState = kClosed;
        return 0;
    }
    return m_com.connectionState;
}

// The link holds references to the context's own objects and is owned by the context, so the
// returned reference must not outlive it.
GatewayLink& InstallGatewayLink(AppContext& context) {
    // The loop of the context is the one its objects were made with.
    GatewayLink& link = context.Adopt(
        std::make_unique<GatewayLink>(context.comDlg(), context.loop(), context.services(), context.panel(),
                                      context.presenter(), context.service()));
    return link;
}
