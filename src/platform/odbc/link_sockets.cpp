/*
 * Finds the sockets a link uses by comparing the process's connected stream sockets before and
 * after it is opened, and can later shut them down to wake a call blocked on them. The list comes
 * from /proc/self/fd, so this relies on Linux. Each socket is known by descriptor and inode
 * together, because a descriptor number is reused once closed.
 */
#include "platform/odbc/link_sockets.h"

#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <string>
#include <system_error>

namespace odbc {

namespace {

bool isConnectedStreamSocket(int fd) {
    int type = 0;
    socklen_t length = sizeof type;
    if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_STREAM) return false;
    sockaddr_storage peer{};
    socklen_t peer_length = sizeof peer;
    // getpeername() fails on a listening or unconnected socket, which leaves those out.
    return getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peer_length) == 0;
}

// The inode of the socket behind a descriptor; 0 when it is not a socket.
unsigned long long socketInode(int fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode)) return 0;
    return static_cast<unsigned long long>(info.st_ino);
}

}  // namespace

std::vector<LinkSocket> openStreamSockets() {
    std::vector<LinkSocket> out;
    std::error_code ec;
    for (std::filesystem::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        int fd = -1;
        auto [rest, error] = std::from_chars(name.data(), name.data() + name.size(), fd);
        // The whole name has to be a number.
        if (error != std::errc() || rest != name.data() + name.size()) continue;
        const unsigned long long inode = socketInode(fd);
        if (inode != 0 && isConnectedStreamSocket(fd)) out.push_back({fd, inode});
    }
    return out;
}

// Descriptor 7 with inode 100 before and inode 205 now counts as new. The result holds every
// connected stream socket the process gained in between, whoever opened it.
std::vector<LinkSocket> socketsOpenedSince(const std::vector<LinkSocket>& before) {
    std::vector<LinkSocket> out;
    for (const LinkSocket& now : openStreamSockets()) {
        const bool old = std::any_of(before.begin(), before.end(), [&](const LinkSocket& earlier) {
            return earlier.fd == now.fd && earlier.inode == now.inode;
        });
        if (!old) out.push_back(now);
    }
    return out;
}

void cutSockets(const std::vector<LinkSocket>& sockets) {
    for (const LinkSocket& socket : sockets)
        if (socketInode(socket.fd) == socket.inode) shutdown(socket.fd, SHUT_RDWR);
}

}  // namespace odbc
