// Block exchange over loopback: a block goes out and comes back, through
// QSocket on the loop, against a plain non-blocking socket pair doing the
// same framing by hand with poll(2). The goal: QSocket at 0.95 of the plain pair's
// speed or better, at 64-byte and 16 KiB blocks.

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "components/socket/q_socket.h"
#include "harness.h"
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

// The plain pair: blocking nothing, waiting in poll(2), doing the same
// framing by hand: a block goes out with its 2-byte length in front (joined
// to it in one buffer up to 1 KiB, else as two pieces of one sendmsg), and
// comes in through a read buffer, its body copied out once the frame is whole.
constexpr std::size_t kJoinedUpTo = 1024;

bool sendPieces(int fd, iovec* pieces, int count) {
    while (count > 0) {
        msghdr message{};
        message.msg_iov = pieces;
        message.msg_iovlen = static_cast<std::size_t>(count);
        const ssize_t n = count == 1 ? ::send(fd, pieces[0].iov_base, pieces[0].iov_len, MSG_NOSIGNAL)
                                     : ::sendmsg(fd, &message, MSG_NOSIGNAL);
        if (n < 0) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, 5000) <= 0) return false;
            continue;
        }
        auto left = static_cast<std::size_t>(n);
        while (count > 0 && left >= pieces[0].iov_len) {
            left -= pieces[0].iov_len;
            ++pieces;
            --count;
        }
        if (count > 0) {
            pieces[0].iov_base = static_cast<std::uint8_t*>(pieces[0].iov_base) + left;
            pieces[0].iov_len -= left;
        }
    }
    return true;
}

bool sendBlock(int fd, const std::vector<std::uint8_t>& block, std::vector<std::uint8_t>& joined) {
    const std::size_t n = block.size();
    std::uint8_t length[2] = {static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n & 0xFF)};
    if (n <= kJoinedUpTo) {
        joined.assign(length, length + 2);
        joined.insert(joined.end(), block.begin(), block.end());
        iovec piece{joined.data(), joined.size()};
        return sendPieces(fd, &piece, 1);
    }
    iovec pieces[2] = {{length, 2}, {const_cast<std::uint8_t*>(block.data()), n}};
    return sendPieces(fd, pieces, 2);
}

// One side's receiving: the read buffer, and what is held of a frame not yet whole.
struct Receiver {
    std::vector<std::uint8_t> chunk = std::vector<std::uint8_t>(64 * 1024);
    std::vector<std::uint8_t> pending;
};

bool receiveBlock(int fd, Receiver& in, std::vector<std::uint8_t>& block) {
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0) return false;
        const ssize_t n = ::recv(fd, in.chunk.data(), in.chunk.size(), 0);
        if (n <= 0) return false;
        const std::uint8_t* data = in.chunk.data();
        const auto size = static_cast<std::size_t>(n);
        // A whole frame in one read: its body straight out of the read buffer.
        if (in.pending.empty() && size >= 2 && ((static_cast<std::size_t>(data[0]) << 8) | data[1]) == size - 2) {
            block.assign(data + 2, data + size);
            return true;
        }
        in.pending.insert(in.pending.end(), data, data + size);
        if (in.pending.size() < 2) continue;
        const std::size_t wanted = 2 + ((static_cast<std::size_t>(in.pending[0]) << 8) | in.pending[1]);
        if (in.pending.size() < wanted) continue;
        block.assign(in.pending.begin() + 2, in.pending.begin() + static_cast<std::ptrdiff_t>(wanted));
        in.pending.erase(in.pending.begin(), in.pending.begin() + static_cast<std::ptrdiff_t>(wanted));
        return true;
    }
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
    const std::vector<std::uint8_t> block(static_cast<std::size_t>(state.range(0)), 0x5A);
    Receiver at_server, at_client;
    std::vector<std::uint8_t> received, echoed, joined;
    for (auto _ : state) {
        if (!sendBlock(client.get(), block, joined) || !receiveBlock(server.get(), at_server, received) ||
            !sendBlock(server.get(), received, joined) || !receiveBlock(client.get(), at_client, echoed)) {
            state.SkipWithError("exchange failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0) * 2);
}

}  // namespace

BENCHMARK(BM_QSocketExchange)->Arg(64)->Arg(16 * 1024);
BENCHMARK(BM_PlainSocketPairExchange)->Arg(64)->Arg(16 * 1024);

namespace {

// Both sides run in the benchmark's thread: judged on its processor time.
const bool goals = bench::AddGoals({
    bench::OnProcessorTime(bench::SpeedAgainst("64-byte blocks, QSocket against the plain pair",
                                               "BM_QSocketExchange/64", "BM_PlainSocketPairExchange/64", 0.95)),
    bench::OnProcessorTime(bench::SpeedAgainst("16 KiB blocks, QSocket against the plain pair",
                                               "BM_QSocketExchange/16384", "BM_PlainSocketPairExchange/16384", 0.95)),
});

}  // namespace
