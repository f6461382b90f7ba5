#pragma once
// The text of a status code as a client asks for it; "Invalid Status Code"
// for every code without one.

#include <cstdint>
#include <string>

#include "components/gateway_client/portway_api.h"

namespace Portway {

PORTWAY_API std::string StatusCodeText(std::int32_t StatusCode);

}  // namespace Portway
