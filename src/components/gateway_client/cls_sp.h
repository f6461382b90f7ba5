#pragma once
// One service point of the gateway network: an IPv4 address and port of a
// group (NXG tracing service, NXDX modem servers, DBSP database proxies).

#include <cstdint>
#include <string>

#include "components/gateway_client/i_collection_boost.h"
#include "components/gateway_client/portway_api.h"

namespace Portway {

class PORTWAY_API clsSP : public ICollectionBoost {
public:
    std::int16_t Availability = 0;  // as the main router sent it; not interpreted
    bool Used = false;              // skipped by GetNextSP; only an application sets it
    bool Failed = false;            // a connect to it failed
    std::uint8_t GroupTypeID = 0;
    // The port as its 16 bits came, read signed; ConnectPort() gives the real one.
    std::int16_t SocketPort = 0;
    std::string SocketIP;

    int ConnectPort() const { return static_cast<std::uint16_t>(SocketPort); }
};

}  // namespace Portway
