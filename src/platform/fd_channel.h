#pragma once
// A byte channel over a non-blocking descriptor that the loop watches: a
// serial device, one side of a pseudo-terminal, a socket. The caller keeps
// owning the descriptor; the channel only reads and writes it.

#include <functional>

#include "platform/byte_channel.h"
#include "platform/loop.h"

namespace platform {

class FdChannel : public ByteChannel {
public:
    explicit FdChannel(Loop& loop);
    ~FdChannel() override;
    FdChannel(const FdChannel&) = delete;
    FdChannel& operator=(const FdChannel&) = delete;

    // Starts reading fd (which must be non-blocking); a previous descriptor
    // is let go first.
    void attach(int fd);
    // Stops reading and forgets the descriptor without closing it.
    void detach();
    int fd() const { return fd_; }
    // False once detached, or when the far side went away.
    bool reading() const { return watching_; }

    // Called once when a read finds the far side gone (end of file or an
    // error); the channel has stopped reading by then.
    void setClosedHandler(std::function<void()> handler) { closed_ = std::move(handler); }

    // Writes everything, waiting at most write_timeout_ms for room in the
    // driver's buffer; false without a descriptor or when the line is stuck.
    bool write(std::span<const std::uint8_t> bytes) override;

    static constexpr int write_timeout_ms = 2000;

private:
    void onReadable();

    Loop& loop_;
    int fd_ = -1;
    bool isTerminal_ = false;
    bool watching_ = false;
    std::function<void()> closed_;
};

}  // namespace platform
