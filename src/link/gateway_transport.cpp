/*
 * Passes connect, output and disconnect for the gateway on to callbacks installed from outside,
 * guided by a connection state that lives in the host. Without a connector Open refuses; Send and
 * Close do nothing unless the state is connected.
 */
#include "link/gateway_transport.h"

#include "registry/link_types.h"

int GatewayTransport::Open(int login_after_connect) {
    // The gateway session starts on the gateway's own "connected" status.
    if (!m_connector || m_connector(login_after_connect) == 0) {
        if (m_host.ConnectionState() == kGatewayConnecting) m_host.SetConnectionState(kClosed);
        return kRefused;
    }
    return m_host.ConnectionState();
}

void GatewayTransport::Send(const std::vector<std::uint8_t>& bytes) {
    if (m_host.ConnectionState() == kGatewayConnected && m_output) m_output(bytes);
}

void GatewayTransport::Close() {
    if (m_host.ConnectionState() != kGatewayConnected) return;
    // Set before the callback, so an event raised inside it finds the link closing and a second
    // Close returns at once.
    m_host.SetConnectionState(kGatewayClosing);
    if (m_disconnect) m_disconnect();
}

bool GatewayTransport::CarriesSession() const { return State() == kGatewayConnected; }

int GatewayTransport::State() const {
    const int state = m_host.ConnectionState();
    return state == kGatewayConnecting || state == kGatewayConnected || state == kGatewayClosing ? state : kClosed;
}
