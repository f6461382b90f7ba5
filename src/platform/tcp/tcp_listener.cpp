#include "platform/tcp/tcp_listener.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>

#include "platform/tcp/tcp_address.h"

namespace platform {

namespace {

// How long a listener that ran out of descriptors waits before it tries again.
constexpr int kAcceptPause_ms = 100;

}  // namespace

std::unique_ptr<TcpListener> TcpListener::listen(Loop& loop, const std::string& address, int port,
                                                 AcceptCallback on_accept, int* error) {
    auto setError = [error](int value) {
        if (error) *error = value;
    };
    sockaddr_in local{};
    if (!makeIpv4Address(address, port, local)) {
        setError(EINVAL);
        return nullptr;
    }
    UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd.valid()) {
        setError(errno);
        return nullptr;
    }
    int on = 1;
    ::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
        ::listen(fd.get(), SOMAXCONN) != 0) {
        setError(errno);
        return nullptr;
    }
    setError(0);
    std::unique_ptr<TcpListener> listener(new TcpListener(loop, std::move(fd), std::move(on_accept)));
    listener->watchForConnections();
    return listener;
}

TcpListener::TcpListener(Loop& loop, UniqueFd fd, AcceptCallback on_accept)
    : loop_(loop), fd_(std::move(fd)), onAccept_(std::move(on_accept)) {}

TcpListener::~TcpListener() {
    if (resumeTimer_ != 0) loop_.killTimer(resumeTimer_);
    if (fd_.valid()) loop_.unwatch(fd_.get());
}

void TcpListener::watchForConnections() {
    loop_.watch(fd_.get(), [this] { onReadable(); });
}

void TcpListener::pauseAccepting() {
    loop_.unwatch(fd_.get());
    resumeTimer_ = loop_.singleShot(kAcceptPause_ms, [this] {
        resumeTimer_ = 0;
        watchForConnections();
    });
}

void TcpListener::onReadable() {
    UniqueFd accepted(::accept4(fd_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!accepted.valid()) {
        const int error = errno;
        // Out of descriptors or memory: wait until some are free again. Any
        // other failure concerns that one connection; the next round goes on.
        if (error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM) pauseAccepting();
        return;
    }
    // Whatever the receiver does not take closes here. The copy survives a
    // receiver that destroys this listener.
    AcceptCallback callback = onAccept_;
    if (callback) callback(std::move(accepted));
}

std::string TcpListener::localAddress() const { return localAddressText(fd_.get()); }
int TcpListener::localPort() const { return localPortNumber(fd_.get()); }

}  // namespace platform
