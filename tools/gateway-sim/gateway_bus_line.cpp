#include "gateway_bus_line.h"

namespace gatewaysim {

GatewayBusLine::GatewayBusLine(platform::Loop& loop, GatewaySim& gateway, std::uint8_t bus)
    : loop_(loop), gateway_(gateway), bus_(bus) {
    gateway_.devices[bus_] = [this](const Bytes& request) {
        // The device hears the request after the gateway has taken it, as
        // on a real bus; its answer comes as the bus's own data.
        std::weak_ptr<int> alive = alive_;
        loop_.post([this, alive, request] {
            if (alive.lock()) deliver(request);
        });
        return Bytes{};
    };
}

GatewayBusLine::~GatewayBusLine() { gateway_.devices.erase(bus_); }

bool GatewayBusLine::write(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return true;
    gateway_.pushBusData(bus_, bytes);
    return true;
}

}  // namespace gatewaysim
