#include "platform/fd_channel.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

bool hungUp(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace

FdChannel::FdChannel(Loop& loop) : loop_(loop) {}

FdChannel::~FdChannel() { detach(); }

void FdChannel::attach(int fd) {
    detach();
    if (fd < 0) return;
    fd_ = fd;
    isTerminal_ = ::isatty(fd) == 1;
    loop_.watch(fd_, [this] { onReadable(); });
    watching_ = true;
}

void FdChannel::detach() {
    if (watching_) loop_.unwatch(fd_);
    watching_ = false;
    fd_ = -1;
}

void FdChannel::onReadable() {
    Bytes chunk;
    std::uint8_t buffer[4096];
    bool gone = false;
    for (;;) {
        ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n > 0) {
            chunk.insert(chunk.end(), buffer, buffer + n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // End of file, or an error other than "nothing more for now": the
        // far side is gone. Stop listening, or the loop would spin on it. A
        // terminal in raw mode reads 0 bytes when it merely has nothing
        // more; only a hang-up ends it.
        if (n == 0)
            gone = !isTerminal_ || hungUp(fd_);
        else
            gone = errno != EAGAIN && errno != EWOULDBLOCK;
        break;
    }
    if (gone) {
        loop_.unwatch(fd_);
        watching_ = false;
    }
    deliver(chunk);
    if (gone && closed_) closed_();
}

bool FdChannel::write(std::span<const std::uint8_t> bytes) {
    if (fd_ < 0) return false;
    std::size_t done = 0;
    const std::int64_t deadline = loop_.now() + write_timeout_ms;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The driver's buffer is full: wait for room, but not forever.
            std::int64_t left = deadline - loop_.now();
            pollfd p{fd_, POLLOUT, 0};
            if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
            continue;
        }
        return false;
    }
    return true;
}

}  // namespace platform
