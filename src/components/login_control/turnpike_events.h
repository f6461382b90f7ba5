#pragma once
// The control's events, implemented by its host.

#include <cstdint>
#include <string>
#include <vector>

#include "components/login_control/turnpike_api.h"

namespace QorvTurnpike {

class TURNPIKE_API TurnpikeEvents {
public:
    virtual ~TurnpikeEvents();
    // Every block from the gateway, and every result of a data request.
    // ErrorCode: TurnpikeErrorCodes (0 data or acknowledged, 1 time-out,
    // 2 any other failure); a block with an error code carries no panel data.
    virtual void DataReceived(std::int16_t ErrorCode, const std::vector<std::uint8_t>& Datablock,
                              std::int32_t ClientKey);
    // Every status of the main router, the database proxy and the gateway
    // (83: connected; negative: the login failed and the chain has ended).
    virtual void ConnectionStatus(std::int32_t StatusCode, const std::string& StatusDescription);
    // The gateway session has ended.
    virtual void ConnectionTerminated();
};

}  // namespace QorvTurnpike
