// A whole upload of the older sample panel on real time over loopback:
// through the simulated gateway network (login control, gateway, the panel
// on the gateway's bus) and, side by side, over plain TCP/IP to the same
// simulated panel. Reported per run: the wall time and the frames sent.
// Goal: within 1.1 times plain TCP/IP.

#include <arpa/inet.h>

#include <filesystem>
#include <memory>

#include "gateway_bus_line.h"
#include "gateway_network_sim.h"
#include "harness.h"
#include "link/com_dlg.h"
#include "link/gateway_link.h"
#include "model/communication_settings.h"
#include "model/service.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "model/tarv_models.h"
#include "panel/panel.h"
#include "panelsim/simulated_panel.h"
#include "panelsim/tcp_panel_server.h"
#include "platform/poll_loop.h"
#include "platform/presenter.h"
#include "registry/link_types.h"
#include "shell/context_builder.h"
#include "template_site.h"

namespace {

constexpr const char* kPreset = "classic30";
constexpr std::int32_t kOwner = 77;

class QuietPresenter : public platform::Presenter {
public:
    int showMessage(const platform::MessageRequest& request) override {
        return platform::mb::defaultAnswer(request.style);
    }
};

// The program's core on a real-time loop with the sample models, a
// simulated panel, and the site of its model open.
class LoopbackSession {
public:
    LoopbackSession() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarv-gateway-bench-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        std::filesystem::create_directories(root_ / "run");
        std::filesystem::permissions(root_ / "run", std::filesystem::perms::owner_all);
        ::setenv("XDG_RUNTIME_DIR", (root_ / "run").c_str(), 1);
        std::string error;
        BuildModelIntoHome(std::string(TARV_MODELS_DIR) + "/" + kPreset + ".model", root_ / "home", 0, error);
        ContextOptions options;
        options.loop = &loop;
        options.presenter = &presenter;
        options.configRoot = root_ / "config";
        options.workingDirectory = root_ / "home";
        context = BuildAppContext(std::move(options));
        CTarvApp& app = context->app();
        app.m_models.LoadAll(root_ / "home");
        app.SetDocument(std::make_unique<CTarvDoc>());
        auto config = panelsim::PanelConfig::preset(kPreset);
        panel = std::make_unique<panelsim::SimulatedPanel>(loop, *config);
        for (int i = 0; i < 60; ++i)
            panel->logEvent(static_cast<std::uint8_t>(1 + i % 20), static_cast<std::uint8_t>('A' + i % 5));
        app.GetDocument()->SetModel(
            app.m_models.FindModel(CTarvModel::MakeKey(0, config->identity.type, config->identity.subtype)));
        app.GetDocument()->NewFromTemplate();
        context->comDlg().Create();
    }
    ~LoopbackSession() {
        if (LoggedIn()) context->panel().Logout(false);
        loop.runUntil([&] { return context->comDlg().connectionState == kClosed; }, 5000);
        panel->detach();
        tcp.reset();
        busLine.reset();
        context->comDlg().Destroy();
        context.reset();
        net.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    bool OverGateway() {
        net = std::make_unique<gatewaysim::GatewayNetworkSim>(loop);
        net->directory.serviceAccounts = {{"service", "s3rvice", kOwner}};
        net->directory.users = {{"alice", "wonder", kOwner}};
        net->directory.gateways = {{17, kOwner, "North office", {}}};
        if (!net->startWithRouterPort(2000)) return false;
        busLine = std::make_unique<gatewaysim::GatewayBusLine>(loop, *net->gateway(17), 3);
        panel->attach(*busLine);
        InstallGatewayLink(*context);
        CService& service = context->service();
        service.WriteSetting(comm_settings::WorkingModeSection(0), "Mode", "9");
        const std::string section = comm_settings::ModeSection(Gateway, 0);
        in_addr router{};
        ::inet_pton(AF_INET, net->router.address().c_str(), &router);
        const std::uint32_t address = ntohl(router.s_addr);
        for (int i = 0; i < 4; ++i)
            service.WriteSetting(section, "GWIPAddressField" + std::to_string(i + 1),
                                 std::to_string((address >> (24 - 8 * i)) & 0xFF));
        service.WriteSetting(section, "GWUserName", "alice");
        service.WriteProtectedSetting(section, "GWUserPassword", "wonder");
        service.WriteSetting(section, "GWOwnerID", std::to_string(kOwner));
        service.WriteSetting(section, "GWUpdateGatewayList", "1");
        service.WriteProtectedSetting(GatewayLink::kServiceSection, GatewayLink::kServiceUserEntry, "service");
        service.WriteProtectedSetting(GatewayLink::kServiceSection, GatewayLink::kServicePasswordEntry, "s3rvice");
        return LogIn();
    }

    bool OverTcp() {
        tcp = std::make_unique<panelsim::TcpPanelServer>(loop, *panel);
        std::string error;
        if (!tcp->listen("127.0.0.1", 0, &error)) return false;
        CService& service = context->service();
        service.WriteSetting(comm_settings::WorkingModeSection(0), "Mode", "10");
        service.WriteSetting(comm_settings::ModeSection(TcpIp, 0), "Remote IP", "127.0.0.1");
        service.WriteSetting(comm_settings::ModeSection(TcpIp, 0), "Remote Port", std::to_string(tcp->port()));
        return LogIn();
    }

    bool LoggedIn() { return context && (context->panel().GetSessionFlags() & CPanel::kLoggedIn) != 0; }

    // One whole upload; false when it failed.
    bool Upload() {
        CPanel& session = context->panel();
        context->app().GetDocument()->SetModifiedFlag(false);
        if (!session.CustomizedFullUpload(2)) return false;
        loop.runUntil([&] { return !(session.GetSessionFlags() & CPanel::kWholeUpload); }, 600000);
        return session.IsUploaded() && LoggedIn();
    }

    std::uint64_t FramesSent() { return panel->counters().framesSeen; }

    platform::PollLoop loop;
    QuietPresenter presenter;
    std::unique_ptr<AppContext> context;
    std::unique_ptr<panelsim::SimulatedPanel> panel;
    std::unique_ptr<gatewaysim::GatewayNetworkSim> net;
    std::unique_ptr<gatewaysim::GatewayBusLine> busLine;
    std::unique_ptr<panelsim::TcpPanelServer> tcp;

private:
    bool LogIn() {
        CPanel& session = context->panel();
        session.SetDownloadCode("5555");
        if (context->comDlg().Connect(1) == 0) return false;
        loop.runUntil([&] { return LoggedIn() || session.GetSessionFlags() == 0; }, 60000);
        return LoggedIn();
    }

    std::filesystem::path root_;
};

void Measure(benchmark::State& state, LoopbackSession& session, bool connected) {
    if (!connected) {
        state.SkipWithError("no session");
        return;
    }
    std::uint64_t frames = 0;
    for (auto _ : state) {
        const std::uint64_t before = session.FramesSent();
        if (!session.Upload()) {
            state.SkipWithError("the upload failed");
            return;
        }
        frames = session.FramesSent() - before;
    }
    state.counters["frames"] = static_cast<double>(frames);
}

void BM_UploadThroughGateway(benchmark::State& state) {
    LoopbackSession session;
    Measure(state, session, session.OverGateway());
}

void BM_UploadOverTcp(benchmark::State& state) {
    LoopbackSession session;
    Measure(state, session, session.OverTcp());
}

BENCHMARK(BM_UploadThroughGateway)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UploadOverTcp)->Unit(benchmark::kMillisecond)->UseRealTime();

const bool goals = bench::AddGoals({
    bench::TimeAgainst("classic30 upload through the gateway, against plain TCP/IP", "BM_UploadThroughGateway",
                       "BM_UploadOverTcp", 1.1),
});

}  // namespace
