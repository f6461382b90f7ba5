#pragma once
// The gateway (mode 9): the gateway network's login control, which the
// gateway link (link/gateway_link.h) plugs in through three seams: the
// connector runs the login chain, the output sends a block to the chosen
// gateway, the disconnect ends its session. The link is up on the
// gateway's "connected" status, which the window receives.

#include <functional>

#include "link/link_transport.h"

class GatewayTransport final : public LinkTransport {
public:
    explicit GatewayTransport(TransportHost& host) : m_host(host) {}

    // Runs the login chain: the connection state reached, 0 when it failed.
    using Connector = std::function<int(int login_after_connect)>;
    using Output = std::function<void(const std::vector<std::uint8_t>&)>;
    void SetConnector(Connector connector) { m_connector = std::move(connector); }
    void SetOutput(Output output) { m_output = std::move(output); }
    void SetDisconnect(std::function<void()> disconnect) { m_disconnect = std::move(disconnect); }

    LinkTransportKind Kind() const override { return LinkTransportKind::Gateway; }
    int Open(int login_after_connect) override;
    void Send(const std::vector<std::uint8_t>& bytes) override;
    void Close() override;
    // Connecting (6), connected (7), closing (8).
    int State() const override;
    bool LogsInItself() const override { return true; }
    bool CarriesSession() const override;

private:
    TransportHost& m_host;
    Connector m_connector;
    Output m_output;
    std::function<void()> m_disconnect;
};
