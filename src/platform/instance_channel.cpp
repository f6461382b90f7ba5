/*
 * Lets a later start signal a running copy over a Unix-domain stream socket that carries no data.
 * listen() binds the path and has the loop watch it, onReadable() takes the connections and calls
 * the handler, and close() undoes it all. requestRaise() is the other end and needs neither a loop
 * nor a channel object. fd_ and path_ are set together, only after listening succeeded, so a
 * negative fd_ means there is nothing to undo.
 */
#include "platform/instance_channel.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/loop.h"

namespace platform {

namespace {

bool socketAddress(const std::filesystem::path& path, sockaddr_un& address, std::string* error) {
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    // The closing zero must fit as well, hence >=: with Linux's 108-byte sun_path the longest path
    // is 107 bytes.
    if (text.size() >= sizeof address.sun_path) {
        if (error) *error = text + ": the path is too long for a local socket";
        return false;
    }
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

}  // namespace

InstanceChannel::InstanceChannel(Loop& loop, std::function<void()> on_raise_request)
    : loop_(loop), onRaiseRequest_(std::move(on_raise_request)) {}

InstanceChannel::~InstanceChannel() { close(); }

std::filesystem::path InstanceChannel::socketFile(const std::filesystem::path& folder, const std::string& name) {
    return folder / (name + ".sock");
}

bool InstanceChannel::listen(const std::filesystem::path& socket_path, std::string* error) {
    close();
    sockaddr_un address;
    if (!socketAddress(socket_path, address, error)) return false;
    // Non-blocking because onReadable() accepts until none is left; a blocking accept4() would
    // then stall the whole loop.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (error) *error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    ::unlink(socket_path.c_str());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0) {
        if (error) *error = socket_path.string() + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    fd_ = fd;
    path_ = socket_path;
    // The callback keeps this object's address, so close() must unwatch before the object goes;
    // the destructor sees to that.
    loop_.watch(fd_, [this] { onReadable(); });
    return true;
}

void InstanceChannel::close() {
    if (fd_ < 0) return;
    // Unwatched while the descriptor is still open, since its number may be reused as soon as it
    // is closed.
    loop_.unwatch(fd_);
    ::close(fd_);
    fd_ = -1;
    ::unlink(path_.c_str());
    path_.clear();
}

void InstanceChannel::onReadable() {
    bool asked = false;
    for (;;) {
        const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            if (errno == EINTR) continue;
            break;  // EAGAIN: every waiting request taken
        }
        ::close(client);
        asked = true;
    }
    // Requests are merged: three connections waiting together raise the window once. The handler
    // runs after the last use of fd_, so it may call close().
    if (asked && onRaiseRequest_) onRaiseRequest_();
}

bool requestRaise(const std::filesystem::path& socket_path, std::string* error) {
    sockaddr_un address;
    if (!socketAddress(socket_path, address, error)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (error) *error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    int result;
    do {
        // Succeeds as soon as the connection is queued at the listener, without waiting for the
        // running copy to accept it.
        result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (result != 0 && errno == EINTR);
    if (result != 0 && error) *error = socket_path.string() + ": " + std::strerror(errno);
    ::close(fd);
    return result == 0;
}

}  // namespace platform
