#include "platform/tcp/tcp_listener.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>

#include "platform/tcp/tcp_address.h"

namespace platform {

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
    loop.watch(listener->fd_.get(), [raw = listener.get()] { raw->onReadable(); });
    return listener;
}

TcpListener::TcpListener(Loop& loop, UniqueFd fd, AcceptCallback on_accept)
    : loop_(loop), fd_(std::move(fd)), onAccept_(std::move(on_accept)) {}

TcpListener::~TcpListener() {
    if (fd_.valid()) loop_.unwatch(fd_.get());
}

void TcpListener::onReadable() {
    UniqueFd accepted(::accept4(fd_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!accepted.valid()) return;  // gone again, or out of descriptors: the next round tries again
    // Whatever the receiver does not take closes here. The copy survives a
    // receiver that destroys this listener.
    AcceptCallback callback = onAccept_;
    if (callback) callback(std::move(accepted));
}

std::string TcpListener::localAddress() const { return localAddressText(fd_.get()); }
int TcpListener::localPort() const { return localPortNumber(fd_.get()); }

}  // namespace platform
