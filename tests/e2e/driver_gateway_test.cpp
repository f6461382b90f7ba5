// The headless driver over a stored gateway link on real time: the login
// control, the simulated gateway network on loopback and a simulated panel
// on a gateway's bus. What a script sees: the result line.

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include "gateway_bus_line.h"
#include "gateway_network_sim.h"
#include "link/gateway_link.h"
#include "model/communication_settings.h"
#include "model/service.h"
#include "panel_driver.h"
#include "panelsim/simulated_panel.h"
#include "platform/poll_loop.h"
#include "platform/test/recording_presenter.h"
#include "registry/link_types.h"
#include "shell/context_builder.h"
#include "support/temp_folder.h"
#include "template_site.h"
#include "turnpike_fixture.h"

namespace {

// Runs the driver inside the test process, on the same poll loop as the simulated network and
// panel, so one thread serves both ends of the link. SetUp builds the models into a home folder
// and stores the link's settings in a configuration folder; Run hands the same folders to the
// driver as arguments, which is how the settings reach it. A test first puts a panel on the
// gateway's bus, then calls Run and judges the result's exit code and line.
class DriverOverGateway : public ::testing::Test {
protected:
    // Ties the service account, the user, the gateway and the stored GWOwnerID together; they must
    // carry the same owner.
    static constexpr std::int32_t kOwner = 77;

    void SetUp() override {
        std::string error;
        for (const char* stem : {"classic30", "harbour64"})
            ASSERT_TRUE(
                BuildModelIntoHome(std::string(TARV_MODELS_DIR) + "/" + stem + ".model", folder / "home", 0, error))
                << error;
        folder.write("code", "5555\n");
        net.directory.serviceAccounts = {{"service", "s3rvice", kOwner}};
        net.directory.users = {{"alice", "wonder", kOwner}};
        net.directory.gateways = {{17, kOwner, "North office", {}}};
        ASSERT_TRUE(net.startWithRouterPort(2000));
        // The stored gateway link, as the options page stores it.
        ContextOptions options;
        options.loop = &loop;
        options.presenter = &presenter;
        options.configRoot = folder / "config";
        options.workingDirectory = folder / "home";
        // This context serves only to write the settings and is gone when SetUp ends, before a
        // test runs the driver.
        const auto context = BuildAppContext(std::move(options));
        CService& service = context->service();
        service.WriteSetting(comm_settings::WorkingModeSection(0), "Mode", "9");
        const std::string section = comm_settings::ModeSection(Gateway, 0);
        in_addr router{};
        ASSERT_EQ(::inet_pton(AF_INET, net.router.address().c_str(), &router), 1);
        // inet_pton gives the address in network byte order; ntohl makes the first octet the
        // highest byte on any machine.
        const std::uint32_t address = ntohl(router.s_addr);
        for (int i = 0; i < 4; ++i)
            service.WriteSetting(section, "GWIPAddressField" + std::to_string(i + 1),
                                 std::to_string((address >> (24 - 8 * i)) & 0xFF));
        service.WriteSetting(section, "GWUserName", "alice");
        service.WriteProtectedSetting(section, "GWUserPassword", "wonder");
        service.WriteSetting(section, "GWOwnerID", std::to_string(kOwner));
        service.WriteSetting(section, "GWTimeOut", "5");
        service.WriteSetting(section, "GWUpdateGatewayList", "1");
        // The service account is separate from the user above; each pair must match its entry in
        // the simulated directory.
        service.WriteProtectedSetting(GatewayLink::kServiceSection, GatewayLink::kServiceUserEntry, "service");
        service.WriteProtectedSetting(GatewayLink::kServiceSection, GatewayLink::kServicePasswordEntry, "s3rvice");
    }
    void TearDown() override {
        // The panel is attached to the bus line, so it is detached and destroyed before the line.
        // It is null when a test stopped before creating it.
        if (panel) panel->detach();
        panel.reset();
        busLine.reset();
    }
    void PanelBehindGateway(const std::string& preset) {
        // Gateway 17 is the one listed in SetUp, and the preset must be a known name, since both
        // results are dereferenced unchecked.
        busLine = std::make_unique<gatewaysim::GatewayBusLine>(loop, *net.gateway(17), 3);
        panel = std::make_unique<panelsim::SimulatedPanel>(loop, *panelsim::PanelConfig::preset(preset));
        panel->attach(*busLine);
    }
    panel_driver::Result Run(std::vector<std::string> args) {
        // The common options go in front, so the test's own words stay together at the end as the
        // command.
        args.insert(args.begin(), {"--home", (folder / "home").string(), "--config", (folder / "config").string(),
                                   "--code-file", (folder / "code").string()});
        std::string error;
        auto options = panel_driver::Options::Parse(args, error);
        // Arguments that do not parse give exit code 2, which tells them from a run that failed
        // with 1.
        if (!options) return {2, "error: " + error, {}};
        return panel_driver::Run(*options, loop, presenter);
    }

    // Declared first and so destroyed last, because the network, the bus line and the panel work
    // on this loop.
    platform::PollLoop loop;
    platform::RecordingPresenter presenter;
    TempFolder folder;
    GatewayListFolder listFolder;
    gatewaysim::GatewayNetworkSim net{loop};
    std::unique_ptr<gatewaysim::GatewayBusLine> busLine;
    std::unique_ptr<panelsim::SimulatedPanel> panel;
};

TEST_F(DriverOverGateway, UploadsThroughTheStoredGatewayLink) {
    PanelBehindGateway("classic30");
    panel->memory().poke(0x100, std::vector<std::uint8_t>{42});
    const std::string site = (folder / "gw.tvx").string();
    const panel_driver::Result result = Run({"upload", site, "clock"});
    EXPECT_EQ(result.exitCode, 0) << result.line;
    EXPECT_EQ(result.line, "ok: uploaded Tarvos Classic 30 into " + site + "; clock read");
    // The driver has returned, but the gateway notices the closed connection only when the loop
    // turns again, so it is run for up to five seconds.
    loop.runUntil([&] { return net.gateway(17)->openConnections() == 0; }, 5000);
    EXPECT_EQ(net.gateway(17)->openConnections(), 0u);
}

// The gateway reads 8-byte blocks at 16-bit addresses: a panel with tables
// beyond 0xFFFF cannot be uploaded over it, and the result line says which
// and why.
TEST_F(DriverOverGateway, AnUploadTheGatewayCannotReadSaysWhy) {
    PanelBehindGateway("harbour64");
    const panel_driver::Result result = Run({"upload", (folder / "gw.tvx").string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.line.find("the upload failed: "), std::string::npos) << result.line;
    EXPECT_NE(result.line.find("cannot be read over this link"), std::string::npos) << result.line;
    // A failed upload must not leave a site file that a script could take for a good one.
    EXPECT_FALSE(std::filesystem::exists(folder / "gw.tvx"));
}

// A failure of the chain ends the run: nobody is there to press Cancel.
TEST_F(DriverOverGateway, AChainThatFailsEndsTheRunWithItsStatus) {
    PanelBehindGateway("classic30");
    // Set after the panel is in place and before the run, so the driver meets the refusal on its
    // first attempt.
    net.gateway(17)->fault = gatewaysim::Fault::Refuse;
    const auto start = std::chrono::steady_clock::now();
    const panel_driver::Result result = Run({"clock"});
    EXPECT_EQ(result.exitCode, 1);
    // The text ends in a minus sign, so any negative status passes.
    EXPECT_NE(result.line.find("the link could not be opened: gateway status -"), std::string::npos) << result.line;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

}  // namespace
