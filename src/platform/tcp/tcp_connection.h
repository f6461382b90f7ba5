#pragma once
// One non-blocking TCP connection on the loop: an outgoing connect or an
// accepted socket. Output the kernel does not take at once is queued and
// written, from its first unsent byte, when the socket is writable again.
// Every callback comes from the loop, never from inside the call that
// caused it; a callback may destroy the connection.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/loop.h"
#include "platform/tcp/unique_fd.h"

namespace platform {

class TcpConnection {
public:
    struct Callbacks {
        // The outcome of connect(): 0 when connected, else an errno value.
        std::function<void(int error)> onConnected;
        // Bytes that arrived; the buffer is valid during the call only.
        std::function<void(const std::uint8_t* data, std::size_t size)> onData;
        // The peer closed (0) or the connection failed (errno); the
        // connection is closed already.
        std::function<void(int error)> onClosed;
        // The output queue ran empty after having held bytes.
        std::function<void()> onSendQueueDrained;
    };

    enum class State { Connecting, Connected, Closed };

    // Starts a connect to a dotted IPv4 address. Null (with an errno value in
    // error) when the address is not one or no socket could be made; a
    // refused connect is reported through onConnected.
    static std::unique_ptr<TcpConnection> connect(Loop& loop, const std::string& address, int port, Callbacks callbacks,
                                                  int* error = nullptr);
    // Takes over a connected descriptor (an accepted socket).
    static std::unique_ptr<TcpConnection> adopt(Loop& loop, UniqueFd fd, Callbacks callbacks);

    ~TcpConnection();
    TcpConnection(const TcpConnection&) = delete;
    TcpConnection& operator=(const TcpConnection&) = delete;

    State state() const { return state_; }
    // Writes what the kernel takes now and queues the rest. False when the
    // connection is not connected or the socket failed; nothing is queued then.
    bool send(const std::uint8_t* data, std::size_t size);
    // The same for two pieces sent as one, in order (a header and its body)
    // without joining them first.
    bool send(const std::uint8_t* first, std::size_t first_size, const std::uint8_t* second, std::size_t second_size);
    std::size_t queuedBytes() const { return queue_.size() - queueOffset_; }
    // The errno value of the last send() that failed.
    int lastSendError() const { return lastSendError_; }
    // Closes at once; queued output is dropped and no callback follows.
    void close();

    std::string localAddress() const;
    int localPort() const;
    std::string peerAddress() const;
    int peerPort() const;

private:
    TcpConnection(Loop& loop, UniqueFd fd, State state, Callbacks callbacks);

    void onReadable();
    void onWritable();
    void finishConnect();
    void fail(int error);
    bool flushQueue(int* error);
    void startWatching();

    Loop& loop_;
    UniqueFd fd_;
    State state_ = State::Closed;
    // Shared so that a callback that destroys this connection finishes safely.
    std::shared_ptr<const Callbacks> callbacks_;
    std::vector<std::uint8_t> readBuffer_;
    std::vector<std::uint8_t> queue_;
    std::size_t queueOffset_ = 0;
    bool writeWatched_ = false;
    int lastSendError_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform
