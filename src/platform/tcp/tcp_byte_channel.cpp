/*
 * Adapts TcpConnection's callbacks to the byte channel: received bytes are copied and passed to
 * deliver(), and a close reaches the handler.
 */
#include "platform/tcp/tcp_byte_channel.h"

#include "platform/tcp/tcp_connection.h"

namespace platform {

TcpByteChannel::TcpByteChannel(Loop& loop, UniqueFd accepted) {
    TcpConnection::Callbacks callbacks;
    callbacks.onData = [this](const std::uint8_t* data, std::size_t size) { deliver(Bytes(data, data + size)); };
    callbacks.onClosed = [this](int) {
        // The handler may destroy this channel: take it out first.
        std::function<void()> closed = std::move(closed_);
        // A moved-from std::function has no guaranteed state, so it is emptied explicitly.
        closed_ = nullptr;
        if (closed) closed();
    };
    // A failed adoption leaves this null, which connected() and close() check for.
    connection_ = TcpConnection::adopt(loop, std::move(accepted), std::move(callbacks));
}

TcpByteChannel::~TcpByteChannel() { close(); }

bool TcpByteChannel::write(std::span<const std::uint8_t> bytes) {
    return connected() && connection_->send(bytes.data(), bytes.size());
}

bool TcpByteChannel::connected() const {
    return connection_ && connection_->state() == TcpConnection::State::Connected;
}

void TcpByteChannel::close() {
    if (connection_) connection_->close();
}

}  // namespace platform
