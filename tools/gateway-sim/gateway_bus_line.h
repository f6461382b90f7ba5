#pragma once
// A device on a simulated gateway's bus as a byte line: what the program
// sends to that bus number arrives on the line, and what is written to the
// line goes back to the program as the bus's own data. A simulated panel
// attached to it sits behind the gateway as it would behind a serial cable.

#include <cstdint>
#include <memory>
#include <span>

#include "gateway_sim.h"
#include "platform/byte_channel.h"
#include "platform/loop.h"

namespace gatewaysim {

class GatewayBusLine : public platform::ByteChannel {
public:
    GatewayBusLine(platform::Loop& loop, GatewaySim& gateway, std::uint8_t bus);
    ~GatewayBusLine() override;
    GatewayBusLine(const GatewayBusLine&) = delete;
    GatewayBusLine& operator=(const GatewayBusLine&) = delete;

    bool write(std::span<const std::uint8_t> bytes) override;

private:
    platform::Loop& loop_;
    GatewaySim& gateway_;
    std::uint8_t bus_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace gatewaysim
