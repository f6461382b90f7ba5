// The whole road through the gateway network: the communications window in
// gateway mode, the login control, the simulated network, and a simulated
// panel on the bus of a simulated gateway. The login chain, the session
// start, the login to the panel and an upload; and for each way a chain can
// fail, the status it ends with and the status window closed.

#include <arpa/inet.h>

#include "components/login_control/turnpike.h"
#include "components/login_control/turnpike_enums.h"
#include "gateway_bus_line.h"
#include "gateway_network_sim.h"
#include "link/gateway_link.h"
#include "model/communication_settings.h"
#include "model/service.h"
#include "model/tarv_app.h"
#include "model/tarv_model.h"
#include "model/tarv_models.h"
#include "platform/settings_store.h"
#include "registry/link_types.h"
#include "session_fixture.h"
#include "turnpike_fixture.h"

namespace {

class GatewayRoad : public SessionFixture {
protected:
    GatewayRoad() : link(InstallGatewayLink(site.test.context())) {}

    void SetUp() override {
        net.directory.serviceAccounts = {{"service", "s3rvice", kOwner}};
        net.directory.users = {{"alice", "wonder", kOwner}};
        net.directory.gateways = {{17, kOwner, "North office", {}}};
        ASSERT_TRUE(net.startWithRouterPort(2000));
        com.Create();
        com.SetVisible(true);
        CService& service = site.test.context().service();
        service.WriteSetting(comm_settings::WorkingModeSection(0), "Mode", "9");
        const std::string section = comm_settings::ModeSection(Gateway, 0);
        in_addr router{};
        ASSERT_EQ(::inet_pton(AF_INET, net.router.address().c_str(), &router), 1);
        const std::uint32_t address = ntohl(router.s_addr);
        for (int i = 0; i < 4; ++i)
            service.WriteSetting(section, "GWIPAddressField" + std::to_string(i + 1),
                                 std::to_string((address >> (24 - 8 * i)) & 0xFF));
        service.WriteSetting(section, "GWUserName", "alice");
        service.WriteProtectedSetting(section, "GWUserPassword", "wonder");
        service.WriteSetting(section, "GWOwnerID", std::to_string(kOwner));
        service.WriteSetting(section, "GWTimeOut", "10");
        service.WriteSetting(section, "GWUpdateGatewayList", "1");
        service.WriteProtectedSetting(GatewayLink::kServiceSection, GatewayLink::kServiceUserEntry, "service");
        service.WriteProtectedSetting(GatewayLink::kServiceSection, GatewayLink::kServicePasswordEntry, "s3rvice");
    }

    // The panel of a preset behind gateway 17, and the site of its model.
    void PanelBehindGateway(const std::string& preset) {
        auto config = panelsim::PanelConfig::preset(preset);
        ASSERT_TRUE(config);
        busLine = std::make_unique<gatewaysim::GatewayBusLine>(loop, *net.gateway(17), 3);
        panel = std::make_unique<panelsim::SimulatedPanel>(loop, *config);
        panel->attach(*busLine);
        CTarvModel* model = site.test.context().app().m_models.FindModel(
            CTarvModel::MakeKey(config->identity.family, config->identity.type, config->identity.subtype));
        ASSERT_NE(model, nullptr);
        site.Document().SetModel(model);
        ASSERT_TRUE(site.Document().NewFromTemplate());
    }

    void TearDown() override {
        // The panel leaves the bus before the network goes.
        if (panel) panel->detach();
        panel.reset();
        busLine.reset();
    }

    // Connects in gateway mode; the state reached.
    int ConnectGateway() { return com.Connect(1); }

    static constexpr std::int32_t kOwner = 77;
    GatewayLink& link;
    GatewayListFolder runtime;
    gatewaysim::GatewayNetworkSim net{loop};
    std::unique_ptr<gatewaysim::GatewayBusLine> busLine;
};

TEST_F(GatewayRoad, LogsInUploadsAndLogsOutThroughTheGateway) {
    PanelBehindGateway("classic30");
    for (int i = 0; i < 5; ++i) panel->logEvent(static_cast<std::uint8_t>(i + 1), 'B');
    ASSERT_TRUE(LogIn());
    EXPECT_EQ(com.connectionState, kGatewayConnected);
    EXPECT_EQ(com.gatewayStatusCode, 83);
    EXPECT_FALSE(link.StatusWindow().IsVisible());
    // Over the gateway a block is 8 bytes, whatever the panel.
    EXPECT_EQ(session.BlockSize(), 8);
    // The list came from the proxy, into the runtime folder.
    EXPECT_TRUE(std::filesystem::exists(runtime.listFile()));

    ASSERT_TRUE(session.CustomizedFullUpload(2));
    ASSERT_TRUE(WaitWhileFlags(CPanel::kWholeUpload));
    EXPECT_TRUE(Shown(32841));
    EXPECT_EQ(ImageRange(0x4DF, 0x41), PanelRange(0x4DF, 0x41));
    EXPECT_TRUE(session.IsUploaded());

    EXPECT_TRUE(session.Logout(false));
    ASSERT_TRUE(loop.runUntil([&] { return com.connectionState == kClosed; }, 10'000));
    EXPECT_FALSE(link.Control()->ConnectionStatus());
    loop.runUntil([&] { return net.gateway(17)->openConnections() == 0; }, 5000);
    EXPECT_EQ(net.gateway(17)->openConnections(), 0u);
}

// Failures of every step: the status window shows the failure, keeps it
// until the operator cancels, and the link ends closed.
TEST_F(GatewayRoad, EveryFailureEndsClosedWithTheWindowGone) {
    using gatewaysim::Fault;
    PanelBehindGateway("classic30");
    struct Case {
        const char* what;
        std::function<void()> arrange;
    };
    const std::vector<Case> cases = {
        {"router refuses", [&] { net.router.fault = Fault::Refuse; }},
        {"router silent", [&] { net.router.fault = Fault::Silent; }},
        {"proxy refuses", [&] { net.proxy.fault = Fault::Refuse; }},
        {"proxy silent", [&] { net.proxy.fault = Fault::Silent; }},
        {"tracing service refuses", [&] { net.tracer.refusalCode = 35; }},
        {"tracing service silent", [&] { net.tracer.fault = Fault::Silent; }},
        {"gateway refuses", [&] { net.gateway(17)->fault = Fault::Refuse; }},
        {"gateway silent", [&] { net.gateway(17)->fault = Fault::Silent; }},
    };
    CGatewayConnectionStatus& window = link.StatusWindow();
    // The operator presses Cancel once the failure is on show.
    const platform::TimerId operator_timer = loop.startTimer(500, [&] {
        if (window.IsVisible() && window.IsFailed()) window.OnCancel();
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        const std::int64_t start = loop.now();
        EXPECT_EQ(ConnectGateway(), 0);
        EXPECT_LE(loop.now() - start, 40'000);
        EXPECT_LT(com.gatewayStatusCode, 0);
        EXPECT_EQ(com.connectionState, kClosed);
        EXPECT_FALSE(window.IsVisible());
        EXPECT_TRUE(window.IsFailed());
        EXPECT_EQ(session.GetSessionFlags(), 0u);
        net.router.fault = net.proxy.fault = net.tracer.fault = net.gateway(17)->fault = Fault::None;
        net.tracer.refusalCode.reset();
        loop.runFor(6000);
    }
    loop.killTimer(operator_timer);
    // And after all that, a connection works.
    EXPECT_TRUE(LogIn());
}

TEST_F(GatewayRoad, InAnUnattendedRunAFailureClosesTheWindowByItself) {
    PanelBehindGateway("classic30");
    site.test.context().service().EnableMessageBoxes(false);
    net.gateway(17)->fault = gatewaysim::Fault::Refuse;
    EXPECT_EQ(ConnectGateway(), 0);
    EXPECT_EQ(com.connectionState, kClosed);
    EXPECT_FALSE(link.StatusWindow().IsVisible());
    site.test.context().service().EnableMessageBoxes(true);
}

// An unattended run cannot choose among several gateways: it connects to
// none (an automatic download could otherwise write one customer's changes
// into another's panel) and ends at once.
TEST_F(GatewayRoad, AnUnattendedRunNeverPicksOneOfSeveralGateways) {
    net.directory.gateways.push_back({23, kOwner, "Depot", {}});
    PanelBehindGateway("classic30");
    site.test.context().service().EnableMessageBoxes(false);
    const std::int64_t start = loop.now();
    EXPECT_EQ(ConnectGateway(), 0);
    EXPECT_LE(loop.now() - start, 30'000);
    EXPECT_EQ(com.gatewayStatusCode, QorvTurnpike::kChainAbandoned);
    EXPECT_EQ(com.connectionState, kClosed);
    EXPECT_FALSE(link.StatusWindow().IsVisible());
    EXPECT_EQ(net.gateway(17)->openConnections(), 0u);
    EXPECT_TRUE(net.tracer.received.empty());  // no gateway was asked for
    EXPECT_FALSE(panel->loggedIn());
    site.test.context().service().EnableMessageBoxes(true);
}

TEST_F(GatewayRoad, CancelWhileConnectingStopsTheChain) {
    PanelBehindGateway("classic30");
    net.tracer.stepDelay_ms = 5000;
    CGatewayConnectionStatus& window = link.StatusWindow();
    EXPECT_TRUE(window.IsCancelEnabled());
    const platform::TimerId operator_timer = loop.singleShot(3000, [&] { window.OnCancel(); });
    EXPECT_EQ(ConnectGateway(), 0);
    loop.killTimer(operator_timer);
    EXPECT_EQ(com.connectionState, kClosed);
    EXPECT_FALSE(link.Control()->ChainRunning());
    loop.runFor(30'000);
    EXPECT_EQ(com.connectionState, kClosed);
    EXPECT_NE(com.gatewayStatusCode, 83);
    EXPECT_EQ(net.gateway(17)->openConnections(), 0u);
    EXPECT_FALSE(panel->loggedIn());
}

// A block the control delivers with an error code carries no panel data.
TEST_F(GatewayRoad, BlocksWithAnErrorCodeDoNotReachTheSession) {
    PanelBehindGateway("classic30");
    ASSERT_TRUE(LogIn());
    const std::size_t lines = com.MessagesLog().GetLines().size();
    const std::vector<std::uint8_t> ack = {0x0D, 0x02, 0xFD, 0x0A};
    link.ControlEvents().DataReceived(QorvTurnpike::tpkTimeout, ack, 1);
    link.ControlEvents().DataReceived(QorvTurnpike::tpkGeneralError, ack, 1);
    EXPECT_EQ(com.MessagesLog().GetLines().size(), lines);
    link.ControlEvents().DataReceived(QorvTurnpike::tpkDataReceived, ack, 1);
    EXPECT_EQ(com.MessagesLog().GetLines().size(), lines + 1);
}

TEST_F(GatewayRoad, TheServiceAccountIsASettingWithTheDeliveredDefault) {
    CService& service = site.test.context().service();
    EXPECT_EQ(link.ServiceUsername(), "service");
    // Kept protected, never as plain text.
    const auto stored =
        site.test.context().app().GetProfile()->read(GatewayLink::kServiceSection, GatewayLink::kServicePasswordEntry);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->find("s3rvice"), std::string::npos);
    service.WriteSetting(GatewayLink::kServiceSection, GatewayLink::kServiceUserEntry, "");
    EXPECT_EQ(link.ServiceUsername(), "");
    site.test.context().app().GetProfile()->remove(GatewayLink::kServiceSection, GatewayLink::kServicePasswordEntry);
    EXPECT_EQ(link.ServicePassword(), "quietlanternsglowing");
}

}  // namespace
