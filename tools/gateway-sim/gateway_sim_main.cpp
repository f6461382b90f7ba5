// gateway-sim: the simulated gateway network as a process, for scripts.
//
//   gateway-sim [--router-address A] [--router-port P] [--owner N]
//               [--service-user U] [--user U] [--gateway ID:DESCRIPTION]...
//
// Passwords come from GATEWAY_SIM_SERVICE_PASSWORD and GATEWAY_SIM_USER_PASSWORD
// (test defaults when unset). Prints "router ADDRESS PORT" once listening and
// runs until interrupted.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gateway_network_sim.h"
#include "platform/poll_loop.h"
#include "platform/text.h"

namespace {

// The signal handler stores to this and the loop in main reads it. volatile sig_atomic_t is the
// type a handler may write portably, so keep any further shutdown work out of the handler.
volatile std::sig_atomic_t stopRequested = 0;

void onSignal(int) { stopRequested = 1; }

// A variable that is set but empty counts as unset, so an exported empty password still gives the
// test default.
std::string envOr(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

}  // namespace

int main(int argc, char** argv) {
    std::string router_address = "127.0.0.1";
    int router_port = 2000;
    std::int32_t owner = 77;
    std::string service_user = "service";
    std::string user = "alice";
    std::vector<gatewaysim::GatewayEntry> gateways;
    // i stands on an option and i + 1 on its value, hence the step of two.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const std::string value = argv[i + 1];
        if (option == "--router-address")
            router_address = value;
        else if (option == "--router-port")
            router_port = static_cast<int>(platform::parseLeadingInt(value));
        else if (option == "--owner")
            owner = static_cast<std::int32_t>(platform::parseLeadingInt(value));
        else if (option == "--service-user")
            service_user = value;
        else if (option == "--user")
            user = value;
        else if (option == "--gateway") {
            const auto colon = value.find(':');
            // The entry copies the owner known at this moment, so --owner has to come before the
            // --gateway options it applies to. "17:North office" gives the description "North
            // office"; without a colon the whole value becomes the description.
            gateways.push_back({static_cast<std::int32_t>(platform::parseLeadingInt(value)),
                                owner,
                                colon == std::string::npos ? value : value.substr(colon + 1),
                                {{1, "Panel"}}});
        } else {
            std::fprintf(stderr, "unknown option %s\n", option.c_str());
            return 2;
        }
    }
    // The default gateway is added after the options are read, so it gets the final owner.
    if (gateways.empty()) gateways.push_back({17, owner, "North office", {{1, "Panel"}}});

    platform::PollLoop loop;
    gatewaysim::GatewayNetworkSim net(loop);
    net.directory.serviceAccounts = {{service_user, envOr("GATEWAY_SIM_SERVICE_PASSWORD", "s3rvice"), owner}};
    net.directory.users = {{user, envOr("GATEWAY_SIM_USER_PASSWORD", "wonder"), owner}};
    net.directory.gateways = gateways;
    if (!net.start(router_address, router_port)) {
        std::fprintf(stderr, "cannot bind the simulated network\n");
        return 1;
    }
    std::printf("router %s %d\n", net.router.address().c_str(), net.router.port());
    // Output to a pipe is buffered in blocks, so without the flush a script waiting for the
    // address would see nothing while the process keeps running.
    std::fflush(stdout);
    // The flag is looked at between two runFor calls, so a signal ends the process once the
    // current call returns.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    while (!stopRequested) loop.runFor(200);
    return 0;
}
