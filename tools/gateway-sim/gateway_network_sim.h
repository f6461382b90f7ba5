#pragma once
// The whole simulated gateway network on loopback: a main router, a
// database proxy, a tracing service and one gateway per directory entry,
// all on the caller's loop. Tests and the headless tools run it in-process.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "db_proxy_sim.h"
#include "gateway_sim.h"
#include "main_router_sim.h"
#include "platform/loop.h"
#include "platform/tcp/unique_fd.h"
#include "sim_directory.h"
#include "tracer_sim.h"

namespace gatewaysim {

class GatewayNetworkSim {
public:
    explicit GatewayNetworkSim(platform::Loop& loop);

    SimDirectory directory;
    MainRouterSim router;
    DbProxySim proxy;
    TracerSim tracer;

    // Service points where nothing answers, listed at the router before the
    // live ones (set before start()).
    int deadProxies = 0;
    int deadTracers = 0;
    // Whether the live proxy and tracing service are listed at all.
    bool listProxy = true;
    bool listTracer = true;

    // Binds every server: the router where asked (port 0: any), the rest on
    // loopback. Gateways take port 1024, each on an address of its own in
    // 127/8. False when something could not be bound.
    bool start(const std::string& router_address = "127.0.0.1", int router_port = 0);
    // As start(), with the router at a fixed port (a login control always
    // uses 2000) on a loopback address of this process's own.
    bool startWithRouterPort(int router_port);
    GatewaySim* gateway(std::int32_t id);

private:
    bool bindGateway(GatewaySim& gateway, int index);
    // Listens on port at the first free loopback address derived from the process id and salt.
    static bool bindOwnAddress(SimServer& server, int port, std::uint32_t salt);
    ServicePoint deadPoint(std::uint8_t group);

    platform::Loop& loop_;
    std::vector<std::unique_ptr<GatewaySim>> gateways_;
    std::vector<platform::UniqueFd> deadSockets_;
};

}  // namespace gatewaysim
