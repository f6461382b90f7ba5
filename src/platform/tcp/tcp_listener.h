#pragma once
// A listening TCP socket on the loop. Each accepted connection is handed
// over as an owned descriptor; one the receiver does not keep is closed.

#include <functional>
#include <memory>
#include <string>

#include "platform/loop.h"
#include "platform/tcp/unique_fd.h"

namespace platform {

class TcpListener {
public:
    using AcceptCallback = std::function<void(UniqueFd accepted)>;

    // Binds to a dotted IPv4 address (empty: every address) and a port (0:
    // one the system picks). Null, with an errno value in error, on failure.
    static std::unique_ptr<TcpListener> listen(Loop& loop, const std::string& address, int port,
                                               AcceptCallback on_accept, int* error = nullptr);
    ~TcpListener();
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;

    std::string localAddress() const;
    int localPort() const;

private:
    TcpListener(Loop& loop, UniqueFd fd, AcceptCallback on_accept);
    void watchForConnections();
    void onReadable();
    // Stops looking for a while: the connection stays queued and the socket
    // readable, so looking again at once would only spin.
    void pauseAccepting();

    Loop& loop_;
    UniqueFd fd_;
    AcceptCallback onAccept_;
    TimerId resumeTimer_ = 0;
};

}  // namespace platform
