#pragma once
// The main router: logs service accounts in and answers with the lists of
// service points (database proxies, tracing services, modem servers).

#include <string>
#include <vector>

#include "sim_directory.h"
#include "sim_server.h"

namespace gatewaysim {

struct ServicePoint {
    std::uint8_t group = 0;  // 1 tracing, 2 modem servers, 6 database proxies
    std::string address;
    int port = 0;
    std::int16_t availability = 0;
};

class MainRouterSim : public SimServer {
public:
    MainRouterSim(platform::Loop& loop, const SimDirectory& directory) : SimServer(loop), directory_(directory) {}

    // In the order the grant lists them.
    std::vector<ServicePoint> servicePoints;

protected:
    void onFrame(SimPeer& peer, const Bytes& body) override;

private:
    Bytes grant(std::uint32_t key) const;

    const SimDirectory& directory_;
};

}  // namespace gatewaysim
