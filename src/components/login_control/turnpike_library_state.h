#pragma once
// The login the control and its two forms share, kept for the life of the
// library in the process: a later Connect with empty texts reuses it.

#include <cstdint>
#include <string>

namespace QorvTurnpike {

struct TurnpikeLibraryState {
    std::string Username;
    std::string Password;
    bool UpdateGWList = false;
    std::int32_t SelectedGatewayID = 0;
};

TurnpikeLibraryState& SharedLogin();

}  // namespace QorvTurnpike
