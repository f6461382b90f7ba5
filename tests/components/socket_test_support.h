#pragma once
// Helpers of the socket-library tests: a receiver that records every
// callback, and a plain blocking socket that plays the far end byte by byte.

#include <memory>
#include <string>
#include <vector>

#include "components/socket/i_q_socket_notify.h"
#include "platform/tcp/unique_fd.h"

struct RecordingNotify : QorvSocket::iQSocketNotify {
    struct Block {
        QorvSocket::Handle handle = 0;
        QorvSocket::ByteArray data;
    };
    std::vector<std::string> events;
    std::vector<Block> blocks;
    std::shared_ptr<QorvSocket::iQSocketNotify> redirectTo;  // handed out from ConnectionCreated of an accept

    void DataBlockReceived(QorvSocket::Handle handle, const QorvSocket::ByteArray& DataBlock) override;
    void ConnectionCreated(QorvSocket::Handle ListenerHandle, QorvSocket::Handle NewConnectionHandle,
                           std::shared_ptr<QorvSocket::iQSocketNotify>& AltNotificationObj, bool Failed,
                           const std::string& UserKey) override;
    void SocketDisconnected(QorvSocket::Handle handle, bool Idle) override;
    void PostConnectionCreated(QorvSocket::Handle handle, const std::string& IPAddress, int Port) override;
    void ErrorOccurred(const std::string& ErrorDescription, long ErrorNumber,
                       const std::string& FailedProcedureName) override;
};

// A blocking TCP client on loopback for writing and reading raw bytes.
class RawPeer {
public:
    explicit RawPeer(int port);
    // The far end of a connection a RawListener accepted.
    explicit RawPeer(platform::UniqueFd connected) : fd_(std::move(connected)) {}
    bool valid() const { return fd_.valid(); }
    void write(const std::vector<std::uint8_t>& bytes);
    // Exactly count bytes, or fewer when nothing more comes within a second.
    std::vector<std::uint8_t> read(std::size_t count);
    // What is there now, at most max bytes; empty when nothing is.
    std::vector<std::uint8_t> readAvailable(std::size_t max);
    int localPort() const;
    // Whether the other end closed the connection (waits up to a second).
    bool closedByOtherEnd();
    void close() { fd_.reset(); }

private:
    platform::UniqueFd fd_;
};

// A plain listener on loopback: connects to it stand at once; accept()
// gives the far end of the oldest one as a RawPeer.
class RawListener {
public:
    RawListener();
    int port() const { return port_; }
    // Null when no connection came within a second.
    std::unique_ptr<RawPeer> accept();

private:
    platform::UniqueFd listener_;
    int port_ = 0;
};

// A TCP port on loopback that nothing listens on.
int closedPort();

// A listener whose queue is full and never taken from: a connect to it stays
// under way until the caller gives up, like one to a host that does not answer.
class FullListener {
public:
    FullListener();
    int port() const { return port_; }

private:
    platform::UniqueFd listener_;
    platform::UniqueFd filler_;
    int port_ = 0;
};

std::vector<std::uint8_t> bytesOf(std::initializer_list<int> values);
// A byte-text: one char per value.
std::string charsOf(std::initializer_list<int> values);
