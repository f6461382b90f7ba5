// Block exchange over loopback: a block goes out and comes back, through
// QSocket on the loop, against a plain non-blocking socket pair doing the
// same framing by hand with poll(2). The goal: QSocket at 0.95 of the plain
// pair's speed or better, at 64-byte and 16 KiB blocks, measured with the
// two taking turns every few exchanges.

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <ctime>
#include <limits>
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

// QSocket on the loop: a client and an echoing server.
class QSocketPair {
public:
    explicit QSocketPair(std::size_t size) : server_(loop_), client_(loop_), block_(size, 0x5A) {
        echo_->manager = &server_;
        server_.NotificationObject(echo_);
        const auto listener = server_.Listen("127.0.0.1", 0);
        client_.NotificationObject(catcher_);
        handle_ = client_.Connect("127.0.0.1", server_.ListeningPort(listener), 5);
        loop_.runUntil([&] { return server_.ActiveConnections() == 2; }, 5000);
        server_.StopListening(listener);  // the pair alone, as on the plain side
    }
    bool Exchange() {
        catcher_->received = false;
        client_.SendDataBlock(handle_, block_);
        return loop_.runUntil([&] { return catcher_->received; }, 5000);
    }

private:
    platform::PollLoop loop_;
    std::shared_ptr<Echo> echo_ = std::make_shared<Echo>();
    std::shared_ptr<Catch> catcher_ = std::make_shared<Catch>();
    QorvSocket::QSocket server_;
    QorvSocket::QSocket client_;
    QorvSocket::Handle handle_ = 0;
    const QorvSocket::ByteArray block_;
};

void BM_QSocketExchange(benchmark::State& state) {
    QSocketPair pair(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        if (!pair.Exchange()) {
            state.SkipWithError("no answer");
            break;
        }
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

// Two plain sockets connected over loopback.
class PlainPair {
public:
    explicit PlainPair(std::size_t size) : block_(size, 0x5A) {
        platform::UniqueFd listener(::socket(AF_INET, SOCK_STREAM, 0));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener.get(), 1);
        socklen_t length = sizeof address;
        ::getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &length);
        client_ = platform::UniqueFd(::socket(AF_INET, SOCK_STREAM, 0));
        ::connect(client_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
        server_ = platform::UniqueFd(::accept4(listener.get(), nullptr, nullptr, SOCK_NONBLOCK));
        const int on = 1;
        for (int fd : {client_.get(), server_.get()}) {
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            ::fcntl(fd, F_SETFL, O_NONBLOCK);
        }
    }
    bool Exchange() {
        return sendBlock(client_.get(), block_, joined_) && receiveBlock(server_.get(), atServer_, received_) &&
               sendBlock(server_.get(), received_, joined_) && receiveBlock(client_.get(), atClient_, echoed_);
    }

private:
    platform::UniqueFd client_;
    platform::UniqueFd server_;
    const std::vector<std::uint8_t> block_;
    Receiver atServer_, atClient_;
    std::vector<std::uint8_t> received_, echoed_, joined_;
};

void BM_PlainSocketPairExchange(benchmark::State& state) {
    PlainPair pair(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        if (!pair.Exchange()) {
            state.SkipWithError("exchange failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0) * 2);
}

double ThreadCpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Both pairs at once, taking turns every few exchanges (which goes first
// alternates), each one's processor time summed apart: a load that comes
// and goes on the machine, and what it does to the caches, falls on both
// alike. The counter "speed" is the plain pair's time over QSocket's.
void BM_TakingTurns(benchmark::State& state) {
    constexpr int kTurn = 8;
    const auto size = static_cast<std::size_t>(state.range(0));
    QSocketPair ours(size);
    PlainPair plain(size);
    double ours_s = 0, plain_s = 0;
    bool ours_first = true;
    auto turn = [&](auto& pair, double& seconds) {
        const double start = ThreadCpuSeconds();
        for (int i = 0; i < kTurn; ++i)
            if (!pair.Exchange()) return false;
        seconds += ThreadCpuSeconds() - start;
        return true;
    };
    for (auto _ : state) {
        const bool ok =
            ours_first ? turn(ours, ours_s) && turn(plain, plain_s) : turn(plain, plain_s) && turn(ours, ours_s);
        if (!ok) {
            state.SkipWithError("exchange failed");
            break;
        }
        ours_first = !ours_first;
    }
    state.counters["speed"] = ours_s > 0 ? plain_s / ours_s : 0;
    state.counters["qsocket_us"] = ours_s * 1e6 / static_cast<double>(state.iterations() * kTurn);
    state.counters["plain_us"] = plain_s * 1e6 / static_cast<double>(state.iterations() * kTurn);
}

}  // namespace

BENCHMARK(BM_QSocketExchange)->Arg(64)->Arg(16 * 1024);
BENCHMARK(BM_PlainSocketPairExchange)->Arg(64)->Arg(16 * 1024);
BENCHMARK(BM_TakingTurns)->Arg(64)->Arg(16 * 1024);

namespace {

// Both sides run in the benchmark's thread, so processor time is their
// work. Judged where they take turns every few exchanges; the two run
// apart (in repetitions interleaved with each other's) are shown beside.
const bool goals = bench::AddGoals({
    bench::CounterWithin("64-byte blocks, QSocket's speed against the plain pair, taking turns", "BM_TakingTurns/64",
                         "speed", 0.95, std::numeric_limits<double>::infinity()),
    bench::CounterWithin("16 KiB blocks, QSocket's speed against the plain pair, taking turns", "BM_TakingTurns/16384",
                         "speed", 0.95, std::numeric_limits<double>::infinity()),
    bench::Unjudged(bench::OnProcessorTime(bench::SpeedAgainst("64-byte blocks, run apart", "BM_QSocketExchange/64",
                                                               "BM_PlainSocketPairExchange/64", 0.95)),
                    "shown beside the turns"),
    bench::Unjudged(bench::OnProcessorTime(bench::SpeedAgainst("16 KiB blocks, run apart", "BM_QSocketExchange/16384",
                                                               "BM_PlainSocketPairExchange/16384", 0.95)),
                    "shown beside the turns"),
});

}  // namespace
