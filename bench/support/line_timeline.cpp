/*
 * Records the traffic at both ends of a serial line and computes from it how long the exchange had
 * to take. The taps pass bytes through and report them to Record(), which keeps the in-flight
 * counts and, between Start() and Stop(), the events. The two time calculations read those events
 * afterwards, in the order they were recorded.
 */
#include "line_timeline.h"

#include <algorithm>
#include <deque>

namespace bench {

LineTimeline::Tap::Tap(LineTimeline& timeline, Side side, platform::ByteChannel& line)
    : timeline_(timeline), side_(side), line_(line) {
    line_.setReceiveHandler([this](const platform::Bytes& chunk) {
        timeline_.Record(false, side_, chunk);
        deliver(chunk);
    });
}

// The handler captures this tap, so it must not stay on a line that outlives it.
LineTimeline::Tap::~Tap() { line_.setReceiveHandler(nullptr); }

bool LineTimeline::Tap::write(std::span<const std::uint8_t> bytes) {
    timeline_.Record(true, side_, platform::Bytes(bytes.begin(), bytes.end()));
    return line_.write(bytes);
}

void LineTimeline::Record(bool sent, Side side, const platform::Bytes& bytes) {
    // Bytes handed over at one side were sent by the other: 14 bytes arriving at Panel lower
    // Program's count by 14. Counting goes on outside a recording, so Quiet() also works before
    // Start().
    const Side sender = sent ? side : static_cast<Side>(1 - side);
    inFlight_[sender] += sent ? static_cast<std::int64_t>(bytes.size()) : -static_cast<std::int64_t>(bytes.size());
    if (recording_) events_.push_back({sent, side, bytes});
}

void LineTimeline::Start() {
    events_.clear();
    recording_ = true;
}

void LineTimeline::Stop() { recording_ = false; }

double LineTimeline::WireTime_ms() const {
    std::size_t bytes = 0;
    for (const Event& event : events_)
        if (event.sent) bytes += event.bytes.size();
    return static_cast<double>(bytes) * 10 * 1000 / baud_;
}

double LineTimeline::CriticalPath_ms(const PauseRule& pause) const {
    const double byte_ms = 10.0 * 1000.0 / baud_;
    struct Frame {
        double start_ms;
        std::size_t size;
        std::size_t handedOver;
    };
    std::deque<Frame> onTheWire[2];      // by sender
    double lineFree_ms[2] = {0, 0};      // by sender
    double lastReceived_ms[2] = {0, 0};  // by receiver: what its next frame answers
    double end_ms = 0;
    for (const Event& event : events_) {
        if (event.sent) {
            const Side sender = event.side;
            // At 9600 baud a 4-byte request ends at 4.17 ms; a 14-byte answer without a pause
            // starts then and arrives at 18.75 ms.
            const double start =
                std::max(lineFree_ms[sender], lastReceived_ms[sender] + (pause ? pause(sender, event.bytes) : 0));
            lineFree_ms[sender] = start + static_cast<double>(event.bytes.size()) * byte_ms;
            onTheWire[sender].push_back({start, event.bytes.size(), 0});
            continue;
        }
        // A chunk handed over: its last byte arrived when the frame it
        // belongs to had been on the wire that long. (A chunk sent before
        // Start() is no part of the measured exchange.)
        const Side receiver = event.side;
        std::deque<Frame>& frames = onTheWire[1 - receiver];
        std::size_t left = event.bytes.size();
        // A chunk may end inside a frame or span several, so its bytes are dealt out to the oldest
        // frames first.
        while (left > 0 && !frames.empty()) {
            Frame& frame = frames.front();
            const std::size_t taken = std::min(left, frame.size - frame.handedOver);
            frame.handedOver += taken;
            left -= taken;
            const double arrival = frame.start_ms + static_cast<double>(frame.handedOver) * byte_ms;
            lastReceived_ms[receiver] = arrival;
            end_ms = std::max(end_ms, arrival);
            if (frame.handedOver == frame.size) frames.pop_front();
        }
    }
    return end_ms;
}

}  // namespace bench
