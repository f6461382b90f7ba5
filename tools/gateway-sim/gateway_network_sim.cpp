/*
 * Builds a gateway network inside one process: the servers listen first, and then their addresses
 * are entered in the router's list of service points. Gateways are created from the directory
 * during start, so entries must be in place before it. Sockets that are bound but never listen
 * stand in for services that are down.
 */
#include "gateway_network_sim.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace gatewaysim {

// The tracer gets a lookup function instead of the gateways themselves, because they do not exist
// until start() has run.
GatewayNetworkSim::GatewayNetworkSim(platform::Loop& loop)
    : router(loop, directory),
      proxy(loop, directory),
      tracer(loop, directory, [this](std::int32_t id) { return gateway(id); }),
      loop_(loop) {}

// Null when no gateway with this id has been started.
GatewaySim* GatewayNetworkSim::gateway(std::int32_t id) {
    for (auto& g : gateways_)
        if (g->id() == id) return g.get();
    return nullptr;
}

ServicePoint GatewayNetworkSim::deadPoint(std::uint8_t group) {
    // Bound but not listening: connects are refused, and the port stays ours.
    platform::UniqueFd fd(::socket(AF_INET, SOCK_STREAM, 0));
    // The port stays 0, so the system picks a free one; getsockname below reads back which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&address), &length);
    // Holding the descriptor keeps the port reserved. Closed here, the port could go to another
    // program and begin to answer.
    deadSockets_.push_back(std::move(fd));
    return ServicePoint{group, "127.0.0.1", ntohs(address.sin_port), 0};
}

bool GatewayNetworkSim::bindOwnAddress(SimServer& server, int port, std::uint32_t salt) {
    // Parallel test programs each get their own addresses, derived from the process id.
    std::uint32_t candidate = (static_cast<std::uint32_t>(::getpid()) * 16u + salt) & 0xFFFFFF;
    // Candidates are the low 24 bits of a 127/8 address. Process 1000 with salt 3 starts at 16003,
    // which is 127.0.62.131. An address that cannot be bound moves the search on by 4099, wrapped
    // to 24 bits, for up to 256 tries.
    for (int attempt = 0; attempt < 256; ++attempt, candidate = (candidate + 4099) & 0xFFFFFF) {
        if (candidate < 2 || candidate == 0xFFFFFF) continue;
        in_addr address{};
        address.s_addr = htonl((127u << 24) | candidate);
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &address, text, sizeof text);
        if (server.listen(text, port)) return true;
    }
    return false;
}

bool GatewayNetworkSim::bindGateway(GatewaySim& gateway, int index) {
    // The gateways share one port number, so each needs a different address; the index as salt
    // gives them neighbouring starting points.
    return bindOwnAddress(gateway, 1024, static_cast<std::uint32_t>(index));
}

bool GatewayNetworkSim::startWithRouterPort(int router_port) {
    // Well away from the gateways' addresses.
    if (!bindOwnAddress(router, router_port, 0x800000u + 7)) return false;
    // Passing on the address and port just bound lets start() see that the router is listening
    // already and not bind it twice.
    return start(router.address(), router.port());
}

bool GatewayNetworkSim::start(const std::string& router_address, int router_port) {
    const bool router_listening =
        router.port() != 0 && router.address() == router_address && router.port() == router_port;
    if ((!router_listening && !router.listen(router_address, router_port)) || !proxy.listen("127.0.0.1", 0) ||
        !tracer.listen("127.0.0.1", 0))
        return false;
    int index = 0;
    for (const GatewayEntry& entry : directory.gateways) {
        auto gateway = std::make_unique<GatewaySim>(loop_, entry.id);
        if (!bindGateway(*gateway, index++)) return false;
        gateways_.push_back(std::move(gateway));
    }
    for (int i = 0; i < deadProxies; ++i) router.servicePoints.push_back(deadPoint(6));
    // Entered after listen(), since the system chose the port.
    if (listProxy) router.servicePoints.push_back({6, proxy.address(), proxy.port(), 1});
    for (int i = 0; i < deadTracers; ++i) router.servicePoints.push_back(deadPoint(1));
    if (listTracer) router.servicePoints.push_back({1, tracer.address(), tracer.port(), 1});
    router.servicePoints.push_back({2, "127.0.0.1", 9, 0});
    return true;
}

}  // namespace gatewaysim
