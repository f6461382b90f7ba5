#pragma once
// TCP/IP (mode 10): a connection to "Remote IP" and "Remote Port" of the
// mode's section, at most 15 s to connect. The peer closing ends the link
// and the session on it.

#include <memory>

#include "link/link_transport.h"
#include "platform/loop.h"

namespace platform {
class TcpConnection;
}

class ProfileSettings;
class UserMessages;

class TcpIpTransport final : public LinkTransport {
public:
    static constexpr int kSocketsMissingText = 32854;
    // How long a connect may take before it counts as failed.
    static constexpr int kConnectTimeout_ms = 15000;

    TcpIpTransport(TransportHost& host, platform::Loop& loop, ProfileSettings& settings, UserMessages& messages);
    ~TcpIpTransport() override;
    TcpIpTransport(const TcpIpTransport&) = delete;
    TcpIpTransport& operator=(const TcpIpTransport&) = delete;

    LinkTransportKind Kind() const override { return LinkTransportKind::TcpIp; }
    int Open(int login_after_connect) override;
    void Send(const std::vector<std::uint8_t>& bytes) override;
    void Close() override;
    // Connected (4).
    int State() const override;
    bool LogsInItself() const override { return false; }
    bool CarriesSession() const override;

    // A connection is there (connecting, connected or just closed by the peer).
    bool HasSocket() const { return m_socket != nullptr; }

private:
    int Connect();
    void CloseSocket();
    void OnClosed(int error);

    TransportHost& m_host;
    platform::Loop& m_loop;
    ProfileSettings& m_settings;
    UserMessages& m_messages;
    std::unique_ptr<platform::TcpConnection> m_socket;
    bool m_connected = false;
    bool m_failed = false;
};
