/*
 * Decides the fate of each frame on the simulated line from counters that the setters change at
 * any time. Both directions share the dead-line flag but have their own drop counters; damage and
 * the countdown to silence apply to outgoing frames.
 */
#include "panelsim/fault_plan.h"

namespace panelsim {

bool FaultPlan::Drops::take(const Bytes& frame) {
    ++seen;
    if (next > 0) {
        --next;
        return true;
    }
    // Frames lost through next have already raised seen, but they do not count towards
    // seenOfOpcode.
    if (every <= 0) return false;
    if (everyOpcode == kAnyOpcode) return seen % static_cast<std::uint64_t>(every) == 0;
    if (frame.size() < 2 || frame[1] != everyOpcode) return false;
    return ++seenOfOpcode % static_cast<std::uint64_t>(every) == 0;
}

void FaultPlan::dropNext(Direction direction, int count) { drops(direction).next = count > 0 ? count : 0; }

void FaultPlan::dropEvery(Direction direction, int nth, int opcode) {
    Drops& d = drops(direction);
    d.every = nth > 0 ? nth : 0;
    d.everyOpcode = opcode;
    d.seen = 0;
    d.seenOfOpcode = 0;
}

void FaultPlan::corruptNext(int count, Corruption how) {
    corruptCount_ = count > 0 ? count : 0;
    corruption_ = how;
}

void FaultPlan::goSilentAfter(int frames) {
    framesBeforeSilence_ = frames > 0 ? frames : 0;
    dead_ = framesBeforeSilence_ == 0;
}

void FaultPlan::resume() {
    framesBeforeSilence_ = -1;
    dead_ = false;
}

bool FaultPlan::loseIncoming(const Bytes& frame) {
    if (dead_) return true;
    return drops(Direction::FromPc).take(frame);
}

FaultPlan::Fate FaultPlan::fateOfOutgoing(Bytes& frame) {
    if (dead_) return Fate::Silenced;
    // Counts frames that are then dropped as well. After goSilentAfter(2) the second frame sets
    // dead_ and the third is the first one silenced.
    if (framesBeforeSilence_ > 0 && --framesBeforeSilence_ == 0) dead_ = true;  // this one still goes
    if (drops(Direction::ToPc).take(frame)) return Fate::Drop;
    if (corruptCount_ > 0 && !frame.empty()) {
        --corruptCount_;
        // An index past the end leaves the bytes alone but still uses up one count.
        const std::size_t at = corruption_.checksum ? frame.size() - (frame.size() >= 2 ? 2 : 1) : corruption_.index;
        if (at < frame.size()) frame[at] ^= corruption_.xorMask;
        return Fate::SendDamaged;
    }
    return Fate::Send;
}

}  // namespace panelsim
