#pragma once
// A two-way byte stream on the loop: what the serial port, the in-memory
// test link and the simulators' transports have in common. Received bytes
// arrive in chunks through the handler, on the loop's thread.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace platform {

using Bytes = std::vector<std::uint8_t>;

class ByteChannel {
public:
    using ReceiveHandler = std::function<void(const Bytes& chunk)>;

    virtual ~ByteChannel() = default;
    // False when nothing could be written (closed, or the peer is gone).
    virtual bool write(std::span<const std::uint8_t> bytes) = 0;
    void setReceiveHandler(ReceiveHandler handler) { receive_ = std::move(handler); }

protected:
    void deliver(const Bytes& chunk) {
        if (receive_ && !chunk.empty()) receive_(chunk);
    }

private:
    ReceiveHandler receive_;
};

}  // namespace platform
