#pragma once
// A database proxy: logs service accounts in and answers the queries for
// gateway lists, device lists and gateway property changes with typed fields.

#include <cstdint>
#include <optional>

#include "sim_directory.h"
#include "sim_server.h"

namespace gatewaysim {

class DbProxySim : public SimServer {
public:
    DbProxySim(platform::Loop& loop, SimDirectory& directory) : SimServer(loop), directory_(directory) {}

    // Answers every query with this code instead (136, 49, 51, 48, 130 ...).
    std::optional<std::uint8_t> queryReply;
    // A fault that hits queries only (logins go through).
    Fault queryFault = Fault::None;
    // Replies to a login with this refusal (10 rejected, 16 denied) when set.
    std::uint8_t refusalCode = 16;

protected:
    void onFrame(SimPeer& peer, const Bytes& body) override;

private:
    void onLogin(SimPeer& peer, const Bytes& body);
    void onQuery(SimPeer& peer, const Bytes& body);

    SimDirectory& directory_;
};

}  // namespace gatewaysim
