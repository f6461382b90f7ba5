// Block exchange over loopback: a block goes out and comes back, through
// QSocket on the loop, against a plain non-blocking socket pair doing the
// same framing with poll(2). The goal: QSocket at 0.8 of the plain pair or
// better, at 64-byte and 16 KiB blocks.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "components/socket/q_socket.h"
#include "platform/poll_loop.h"
#include "platform/tcp/unique_fd.h"

namespace {

struct Echo : QorvSocket::iQSocketNotify {
    QorvSocket::QSocket* manager = nullptr;
    void DataBlockReceived(QorvSocket::Handle handle, const QorvSocket::ByteArray& block) override {
        manager->SendDataBlock(handle, block);
    }
};

struct Catch : QorvSocket::iQSocketNotify {
    bool received = false;
    void DataBlockReceived(QorvSocket::Handle, const QorvSocket::ByteArray&) override { received = true; }
};

void BM_QSocketExchange(benchmark::State& state) {
    platform::PollLoop loop;
    auto echo = std::make_shared<Echo>();
    QorvSocket::QSocket server(loop);
    echo->manager = &server;
    server.NotificationObject(echo);
    const auto listener = server.Listen("127.0.0.1", 0);
    auto catcher = std::make_shared<Catch>();
    QorvSocket::QSocket client(loop);
    client.NotificationObject(catcher);
    const auto handle = client.Connect("127.0.0.1", server.ListeningPort(listener), 5);
    loop.runUntil([&] { return server.ActiveConnections() == 2; }, 5000);
    server.StopListening(listener);  // the pair alone, as on the plain side
    const QorvSocket::ByteArray block(static_cast<std::size_t>(state.range(0)), 0x5A);
    for (auto _ : state) {
        catcher->received = false;
        client.SendDataBlock(handle, block);
        if (!loop.runUntil([&] { return catcher->received; }, 5000)) state.SkipWithError("no answer");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0) * 2);
}

// The plain pair: blocking nothing, waiting in poll(2), framing by hand.
bool sendAll(int fd, const std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::send(fd, data + done, size - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, 5000) <= 0) return false;
        }
    }
    return true;
}

bool receiveFrame(int fd, std::vector<std::uint8_t>& buffer) {
    buffer.clear();
    std::size_t wanted = 2;
    std::uint8_t chunk[65536];
    while (buffer.size() < wanted) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0) return false;
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        buffer.insert(buffer.end(), chunk, chunk + n);
        if (buffer.size() >= 2) wanted = 2 + ((static_cast<std::size_t>(buffer[0]) << 8) | buffer[1]);
    }
    return true;
}

void BM_PlainSocketPairExchange(benchmark::State& state) {
    platform::UniqueFd listener(::socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener.get(), 1);
    socklen_t length = sizeof address;
    ::getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &length);
    platform::UniqueFd client(::socket(AF_INET, SOCK_STREAM, 0));
    ::connect(client.get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
    platform::UniqueFd server(::accept4(listener.get(), nullptr, nullptr, SOCK_NONBLOCK));
    const int on = 1;
    for (int fd : {client.get(), server.get()}) {
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        ::fcntl(fd, F_SETFL, O_NONBLOCK);
    }
    const auto size = static_cast<std::size_t>(state.range(0));
    std::vector<std::uint8_t> frame{static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size)};
    frame.resize(size + 2, 0x5A);
    std::vector<std::uint8_t> buffer;
    for (auto _ : state) {
        if (!sendAll(client.get(), frame.data(), frame.size()) || !receiveFrame(server.get(), buffer) ||
            !sendAll(server.get(), buffer.data(), buffer.size()) || !receiveFrame(client.get(), buffer)) {
            state.SkipWithError("exchange failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0) * 2);
}

}  // namespace

BENCHMARK(BM_QSocketExchange)->Arg(64)->Arg(16 * 1024);
BENCHMARK(BM_PlainSocketPairExchange)->Arg(64)->Arg(16 * 1024);
