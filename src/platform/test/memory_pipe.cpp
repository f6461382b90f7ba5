#include "platform/test/memory_pipe.h"

#include <algorithm>

namespace platform {

namespace {

class PipeEnd : public ByteChannel {
public:
    PipeEnd(std::weak_ptr<MemoryPipe::State> state, int side) : state_(std::move(state)), side_(side) {}
    bool write(std::span<const std::uint8_t> bytes) override;
    void receive(const Bytes& chunk) { deliver(chunk); }

private:
    std::weak_ptr<MemoryPipe::State> state_;
    int side_;
};

}  // namespace

struct MemoryPipe::State {
    Loop& loop;
    int baud = 0;
    std::size_t chunkSize = 0;
    bool connected = true;
    std::uint64_t carried = 0;
    std::int64_t busyUntil[2] = {0, 0};  // per direction: when the line is free again
    std::unique_ptr<PipeEnd> ends[2];

    State(Loop& l, int b, std::size_t c) : loop(l), baud(b), chunkSize(c) {}
};

namespace {

bool PipeEnd::write(std::span<const std::uint8_t> bytes) {
    auto state = state_.lock();
    if (!state) return false;
    if (!state->connected || bytes.empty()) return true;  // a dead line swallows bytes silently
    state->carried += bytes.size();
    const int to = 1 - side_;
    const std::size_t chunk = state->chunkSize ? state->chunkSize : bytes.size();
    std::weak_ptr<MemoryPipe::State> weak = state;
    for (std::size_t offset = 0; offset < bytes.size(); offset += chunk) {
        Bytes piece(bytes.begin() + static_cast<long>(offset),
                    bytes.begin() + static_cast<long>(std::min(bytes.size(), offset + chunk)));
        auto arrive = [weak, to, piece] {
            if (auto s = weak.lock(); s && s->connected) s->ends[to]->receive(piece);
        };
        if (state->baud <= 0) {
            state->loop.post(arrive);
            continue;
        }
        const std::int64_t now = state->loop.now();
        const std::int64_t start = std::max(now, state->busyUntil[side_]);
        const std::int64_t wire_ms = static_cast<std::int64_t>(piece.size()) * 10 * 1000 / state->baud;
        state->busyUntil[side_] = start + std::max<std::int64_t>(wire_ms, 1);
        state->loop.singleShot(static_cast<int>(state->busyUntil[side_] - now), arrive);
    }
    return true;
}

}  // namespace

MemoryPipe::MemoryPipe(Loop& loop, int baud, std::size_t chunk_size)
    : state_(std::make_shared<State>(loop, baud, chunk_size)) {
    state_->ends[0] = std::make_unique<PipeEnd>(state_, 0);
    state_->ends[1] = std::make_unique<PipeEnd>(state_, 1);
}

MemoryPipe::~MemoryPipe() = default;

ByteChannel& MemoryPipe::a() { return *state_->ends[0]; }
ByteChannel& MemoryPipe::b() { return *state_->ends[1]; }
void MemoryPipe::setBaud(int baud) { state_->baud = baud; }
void MemoryPipe::setConnected(bool up) { state_->connected = up; }
std::uint64_t MemoryPipe::bytesCarried() const { return state_->carried; }

MemorySerialPort::MemorySerialPort(ByteChannel& line) : line_(line) {
    line_.setReceiveHandler([this](const Bytes& chunk) {
        if (open_) deliver(chunk);
    });
}

bool MemorySerialPort::open(const std::string& device, const SerialSettings& settings, std::string* error) {
    if (failOpen) {
        if (error) *error = "cannot open " + device;
        return false;
    }
    open_ = true;
    openedDevice = device;
    settings_ = settings;
    return true;
}

bool MemorySerialPort::write(std::span<const std::uint8_t> bytes) {
    if (!open_) return false;
    return line_.write(bytes);
}

}  // namespace platform
