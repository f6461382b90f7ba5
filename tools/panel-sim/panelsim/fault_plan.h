#pragma once
// The faults a test or an operator injects into the simulated panel's line,
// changeable at any time: lost frames, damaged frames, late answers, a line
// that goes dead, and a panel that refuses every login.

#include <cstdint>

#include "panelsim/frame.h"

namespace panelsim {

enum class Direction { ToPc, FromPc };

struct Corruption {
    bool checksum = true;  // damage the checksum byte, else byte `index`
    std::size_t index = 0;
    std::uint8_t xorMask = 0xFF;
};

class FaultPlan {
public:
    static constexpr int kAnyOpcode = -1;

    enum class Fate { Send, SendDamaged, Drop, Silenced };

    // The next `count` frames in that direction are lost.
    void dropNext(Direction direction, int count);
    // Every nth frame in that direction is lost from now on (0: none);
    // with an opcode, every nth frame of that opcode only.
    void dropEvery(Direction direction, int nth, int opcode = kAnyOpcode);
    // The next `count` frames to the program arrive damaged.
    void corruptNext(int count, Corruption how = {});
    // Every frame to the program leaves this much later (order kept).
    void setDelay(int delay_ms) { delay_ms_ = delay_ms > 0 ? delay_ms : 0; }
    int delay_ms() const { return delay_ms_; }
    // The next `frames` frames to the program still go out; after them the
    // line is dead both ways until resume().
    void goSilentAfter(int frames);
    void resume();
    bool lineDead() const { return dead_; }
    void setRefuseLogin(bool on) { refuseLogin_ = on; }
    bool refuseLogin() const { return refuseLogin_; }
    // Back to a healthy line.
    void reset() { *this = FaultPlan(); }

    // One call per received frame: true when the panel does not hear it.
    bool loseIncoming(const Bytes& frame);
    // One call per frame to send: drops, silences or damages it.
    Fate fateOfOutgoing(Bytes& frame);

private:
    struct Drops {
        int next = 0;
        int every = 0;
        int everyOpcode = kAnyOpcode;
        std::uint64_t seen = 0;
        std::uint64_t seenOfOpcode = 0;
        bool take(const Bytes& frame);
    };
    Drops& drops(Direction d) { return d == Direction::ToPc ? toPc_ : fromPc_; }

    Drops toPc_;
    Drops fromPc_;
    int corruptCount_ = 0;
    Corruption corruption_;
    int delay_ms_ = 0;
    int framesBeforeSilence_ = -1;  // -1: no silence planned
    bool dead_ = false;
    bool refuseLogin_ = false;
};

}  // namespace panelsim
