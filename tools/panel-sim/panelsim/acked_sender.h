#pragma once
// Frames that the program must acknowledge, sent one at a time: the next
// goes when the acknowledge of the one before came; a frame without an
// acknowledge is sent again after a silence, and after a few tries the rest
// is given up (the line is gone, or the program lost interest).

#include <cstdint>
#include <deque>
#include <functional>

#include "panelsim/frame.h"
#include "platform/loop.h"

namespace panelsim {

class AckedSender {
public:
    using SendFunction = std::function<void(const Bytes&)>;

    AckedSender(platform::Loop& loop, SendFunction send);
    ~AckedSender();
    AckedSender(const AckedSender&) = delete;
    AckedSender& operator=(const AckedSender&) = delete;

    void setPatience(int timeout_ms, int max_resends);
    // Time the frames spend before they reach the line (a delayed line),
    // added to the patience so that a late frame is not sent twice.
    void setExtraWait(std::function<int()> extra_ms) { extraWait_ = std::move(extra_ms); }

    // Replaces whatever was under way and sends the first frame; on_done
    // runs once the last frame was acknowledged.
    void start(std::deque<Bytes> frames, std::function<void()> on_done = {});
    // The program's acknowledge of the frame in flight.
    void acknowledge();
    void cancel();
    bool busy() const { return !queue_.empty(); }

    std::uint64_t resends() const { return resends_; }
    std::uint64_t givenUp() const { return givenUp_; }

private:
    void sendCurrent();
    void onTimeout();
    void stopTimer();

    platform::Loop& loop_;
    SendFunction send_;
    int timeout_ms_ = 1000;
    int maxResends_ = 3;
    std::function<int()> extraWait_;
    std::deque<Bytes> queue_;
    std::function<void()> onDone_;
    int triesOfCurrent_ = 0;
    platform::TimerId timer_ = 0;
    std::uint64_t resends_ = 0;
    std::uint64_t givenUp_ = 0;
};

}  // namespace panelsim
