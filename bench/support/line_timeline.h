#pragma once
// What crosses a paced serial line during a transfer, and the shortest time
// the same exchange could take: its critical path. Two taps sit between the
// line's ends and the program and the panel; they record every frame sent
// and every chunk handed over, in the order they happen.
//
// The critical path replays that record at the wire's speed with nothing
// lost anywhere: a frame starts when the frame that caused it (the last one
// its sender received) has arrived, plus the pause the session must make
// before it, and when its direction of the line is free. What overlaps (an
// acknowledge on the wire during the pause that follows it) counts once.
// The path ends with the last frame handed over before Stop().

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/byte_channel.h"

namespace bench {

class LineTimeline {
public:
    enum Side { Program = 0, Panel = 1 };
    // The pause the sender must make before a frame it sends, in ms.
    using PauseRule = std::function<double(Side sender, const platform::Bytes& frame)>;

    explicit LineTimeline(int baud) : baud_(baud) {}

    // A channel standing for `line` at one side: writes are recorded and
    // passed on, what the line hands over is recorded and passed up.
    class Tap : public platform::ByteChannel {
    public:
        Tap(LineTimeline& timeline, Side side, platform::ByteChannel& line);
        ~Tap() override;
        bool write(std::span<const std::uint8_t> bytes) override;

    private:
        LineTimeline& timeline_;
        Side side_;
        platform::ByteChannel& line_;
    };

    // Starts a measured part: what crossed before is forgotten. The line
    // should be quiet (Quiet()).
    void Start();
    // Ends it: what crosses after is not part of it.
    void Stop();
    // Nothing sent is still on its way.
    bool Quiet() const { return inFlight_[0] == 0 && inFlight_[1] == 0; }

    // The critical path of the measured part, in ms.
    double CriticalPath_ms(const PauseRule& pause) const;
    // What the measured part carried, both ways, in ms of wire time.
    double WireTime_ms() const;

private:
    struct Event {
        bool sent = false;  // else handed over
        Side side = Program;
        platform::Bytes bytes;
    };
    void Record(bool sent, Side side, const platform::Bytes& bytes);

    int baud_;
    bool recording_ = false;
    std::int64_t inFlight_[2] = {0, 0};  // bytes sent by each side not yet handed over
    std::vector<Event> events_;
};

}  // namespace bench
