/*
 * Turns a connection's byte stream into frames and back. Received bytes collect in a buffer until
 * a whole body is there, which then goes to the handler given at construction. That handler may
 * close the peer, which empties the buffer while the receive loop is still running.
 */
#include "sim_peer.h"

namespace gatewaysim {

SimPeer::SimPeer(platform::Loop& loop, platform::UniqueFd fd, FrameHandler on_frame) : onFrame_(std::move(on_frame)) {
    platform::TcpConnection::Callbacks callbacks;
    // Both callbacks capture this, so the peer must stay at one address.
    callbacks.onData = [this](const std::uint8_t* data, std::size_t size) { onData(data, size); };
    callbacks.onClosed = [this](int) { buffer_.clear(); };
    connection_ = platform::TcpConnection::adopt(loop, std::move(fd), std::move(callbacks));
    if (connection_) peerAddress_ = connection_->peerAddress();
}

void SimPeer::onData(const std::uint8_t* data, std::size_t size) {
    buffer_.insert(buffer_.end(), data, data + size);
    std::size_t at = 0;
    // open() is tested first: after a close the buffer is empty, and size minus at would wrap
    // around.
    while (open() && buffer_.size() - at >= 2) {
        const std::size_t length = (static_cast<std::size_t>(buffer_[at]) << 8) | buffer_[at + 1];
        if (buffer_.size() - at - 2 < length) break;
        // The body is a copy, so it survives a handler that clears the buffer.
        const Bytes body(buffer_.begin() + static_cast<std::ptrdiff_t>(at + 2),
                         buffer_.begin() + static_cast<std::ptrdiff_t>(at + 2 + length));
        at += 2 + length;
        onFrame_(*this, body);
    }
    // If the handler closed the peer, at is past the end of the emptied buffer and nothing may be
    // erased.
    if (at > 0 && at <= buffer_.size())
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(at));
}

void SimPeer::sendFrame(const Bytes& body) {
    // The length and the body go out in one send, without a copy.
    const std::uint8_t length[2] = {static_cast<std::uint8_t>(body.size() >> 8),
                                    static_cast<std::uint8_t>(body.size() & 0xFF)};
    if (open()) connection_->send(length, sizeof length, body.data(), body.size());
}

void SimPeer::sendRaw(const Bytes& bytes) {
    if (open()) connection_->send(bytes.data(), bytes.size());
}

void SimPeer::close() {
    if (connection_) connection_->close();
    buffer_.clear();
}

}  // namespace gatewaysim
