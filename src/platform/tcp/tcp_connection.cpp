/*
 * Runs a non-blocking TCP stream on the loop, from connecting or adopting a socket to its close. A
 * connecting socket waits for writability, then finishConnect() reads the outcome and starts the
 * read watch. send() writes straight to the socket while nothing is queued and leaves the
 * remainder to onWritable(). Failures seen by the loop handlers go through fail(), which closes
 * first and then calls back, while close() itself tells nobody. Callbacks may destroy the
 * connection, so handlers hold copies of what they need and check the shared alive flag.
 */
#include "platform/tcp/tcp_connection.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/tcp/tcp_address.h"

namespace platform {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;

void setNoDelay(int fd) {
    // Requests and answers are small and wait for each other.
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

bool setNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL, 0);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

}  // namespace

// Null means no attempt was made, with the reason in error. Otherwise error is 0 and the outcome
// comes later through onConnected, even when the system refused at once.
std::unique_ptr<TcpConnection> TcpConnection::connect(Loop& loop, const std::string& address, int port,
                                                      Callbacks callbacks, int* error) {
    auto setError = [error](int value) {
        if (error) *error = value;
    };
    sockaddr_in target{};
    // An empty address parses as the wildcard, which is fine for binding but names no peer, so it
    // is refused here.
    if (!makeIpv4Address(address, port, target) || target.sin_addr.s_addr == htonl(INADDR_ANY)) {
        setError(EINVAL);
        return nullptr;
    }
    UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd.valid()) {
        setError(errno);
        return nullptr;
    }
    setNoDelay(fd.get());
    const int result = ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&target), sizeof target);
    // errno is saved at once, because building the connection may change it.
    const int connect_error = result == 0 ? 0 : errno;
    std::unique_ptr<TcpConnection> connection(
        new TcpConnection(loop, std::move(fd), State::Connecting, std::move(callbacks)));
    setError(0);
    if (result == 0 || connect_error == EINPROGRESS) {
        // Writable means finished, either way; the outcome is read there.
        connection->writeWatched_ = true;
        // The loop gets a plain pointer, not ownership. The flag is captured by shared pointer, so
        // it can still be read after the connection is gone.
        loop.watchWritable(connection->fd_.get(), [raw = connection.get(), alive = connection->alive_] {
            if (*alive) raw->onWritable();
        });
    } else {
        // Refused at once: still told from the loop, as a caller expects.
        loop.post([raw = connection.get(), alive = connection->alive_, connect_error] {
            // The owner may have closed the connection before this posted call runs, and then
            // nothing is reported.
            if (*alive && raw->state_ == State::Connecting) raw->fail(connect_error);
        });
    }
    return connection;
}

// The socket is already connected, so onConnected is not called, and reading is watched from the
// start.
std::unique_ptr<TcpConnection> TcpConnection::adopt(Loop& loop, UniqueFd fd, Callbacks callbacks) {
    if (!fd.valid() || !setNonBlocking(fd.get())) return nullptr;
    setNoDelay(fd.get());
    std::unique_ptr<TcpConnection> connection(
        new TcpConnection(loop, std::move(fd), State::Connected, std::move(callbacks)));
    connection->startWatching();
    return connection;
}

TcpConnection::TcpConnection(Loop& loop, UniqueFd fd, State state, Callbacks callbacks)
    : loop_(loop),
      fd_(std::move(fd)),
      state_(state),
      callbacks_(std::make_shared<const Callbacks>(std::move(callbacks))) {}

// The flag drops before anything else, so a loop call that still holds it finds false and leaves
// the object alone.
TcpConnection::~TcpConnection() {
    *alive_ = false;
    close();
}

void TcpConnection::startWatching() {
    loop_.watch(fd_.get(), [this, alive = alive_] {
        if (*alive) onReadable();
    });
}

// Repeated calls do nothing. Unsent bytes are dropped.
void TcpConnection::close() {
    if (!fd_.valid()) return;
    // Watches go before the descriptor is released, since the system may give the same number to
    // the next socket opened.
    loop_.unwatch(fd_.get());
    if (writeWatched_) loop_.unwatchWritable(fd_.get());
    writeWatched_ = false;
    fd_.reset();
    state_ = State::Closed;
    queue_.clear();
    queueOffset_ = 0;
}

// The old state picks the callback: a failed attempt goes to onConnected, a lost connection to
// onClosed. It is read before close() overwrites it.
void TcpConnection::fail(int error) {
    const State was = state_;
    close();
    // This local copy keeps the running function alive if it destroys the connection. Nothing
    // after the call touches a member.
    const auto callbacks = callbacks_;
    if (was == State::Connecting) {
        // Zero would mean success to onConnected, so it is replaced by an error.
        if (callbacks->onConnected) callbacks->onConnected(error == 0 ? ECONNABORTED : error);
    } else if (callbacks->onClosed) {
        callbacks->onClosed(error);
    }
}

void TcpConnection::finishConnect() {
    int error = 0;
    socklen_t length = sizeof error;
    // Writability alone does not tell success from refusal; SO_ERROR holds the result of the
    // attempt.
    if (::getsockopt(fd_.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    if (error != 0) {
        fail(error);
        return;
    }
    state_ = State::Connected;
    startWatching();
    const auto alive = alive_;
    const auto callbacks = callbacks_;
    if (callbacks->onConnected) callbacks->onConnected(0);
    if (!*alive) return;
    // onConnected may have closed the connection or queued data. The write watch from connecting
    // stays if bytes wait, because send() saw it as set and added none.
    if (state_ == State::Connected && queuedBytes() == 0 && writeWatched_) {
        loop_.unwatchWritable(fd_.get());
        writeWatched_ = false;
    }
}

// Does one read per wakeup, at most kReadChunk bytes.
[[gnu::hot]] void TcpConnection::onReadable() {
    if (state_ != State::Connected) return;
    // Kept across reads: no allocation, and no large stack frame, per read.
    if (readBuffer_.size() != kReadChunk) readBuffer_.resize(kReadChunk);
    const ssize_t count = ::recv(fd_.get(), readBuffer_.data(), readBuffer_.size(), 0);
    if (count > 0) {
        const auto callbacks = callbacks_;
        if (callbacks->onData) callbacks->onData(readBuffer_.data(), static_cast<std::size_t>(count));
        return;
    }
    // Zero bytes means the peer ended its stream, reported to onClosed as error 0.
    if (count == 0) {
        fail(0);
        return;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
    fail(errno);
}

// Serves both uses of the write watch: the end of connecting, and room for queued bytes.
void TcpConnection::onWritable() {
    if (state_ == State::Connecting) {
        finishConnect();
        return;
    }
    if (state_ != State::Connected) return;
    int error = 0;
    if (!flushQueue(&error)) {
        fail(error);
        return;
    }
    // An empty queue must end the watch, or a writable socket would keep waking the loop. The
    // callback comes last, as it may destroy the connection.
    if (queuedBytes() == 0) {
        loop_.unwatchWritable(fd_.get());
        writeWatched_ = false;
        const auto callbacks = callbacks_;
        if (callbacks->onSendQueueDrained) callbacks->onSendQueueDrained();
    }
}

// Sends until the queue is empty or the socket is full; both return true. False comes with the
// error set, and the caller closes.
bool TcpConnection::flushQueue(int* error) {
    while (queuedBytes() > 0) {
        const ssize_t sent = ::send(fd_.get(), queue_.data() + queueOffset_, queuedBytes(), MSG_NOSIGNAL);
        if (sent > 0) {
            queueOffset_ += static_cast<std::size_t>(sent);
            continue;
        }
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (sent < 0 && errno == EINTR) continue;
        *error = sent < 0 ? errno : EPIPE;
        return false;
    }
    // The sent front is cut off only once it passes half the queue, which limits copying. With 100
    // bytes queued, an offset of 50 stays, while 60 moves the last 40 to the front.
    if (queueOffset_ == queue_.size()) {
        queue_.clear();
        queueOffset_ = 0;
    } else if (queueOffset_ > queue_.size() / 2) {
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(queueOffset_));
        queueOffset_ = 0;
    }
    return true;
}

[[gnu::hot]] bool TcpConnection::send(const std::uint8_t* data, std::size_t size) { return send(data, size, nullptr, 0); }

// Sends two pieces as one run of bytes without joining them first. True means written or queued,
// not received by the peer.
[[gnu::hot]] bool TcpConnection::send(const std::uint8_t* first, std::size_t first_size, const std::uint8_t* second,
                         std::size_t second_size) {
    if (state_ != State::Connected) {
        lastSendError_ = ENOTCONN;
        return false;
    }
    const std::size_t size = first_size + second_size;
    std::size_t written = 0;
    // With bytes already queued, a direct write would overtake them, so everything goes to the
    // queue instead.
    if (queuedBytes() == 0) {
        while (written < size) {
            iovec pieces[2] = {};
            int count = 0;
            if (written < first_size) {
                pieces[count++] = {const_cast<std::uint8_t*>(first) + written, first_size - written};
                if (second_size > 0) pieces[count++] = {const_cast<std::uint8_t*>(second), second_size};
            } else {
                // written counts across both pieces: with sizes 4 and 10 and 6 written, this
                // starts at byte 2 of the second and has 8 left.
                pieces[count++] = {const_cast<std::uint8_t*>(second) + (written - first_size), size - written};
            }
            ssize_t sent = 0;
            if (count == 1) {
                // One piece: the plain call, which costs the kernel less.
                sent = ::send(fd_.get(), pieces[0].iov_base, pieces[0].iov_len, MSG_NOSIGNAL);
            } else {
                msghdr message{};
                message.msg_iov = pieces;
                message.msg_iovlen = static_cast<std::size_t>(count);
                sent = ::sendmsg(fd_.get(), &message, MSG_NOSIGNAL);
            }
            if (sent > 0) {
                written += static_cast<std::size_t>(sent);
                continue;
            }
            if (sent < 0 && errno == EINTR) continue;
            if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            lastSendError_ = sent < 0 ? errno : EPIPE;
            return false;  // the reader side learns why and reports the close
        }
    }
    if (written == size) return true;
    // The rest waits, in order, behind what is queued already.
    if (written < first_size) {
        // With 3 of 4 first bytes written, the last one is queued and written becomes 4, so the
        // second piece is then queued from its start.
        queue_.insert(queue_.end(), first + written, first + first_size);
        written = first_size;
    }
    if (second_size > 0) queue_.insert(queue_.end(), second + (written - first_size), second + second_size);
    if (!writeWatched_) {
        writeWatched_ = true;
        loop_.watchWritable(fd_.get(), [this, alive = alive_] {
            if (*alive) onWritable();
        });
    }
    return true;
}

std::string TcpConnection::localAddress() const { return localAddressText(fd_.get()); }
int TcpConnection::localPort() const { return localPortNumber(fd_.get()); }
std::string TcpConnection::peerAddress() const { return peerAddressText(fd_.get()); }
int TcpConnection::peerPort() const { return peerPortNumber(fd_.get()); }

}  // namespace platform
