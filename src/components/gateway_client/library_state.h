#pragma once
// Settings shared by every client object of the library: creating a client
// object resets the first two, and changing them on one changes them for all.

#include <cstdint>
#include <memory>

#include "components/gateway_client/portway_enums.h"
#include "components/socket/utilities.h"

namespace Portway {

struct LibraryState {
    std::int32_t notificationType = en_WithEvents;
    std::int16_t queryTimeout_s = 60;  // acknowledge time-out of a request given 0
    std::shared_ptr<QorvSocket::Utilities> sharedUtilities;
    std::int32_t instanceCounter = 0;
    int codePage = 1252;  // of the texts on the wire
};

LibraryState& Library();

}  // namespace Portway
