/*
 * Converts between text with a port and sockaddr_in, and reads the two ends of a socket. The text
 * and port helpers at the end build on localAddressOf() and peerAddressOf(), which turn every
 * failure into false.
 */
#include "platform/tcp/tcp_address.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include "platform/text.h"

namespace platform {

// The output is reset first, so it is overwritten even on failure. Ports 0 to 65535 pass, and
// 65536 is refused before the cast could wrap it to 0.
bool makeIpv4Address(std::string_view text, int port, sockaddr_in& out) {
    out = sockaddr_in{};
    out.sin_family = AF_INET;
    if (port < 0 || port > 65535) return false;
    out.sin_port = htons(static_cast<std::uint16_t>(port));
    const std::string trimmed = trim(text);
    if (trimmed.empty()) {
        out.sin_addr.s_addr = htonl(INADDR_ANY);
        return true;
    }
    return ::inet_pton(AF_INET, trimmed.c_str(), &out.sin_addr) == 1;
}

std::string ipv4Text(const sockaddr_in& address) {
    char text[INET_ADDRSTRLEN] = {};
    if (::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text) == nullptr) return {};
    return text;
}

int ipv4Port(const sockaddr_in& address) { return ntohs(address.sin_port); }

// The family check turns away sockets of other kinds, such as IPv6, whose address would not fit
// this structure.
bool localAddressOf(int fd, sockaddr_in& out) {
    socklen_t length = sizeof out;
    out = sockaddr_in{};
    return fd >= 0 && ::getsockname(fd, reinterpret_cast<sockaddr*>(&out), &length) == 0 && out.sin_family == AF_INET;
}

bool peerAddressOf(int fd, sockaddr_in& out) {
    socklen_t length = sizeof out;
    out = sockaddr_in{};
    return fd >= 0 && ::getpeername(fd, reinterpret_cast<sockaddr*>(&out), &length) == 0 && out.sin_family == AF_INET;
}

std::string localAddressText(int fd) {
    sockaddr_in address{};
    return localAddressOf(fd, address) ? ipv4Text(address) : std::string();
}

// An unbound IPv4 socket reports port 0, so failure needs -1 to stay distinct.
int localPortNumber(int fd) {
    sockaddr_in address{};
    return localAddressOf(fd, address) ? ipv4Port(address) : -1;
}

std::string peerAddressText(int fd) {
    sockaddr_in address{};
    return peerAddressOf(fd, address) ? ipv4Text(address) : std::string();
}

int peerPortNumber(int fd) {
    sockaddr_in address{};
    return peerAddressOf(fd, address) ? ipv4Port(address) : -1;
}

}  // namespace platform
