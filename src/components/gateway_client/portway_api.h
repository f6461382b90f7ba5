#pragma once
// What the gateway client library shows to its callers; everything else in
// it stays hidden (the library is built with hidden visibility).

#include <cstdint>

#include "components/socket/qorv_socket_api.h"
#include "components/socket/variant.h"

#define PORTWAY_API __attribute__((visibility("default")))

namespace Portway {

using QorvSocket::ByteArray;
using QorvSocket::Variant;

}  // namespace Portway
