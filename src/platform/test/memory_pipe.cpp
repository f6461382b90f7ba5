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
    // The line keeps exact time, in units of 1/(1000 * baud) s: a
    // millisecond is `baud` units and a bit 1000, so neither is rounded. The
    // loop counts whole milliseconds: bytes are handed over in the first
    // millisecond after their last bit, and what an end writes in that same
    // millisecond (its answer) starts at the exact moment they arrived, so
    // no remainder is lost from one frame to the next.
    std::int64_t busyUntil[2] = {0, 0};  // per direction: when the line is free again
    std::int64_t arrivedAt = 0;          // the latest handing-over: its exact time
    std::int64_t arrivedInMs = -1;       // and the loop's millisecond it happened in
    std::unique_ptr<PipeEnd> ends[2];

    State(Loop& l, int b, std::size_t c) : loop(l), baud(b), chunkSize(c) {}

    // Now on the line's clock.
    std::int64_t exactNow() const {
        const std::int64_t now_ms = loop.now();
        return now_ms == arrivedInMs ? arrivedAt : now_ms * baud;
    }
    // The loop's millisecond at or after an exact time.
    std::int64_t millisecondOf(std::int64_t units) const { return (units + baud - 1) / baud; }
};

namespace {

bool PipeEnd::write(std::span<const std::uint8_t> bytes) {
    auto state = state_.lock();
    if (!state) return false;
    if (!state->connected || bytes.empty()) return true;  // a dead line swallows bytes silently
    state->carried += bytes.size();
    const int to = 1 - side_;
    const std::size_t chunk = state->chunkSize ? state->chunkSize : bytes.size();
    const std::weak_ptr<MemoryPipe::State> weak = state;
    for (std::size_t offset = 0; offset < bytes.size(); offset += chunk) {
        Bytes piece(bytes.begin() + static_cast<long>(offset),
                    bytes.begin() + static_cast<long>(std::min(bytes.size(), offset + chunk)));
        if (state->baud <= 0) {
            state->loop.post([weak, to, piece] {
                if (auto s = weak.lock(); s && s->connected) s->ends[to]->receive(piece);
            });
            continue;
        }
        // 10 bits a byte, 1000 units a bit.
        const std::int64_t start = std::max(state->exactNow(), state->busyUntil[side_]);
        const std::int64_t arrival = start + static_cast<std::int64_t>(piece.size()) * 10 * 1000;
        state->busyUntil[side_] = arrival;
        const std::int64_t now_ms = state->loop.now();
        const std::int64_t due_ms = std::max(now_ms, state->millisecondOf(arrival));
        state->loop.singleShot(static_cast<int>(due_ms - now_ms), [weak, to, piece, arrival] {
            auto s = weak.lock();
            if (!s || !s->connected) return;
            s->arrivedAt = arrival;
            s->arrivedInMs = s->loop.now();
            s->ends[to]->receive(piece);
        });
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
void MemoryPipe::setBaud(int baud) {
    State& s = *state_;
    // Times already on the line keep their moment on the new scale.
    auto rescale = [&](std::int64_t units) {
        return s.baud > 0 && baud > 0 ? (units * baud + s.baud - 1) / s.baud : 0;
    };
    for (std::int64_t& busy : s.busyUntil) busy = rescale(busy);
    s.arrivedAt = rescale(s.arrivedAt);
    s.baud = baud;
}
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
