// A whole upload of the older sample panel on real time over loopback:
// through the simulated gateway network (login control, gateway, the panel
// on the gateway's bus) and, side by side, over plain TCP/IP to the same
// simulated panel. Judged with the simulators in a process of their own, as
// a real network and panel are; the same runs with the simulators on the
// program's own loop are shown beside (there they take turns with the
// program, so their own time counts in its figure). Reported per run: the
// wall time, and in-process the frames sent.
// Goal: within 1.1 times plain TCP/IP.
//
// Beside them, the floor: the upload's exchanges over bare sockets with a
// child that does nothing but answer, in the shape of each link. Over TCP/IP
// the program's 4-byte acknowledgement goes out and the panel's next 14-byte
// frame comes back; through the gateway the same acknowledgement goes out in
// a 10-byte data block, and the gateway's 5-byte acknowledgement of it comes
// back before the 20-byte block of the bus's answer. What the gateway's shape
// costs beyond TCP/IP's there is what its third message costs on this
// machine, whatever the program does.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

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

std::unique_ptr<panelsim::SimulatedPanel> MakePanel(platform::Loop& loop) {
    auto config = panelsim::PanelConfig::preset(kPreset);
    auto panel = std::make_unique<panelsim::SimulatedPanel>(loop, *config);
    for (int i = 0; i < 60; ++i)
        panel->logEvent(static_cast<std::uint8_t>(1 + i % 20), static_cast<std::uint8_t>('A' + i % 5));
    return panel;
}

std::unique_ptr<gatewaysim::GatewayNetworkSim> MakeNetwork(platform::Loop& loop) {
    auto net = std::make_unique<gatewaysim::GatewayNetworkSim>(loop);
    net->directory.serviceAccounts = {{"service", "s3rvice", kOwner}};
    net->directory.users = {{"alice", "wonder", kOwner}};
    net->directory.gateways = {{17, kOwner, "North office", {}}};
    if (!net->startWithRouterPort(2000)) return nullptr;
    net->gateway(17)->keepReceived = false;  // nobody looks at them, and a run is long
    return net;
}

// The bytes of one exchange of the upload over bare sockets: what the
// program sends, and what comes back, send by send.
struct ExchangeShape {
    std::size_t request;
    std::vector<std::size_t> replies;
};
const ExchangeShape kTcpShape{4, {14}};
const ExchangeShape kGatewayShape{10, {5, 20}};
constexpr int kUploadExchanges = 345;

bool SendAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

// Reads `size` bytes, however they arrive; false at the end of the stream.
bool ReceiveAll(int fd, std::uint8_t* buffer, std::size_t size) {
    while (size > 0) {
        const ssize_t got = ::recv(fd, buffer, size, 0);
        if (got <= 0) return false;
        buffer += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

void NoDelay(int fd) {
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// The simulators in a child process on a loop of their own: the panel
// behind the gateway network, or behind a plain TCP listener; or a bare
// answerer of one exchange shape. The child says where it listens
// ("ADDRESS PORT") and serves until its control pipe closes (the bare one
// until its one caller hangs up).
class SimulatorProcess {
public:
    enum class Kind { Gateway, Tcp, BareTcpShape, BareGatewayShape };

    explicit SimulatorProcess(Kind kind) {
        int where[2];
        int control[2];
        if (::pipe(where) != 0) return;
        if (::pipe(control) != 0) {
            ::close(where[0]);
            ::close(where[1]);
            return;
        }
        std::fflush(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(where[0]);
            ::close(control[1]);
            ::_exit(Serve(kind, where[1], control[0]));
        }
        ::close(where[1]);
        ::close(control[0]);
        control_ = control[1];
        if (pid_ < 0) {
            ::close(where[0]);
            return;
        }
        char line[128] = {};
        std::size_t length = 0;
        while (length + 1 < sizeof line) {
            const ssize_t got = ::read(where[0], line + length, 1);
            if (got <= 0 || line[length] == '\n') break;
            ++length;
        }
        line[length] = 0;
        ::close(where[0]);
        char address[64] = {};
        if (std::sscanf(line, "%63s %d", address, &port) == 2) this->address = address;
    }
    ~SimulatorProcess() {
        if (control_ >= 0) ::close(control_);
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    }
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;

    bool Listening() const { return !address.empty(); }

    std::string address;
    int port = 0;

private:
    static int Serve(Kind kind, int where, int control) {
        if (kind == Kind::BareTcpShape) return ServeBare(kTcpShape, where, control);
        if (kind == Kind::BareGatewayShape) return ServeBare(kGatewayShape, where, control);
        platform::PollLoop loop;
        auto panel = MakePanel(loop);
        std::unique_ptr<gatewaysim::GatewayNetworkSim> net;
        std::unique_ptr<gatewaysim::GatewayBusLine> bus;
        std::unique_ptr<panelsim::TcpPanelServer> tcp;
        std::string line = "none 0\n";
        if (kind == Kind::Gateway) {
            net = MakeNetwork(loop);
            if (net) {
                bus = std::make_unique<gatewaysim::GatewayBusLine>(loop, *net->gateway(17), 3);
                panel->attach(*bus);
                line = net->router.address() + " " + std::to_string(net->router.port()) + "\n";
            }
        } else {
            tcp = std::make_unique<panelsim::TcpPanelServer>(loop, *panel);
            std::string error;
            if (tcp->listen("127.0.0.1", 0, &error)) line = "127.0.0.1 " + std::to_string(tcp->port()) + "\n";
        }
        if (::write(where, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 1;
        ::close(where);
        pollfd closed{control, POLLIN, 0};
        while (::poll(&closed, 1, 0) == 0) loop.runFor(20);
        panel->detach();
        return 0;
    }

    // Takes one caller and answers each request as the shape says, each
    // reply a send of its own, until the caller hangs up.
    static int ServeBare(const ExchangeShape& shape, int where, int control) {
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener, 1) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return 1;
        const std::string line = "127.0.0.1 " + std::to_string(ntohs(address.sin_port)) + "\n";
        if (::write(where, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 1;
        ::close(where);
        pollfd waits[2] = {{listener, POLLIN, 0}, {control, POLLIN, 0}};
        if (::poll(waits, 2, -1) <= 0 || !(waits[0].revents & POLLIN)) return 0;
        const int caller = ::accept(listener, nullptr, nullptr);
        ::close(listener);
        if (caller < 0) return 1;
        NoDelay(caller);
        std::vector<std::uint8_t> request(shape.request);
        std::vector<std::uint8_t> reply(64, 0x5A);
        while (ReceiveAll(caller, request.data(), request.size())) {
            for (std::size_t size : shape.replies)
                if (!SendAll(caller, reply.data(), size)) break;
        }
        ::close(caller);
        return 0;
    }

    pid_t pid_ = -1;
    int control_ = -1;
};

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
        app.GetDocument()->SetModel(
            app.m_models.FindModel(CTarvModel::MakeKey(0, config->identity.type, config->identity.subtype)));
        app.GetDocument()->NewFromTemplate();
        context->comDlg().Create();
    }
    ~LoopbackSession() {
        if (LoggedIn()) context->panel().Logout(false);
        loop.runUntil([&] { return context->comDlg().connectionState == kClosed; }, 5000);
        if (panel) panel->detach();
        tcp.reset();
        busLine.reset();
        context->comDlg().Destroy();
        context.reset();
        net.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    // The simulators on this session's loop.
    bool OverGateway() {
        panel = MakePanel(loop);
        net = MakeNetwork(loop);
        if (!net) return false;
        busLine = std::make_unique<gatewaysim::GatewayBusLine>(loop, *net->gateway(17), 3);
        panel->attach(*busLine);
        return OverGateway(net->router.address());
    }
    bool OverTcp() {
        panel = MakePanel(loop);
        tcp = std::make_unique<panelsim::TcpPanelServer>(loop, *panel);
        std::string error;
        if (!tcp->listen("127.0.0.1", 0, &error)) return false;
        return OverTcp(tcp->port());
    }

    // A gateway network whose router listens at router_address.
    bool OverGateway(const std::string& router_address) {
        InstallGatewayLink(*context);
        CService& service = context->service();
        service.WriteSetting(comm_settings::WorkingModeSection(0), "Mode", "9");
        const std::string section = comm_settings::ModeSection(Gateway, 0);
        in_addr router{};
        ::inet_pton(AF_INET, router_address.c_str(), &router);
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

    // A panel listening on 127.0.0.1:port.
    bool OverTcp(int port) {
        CService& service = context->service();
        service.WriteSetting(comm_settings::WorkingModeSection(0), "Mode", "10");
        service.WriteSetting(comm_settings::ModeSection(TcpIp, 0), "Remote IP", "127.0.0.1");
        service.WriteSetting(comm_settings::ModeSection(TcpIp, 0), "Remote Port", std::to_string(port));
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

    // Counted only where the panel runs in this process.
    std::uint64_t FramesSent() { return panel ? panel->counters().framesSeen : 0; }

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
    if (session.panel) state.counters["frames"] = static_cast<double>(frames);
}

void BM_UploadThroughGateway(benchmark::State& state) {
    LoopbackSession session;
    Measure(state, session, session.OverGateway());
}

void BM_UploadOverTcp(benchmark::State& state) {
    LoopbackSession session;
    Measure(state, session, session.OverTcp());
}

void BM_UploadThroughGatewayProcess(benchmark::State& state) {
    SimulatorProcess simulators(SimulatorProcess::Kind::Gateway);
    LoopbackSession session;
    Measure(state, session, simulators.Listening() && session.OverGateway(simulators.address));
}

void BM_UploadOverTcpProcess(benchmark::State& state) {
    SimulatorProcess simulators(SimulatorProcess::Kind::Tcp);
    LoopbackSession session;
    Measure(state, session, simulators.Listening() && session.OverTcp(simulators.port));
}

// The upload's exchanges in one shape against a bare answerer in a child.
void MeasureBare(benchmark::State& state, SimulatorProcess::Kind kind, const ExchangeShape& shape) {
    SimulatorProcess answerer(kind);
    const int fd = answerer.Listening() ? ::socket(AF_INET, SOCK_STREAM, 0) : -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(answerer.port));
    ::inet_pton(AF_INET, answerer.address.c_str(), &address.sin_addr);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0) ::close(fd);
        state.SkipWithError("no bare answerer");
        return;
    }
    NoDelay(fd);
    const std::vector<std::uint8_t> request(shape.request, 0xA5);
    std::size_t answer_size = 0;
    for (std::size_t size : shape.replies) answer_size += size;
    std::vector<std::uint8_t> answer(answer_size);
    for (auto _ : state) {
        for (int i = 0; i < kUploadExchanges; ++i) {
            if (!SendAll(fd, request.data(), request.size()) || !ReceiveAll(fd, answer.data(), answer.size())) {
                ::close(fd);
                state.SkipWithError("the bare answerer hung up");
                return;
            }
        }
    }
    ::close(fd);  // before the answerer's end, which waits for it
    state.counters["frames"] = kUploadExchanges;
}

void BM_BareExchangesTcpShape(benchmark::State& state) {
    MeasureBare(state, SimulatorProcess::Kind::BareTcpShape, kTcpShape);
}

void BM_BareExchangesGatewayShape(benchmark::State& state) {
    MeasureBare(state, SimulatorProcess::Kind::BareGatewayShape, kGatewayShape);
}

BENCHMARK(BM_UploadThroughGateway)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UploadOverTcp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UploadThroughGatewayProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UploadOverTcpProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareExchangesGatewayShape)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareExchangesTcpShape)->Unit(benchmark::kMillisecond)->UseRealTime();

const bool goals = bench::AddGoals({
    bench::TimeAgainst("classic30 upload through the gateway, against plain TCP/IP (simulators in a process)",
                       "BM_UploadThroughGatewayProcess", "BM_UploadOverTcpProcess", 1.1),
    bench::Unjudged(bench::TimeAgainst("the same with the simulators on the program's loop",
                                       "BM_UploadThroughGateway", "BM_UploadOverTcp", 1.1),
                    "the simulators' own time counts in it"),
    bench::Unjudged(bench::TimeAgainst("the floor: the upload's exchanges in the gateway's shape, against TCP/IP's "
                                       "(bare sockets, a child that only answers)",
                                       "BM_BareExchangesGatewayShape", "BM_BareExchangesTcpShape", 1.1),
                    "what the gateway's acknowledgement costs here, whatever the program does"),
});

}  // namespace
