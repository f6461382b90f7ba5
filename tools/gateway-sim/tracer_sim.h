#pragma once
// The gateway tracing service: checks a user's request for a gateway,
// reports its progress, then names the gateway's address and tells the
// gateway which login to expect.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "sim_directory.h"
#include "sim_server.h"

namespace gatewaysim {

class GatewaySim;

class TracerSim : public SimServer {
public:
    using GatewayLookup = std::function<GatewaySim*(std::int32_t id)>;
    TracerSim(platform::Loop& loop, SimDirectory& directory, GatewayLookup lookup)
        : SimServer(loop), directory_(directory), lookup_(std::move(lookup)) {}

    std::vector<std::uint8_t> progress = {1, 2};  // replies before the location
    int stepDelay_ms = 0;                         // between two replies
    std::optional<std::uint8_t> refusalCode;      // answers every request with this code
    bool hangUpAfterLocating = true;

protected:
    void onFrame(SimPeer& peer, const Bytes& body) override;

private:
    SimDirectory& directory_;
    GatewayLookup lookup_;
};

}  // namespace gatewaysim
