/*
 * Carries the link over one outgoing TCP connection. Open leads to Connect, which reads the
 * address from the settings, starts the connection and runs the event loop until a callback sets
 * m_connected or m_failed, or the time is up. Received bytes go straight to the host, and Send
 * writes to the socket. The host keeps the link's state while the flags here follow the socket, so
 * closing the socket and setting the host's state are separate steps.
 */
#include "link/tcp_ip_transport.h"

#include <cstring>

#include "model/communication_settings.h"
#include "model/profile_settings.h"
#include "model/user_messages.h"
#include "platform/tcp/tcp_connection.h"
#include "platform/text.h"
#include "registry/link_types.h"

TcpIpTransport::TcpIpTransport(TransportHost& host, platform::Loop& loop, ProfileSettings& settings,
                               UserMessages& messages)
    : m_host(host), m_loop(loop), m_settings(settings), m_messages(messages) {}

TcpIpTransport::~TcpIpTransport() { CloseSocket(); }

int TcpIpTransport::Open(int) {
    if (!m_host.SocketsReady()) {
        m_messages.ShowMessageById(kSocketsMissingText);
        return kRefused;
    }
    return Connect();
}

int TcpIpTransport::Connect() {
    // A live connection is reused; if the host's state, the socket or the flag disagrees,
    // everything is torn down and built again.
    if (m_host.ConnectionState() == kTcpIpConnected && m_socket && m_connected) return kTcpIpConnected;
    CloseSocket();
    m_host.SetConnectionState(kClosed);
    const std::string section = comm_settings::ModeSection(TcpIp, m_host.Channel());
    const std::string address = platform::trim(m_settings.GetSetting(section, "Remote IP", "0.0.0.0"));
    const int port = static_cast<int>(platform::parseLeadingInt(m_settings.GetSetting(section, "Remote Port", "80")));
    m_connected = false;
    m_failed = false;
    int error = 0;
    platform::TcpConnection::Callbacks callbacks;
    // The callbacks stay with the connection after Connect has returned, so the result lives in
    // shared storage and not in a local they would refer to.
    auto refusal = std::make_shared<int>(0);
    callbacks.onConnected = [this, refusal](int result) {
        if (result == 0)
            m_connected = true;
        else
            m_failed = true;
        *refusal = result;
    };
    callbacks.onData = [this](const std::uint8_t* data, std::size_t size) {
        m_host.SocketData(std::vector<std::uint8_t>(data, data + size));
    };
    callbacks.onClosed = [this](int result) { OnClosed(result); };
    if (port > 0 && port < 65536) m_socket = platform::TcpConnection::connect(m_loop, address, port, callbacks, &error);
    // Other events are handled during this wait, which also ends when the socket is gone.
    if (m_socket) m_loop.runUntil([this] { return m_connected || m_failed || !m_socket; }, kConnectTimeout_ms);
    if (!m_socket || !m_connected) {
        // Must be worked out before CloseSocket, which resets m_socket.
        const bool timed_out = m_socket && !m_failed;
        CloseSocket();
        // A result given to onConnected outranks the error of starting the connection. Without
        // either, the text comes from the case: 15000 ms run out gives "no answer within 15 s",
        // port 0 or 70000 gives "no port".
        if (*refusal != 0) error = *refusal;
        std::string reason = error != 0  ? std::strerror(error)
                             : timed_out ? platform::format("no answer within %d s", kConnectTimeout_ms / 1000)
                             : port <= 0 || port >= 65536 ? std::string("no port")
                                                          : std::string("no such address");
        m_host.LinkFailed(
            platform::format("TCP/IP connect to %s:%d failed: %s", address.c_str(), port, reason.c_str()), false);
        return kClosed;
    }
    m_host.SetConnectionState(kTcpIpConnected);
    m_host.AddLogLine(platform::format("TCP/IP connected to %s:%d", address.c_str(), port));
    return kTcpIpConnected;
}

void TcpIpTransport::Send(const std::vector<std::uint8_t>& bytes) {
    if (m_socket && m_connected) m_socket->send(bytes.data(), bytes.size());
}

void TcpIpTransport::Close() {
    // Logout ends a TCP/IP session as it ends a serial one.
    if (m_host.ConnectionState() != kTcpIpConnected) return;
    CloseSocket();
    m_host.SetConnectionState(kClosed);
}

bool TcpIpTransport::CarriesSession() const { return State() == kTcpIpConnected; }

int TcpIpTransport::State() const {
    return m_host.ConnectionState() == kTcpIpConnected ? kTcpIpConnected : kClosed;
}

void TcpIpTransport::CloseSocket() {
    if (m_socket) m_socket->close();
    m_socket.reset();
    m_connected = false;
}

void TcpIpTransport::OnClosed(int error) {
    m_failed = true;
    m_connected = false;
    // During a connect the host's state is not yet connected, so only the flags change and
    // Connect, still waiting, cleans up and reports.
    if (m_host.ConnectionState() != kTcpIpConnected) return;
    m_host.AddLogLine(error == 0 ? "TCP/IP connection closed by the panel" : "TCP/IP connection lost");
    // The session cannot go on without its link: it ends here, not after
    // its resends run out.
    m_host.EndSession();
    CloseSocket();
    m_host.SetConnectionState(kClosed);
}
