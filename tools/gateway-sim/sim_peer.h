#pragma once
// One connection a simulated server accepted: it cuts the byte stream into
// frames (2-byte big-endian length, body) and sends frames, or raw bytes
// when a test wants a broken stream.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/loop.h"
#include "platform/tcp/tcp_connection.h"
#include "platform/tcp/unique_fd.h"

namespace gatewaysim {

using Bytes = std::vector<std::uint8_t>;

class SimPeer {
public:
    using FrameHandler = std::function<void(SimPeer&, const Bytes&)>;

    SimPeer(platform::Loop& loop, platform::UniqueFd fd, FrameHandler on_frame);
    SimPeer(const SimPeer&) = delete;
    SimPeer& operator=(const SimPeer&) = delete;

    void sendFrame(const Bytes& body);
    void sendRaw(const Bytes& bytes);
    void close();
    bool open() const { return connection_ && connection_->state() == platform::TcpConnection::State::Connected; }
    std::string peerAddress() const { return peerAddress_; }

    // What the server keeps about this connection.
    bool loggedIn = false;

private:
    void onData(const std::uint8_t* data, std::size_t size);

    std::unique_ptr<platform::TcpConnection> connection_;
    FrameHandler onFrame_;
    Bytes buffer_;
    std::string peerAddress_;
};

}  // namespace gatewaysim
