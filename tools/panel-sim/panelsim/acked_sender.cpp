/*
 * Keeps the frames in a queue whose front is the one in flight; an empty queue means idle.
 * Starting and acknowledging lead to sendCurrent, which arms the single timer and sends. The timer
 * leads to onTimeout, which sends again or drops the whole queue.
 */
#include "panelsim/acked_sender.h"

namespace panelsim {

AckedSender::AckedSender(platform::Loop& loop, SendFunction send) : loop_(loop), send_(std::move(send)) {}

AckedSender::~AckedSender() { stopTimer(); }

void AckedSender::setPatience(int timeout_ms, int max_resends) {
    timeout_ms_ = timeout_ms > 0 ? timeout_ms : 1;
    maxResends_ = max_resends >= 0 ? max_resends : 0;
}

void AckedSender::start(std::deque<Bytes> frames, std::function<void()> on_done) {
    cancel();
    queue_ = std::move(frames);
    onDone_ = std::move(on_done);
    if (queue_.empty()) {
        if (auto done = std::move(onDone_)) done();
        return;
    }
    triesOfCurrent_ = 0;
    sendCurrent();
}

void AckedSender::acknowledge() {
    if (queue_.empty()) return;
    stopTimer();
    queue_.pop_front();
    triesOfCurrent_ = 0;
    if (!queue_.empty()) {
        sendCurrent();
        return;
    }
    // Taken out of the member first, because the callback may call start and store a new one.
    auto done = std::move(onDone_);
    onDone_ = nullptr;
    if (done) done();
}

void AckedSender::cancel() {
    stopTimer();
    queue_.clear();
    onDone_ = nullptr;
}

void AckedSender::sendCurrent() {
    stopTimer();
    const int wait_ms = timeout_ms_ + (extraWait_ ? extraWait_() : 0);
    // Armed before the send, so that an acknowledge arriving during send_ finds a timer to stop.
    timer_ = loop_.singleShot(wait_ms, [this] {
        timer_ = 0;
        onTimeout();
    });
    ++triesOfCurrent_;
    const Bytes frame = queue_.front();  // the send may end up starting something new
    send_(frame);
}

void AckedSender::onTimeout() {
    if (queue_.empty()) return;
    // The count includes the first send: with 3 resends a frame goes out four times, and the
    // fourth silence gives up without running on_done.
    if (triesOfCurrent_ > maxResends_) {
        ++givenUp_;
        cancel();
        return;
    }
    ++resends_;
    sendCurrent();
}

void AckedSender::stopTimer() {
    if (timer_ != 0) loop_.killTimer(timer_);
    timer_ = 0;
}

}  // namespace panelsim
