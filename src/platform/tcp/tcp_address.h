#pragma once
// IPv4 endpoints as the gateway network writes them: dotted decimal text and
// a port number.

#include <netinet/in.h>

#include <string>
#include <string_view>

namespace platform {

// Dotted decimal text (blanks around it ignored) to a socket address; an
// empty text is the wildcard address. False for anything else.
bool makeIpv4Address(std::string_view text, int port, sockaddr_in& out);

std::string ipv4Text(const sockaddr_in& address);
int ipv4Port(const sockaddr_in& address);

// The local or peer end of a socket; false when the descriptor has none.
bool localAddressOf(int fd, sockaddr_in& out);
bool peerAddressOf(int fd, sockaddr_in& out);

// The same as text and port number: empty and -1 when there is none.
std::string localAddressText(int fd);
int localPortNumber(int fd);
std::string peerAddressText(int fd);
int peerPortNumber(int fd);

}  // namespace platform
