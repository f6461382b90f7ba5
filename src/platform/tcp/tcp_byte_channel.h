#pragma once
// A connected TCP socket as a byte channel: what the peer sends arrives in
// the chunks TCP gives (frames split or joined), what is written is queued
// on the connection. The channel owns the connection.

#include <functional>
#include <memory>

#include "platform/byte_channel.h"
#include "platform/loop.h"
#include "platform/tcp/unique_fd.h"

namespace platform {

class TcpConnection;

class TcpByteChannel : public ByteChannel {
public:
    // Takes over an accepted (connected) socket; reading() is false when it
    // could not be adopted.
    TcpByteChannel(Loop& loop, UniqueFd accepted);
    ~TcpByteChannel() override;
    TcpByteChannel(const TcpByteChannel&) = delete;
    TcpByteChannel& operator=(const TcpByteChannel&) = delete;

    bool write(std::span<const std::uint8_t> bytes) override;
    bool connected() const;
    void close();
    // Called once when the peer closes or the connection fails; the channel
    // may be destroyed inside it.
    void setClosedHandler(std::function<void()> handler) { closed_ = std::move(handler); }

private:
    std::unique_ptr<TcpConnection> connection_;
    std::function<void()> closed_;
};

}  // namespace platform
