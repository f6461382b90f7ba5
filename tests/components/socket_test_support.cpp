/*
 * Plays both sides of a socket test: a receiver that turns callbacks into short text lines, kept
 * in order of arrival, and plain loopback sockets that act as the far end. Ports of the listening
 * side come from the kernel through bindToLoopback, so tests need no fixed numbers. Waits for
 * incoming data or connections poll for at most a second at a time, so a silent partner makes a
 * test fail instead of hang.
 */
#include "socket_test_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

void RecordingNotify::DataBlockReceived(QorvSocket::Handle handle, const QorvSocket::ByteArray& DataBlock) {
    // Three bytes on handle 5 give "data 5 3"; the bytes themselves go to blocks.
    events.push_back("data " + std::to_string(handle) + " " + std::to_string(DataBlock.size()));
    blocks.push_back({handle, DataBlock});
}

void RecordingNotify::ConnectionCreated(QorvSocket::Handle ListenerHandle, QorvSocket::Handle NewConnectionHandle,
                                        std::shared_ptr<QorvSocket::iQSocketNotify>& AltNotificationObj, bool Failed,
                                        const std::string& UserKey) {
    events.push_back("created " + std::to_string(ListenerHandle) + " " + std::to_string(NewConnectionHandle) +
                     (Failed ? " failed" : " ok") + (UserKey.empty() ? "" : " " + UserKey));
    // A ListenerHandle of -1 leaves the caller's receiver as it is. Failed plays no part in the
    // choice.
    if (ListenerHandle != -1 && redirectTo) AltNotificationObj = redirectTo;
}

void RecordingNotify::SocketDisconnected(QorvSocket::Handle handle, bool Idle) {
    events.push_back("disconnected " + std::to_string(handle) + (Idle ? " idle" : " peer"));
}

void RecordingNotify::PostConnectionCreated(QorvSocket::Handle handle, const std::string& IPAddress, int Port) {
    // The number is left out because a peer's port changes from run to run: 40512 gives "port", 0
    // gives "noport".
    events.push_back("peer " + std::to_string(handle) + " " + IPAddress + (Port > 0 ? " port" : " noport"));
}

void RecordingNotify::ErrorOccurred(const std::string&, long ErrorNumber, const std::string& FailedProcedureName) {
    events.push_back("error " + std::to_string(ErrorNumber) + " " + FailedProcedureName);
}

RawPeer::RawPeer(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // After a refused connect the descriptor is given up, so valid() tells the test.
    if (::connect(fd_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) fd_.reset();
}

void RawPeer::write(const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // send may take only part of the bytes, so the loop goes on from done. MSG_NOSIGNAL turns
        // a write to a closed connection into an error return; SIGPIPE would end the whole test
        // process.
        const ssize_t n = ::send(fd_.get(), bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

std::vector<std::uint8_t> RawPeer::read(std::size_t count) {
    std::vector<std::uint8_t> result;
    while (result.size() < count) {
        pollfd p{fd_.get(), POLLIN, 0};
        // The second starts again with each round, so it limits the gap between arrivals, not the
        // whole call.
        if (::poll(&p, 1, 1000) <= 0) break;
        std::uint8_t buffer[65536];
        // Capped at what is still missing, so later bytes stay in the socket for the next read:
        // with a count of 70000 and a first round of 65536, the second asks for 4464.
        const ssize_t n = ::recv(fd_.get(), buffer, std::min(sizeof buffer, count - result.size()), 0);
        if (n <= 0) break;
        result.insert(result.end(), buffer, buffer + n);
    }
    return result;
}

std::vector<std::uint8_t> RawPeer::readAvailable(std::size_t max) {
    std::vector<std::uint8_t> result(max);
    const ssize_t n = ::recv(fd_.get(), result.data(), max, MSG_DONTWAIT);
    result.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return result;
}

bool RawPeer::closedByOtherEnd() {
    pollfd p{fd_.get(), POLLIN, 0};
    if (::poll(&p, 1, 1000) <= 0) return false;
    std::uint8_t byte = 0;
    // Only an orderly close gives 0. Unread bytes give 1 and so hide a close behind them: read
    // them first. MSG_PEEK leaves them in place.
    return ::recv(fd_.get(), &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

int RawPeer::localPort() const {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(fd_.get(), reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

namespace {

// A socket bound to a free port on loopback, listening with that queue
// length (a negative one: only bound); address receives where it is.
platform::UniqueFd bindToLoopback(sockaddr_in& address, int backlog) {
    platform::UniqueFd fd(::socket(AF_INET, SOCK_STREAM, 0));
    address = sockaddr_in{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
    if (backlog >= 0) ::listen(fd.get(), backlog);
    // The bind asked for port 0; this overwrites address with the port the kernel picked, which
    // the callers read.
    socklen_t length = sizeof address;
    ::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&address), &length);
    return fd;
}

}  // namespace

RawListener::RawListener() {
    sockaddr_in address{};
    listener_ = bindToLoopback(address, 8);
    port_ = ntohs(address.sin_port);
}

std::unique_ptr<RawPeer> RawListener::accept() {
    pollfd p{listener_.get(), POLLIN, 0};
    if (::poll(&p, 1, 1000) <= 0) return nullptr;
    platform::UniqueFd connected(::accept(listener_.get(), nullptr, nullptr));
    if (!connected.valid()) return nullptr;
    return std::make_unique<RawPeer>(std::move(connected));
}

int closedPort() {
    // Bound but not listening: connects to it are refused, and no other test takes it meanwhile.
    static sockaddr_in address{};
    // Static, so the port stays held until the process ends and each call returns the same one.
    // Its initialization also fills address.
    static platform::UniqueFd holder = bindToLoopback(address, -1);
    return ntohs(address.sin_port);
}

FullListener::FullListener() {
    sockaddr_in address{};
    listener_ = bindToLoopback(address, 0);
    port_ = ntohs(address.sin_port);
    // On Linux a backlog of 0 still has room for one connection. The filler takes it and must stay
    // open as long as the listener.
    filler_.reset(::socket(AF_INET, SOCK_STREAM, 0));
    ::connect(filler_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
}

std::vector<std::uint8_t> bytesOf(std::initializer_list<int> values) {
    std::vector<std::uint8_t> bytes;
    // Keeps the low eight bits: 255 and -1 both become 0xFF.
    for (int v : values) bytes.push_back(static_cast<std::uint8_t>(v));
    return bytes;
}

std::string charsOf(std::initializer_list<int> values) {
    std::string text;
    for (int v : values) text += static_cast<char>(v);
    return text;
}
