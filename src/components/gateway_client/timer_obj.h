#pragma once
// A one-shot timer on the loop: armed with an interval, it tells its
// receiver once when the interval has passed (ITImer when one was given,
// else the TimeElapsed handler). A handler may arm it again at once.

#include <cstdint>
#include <functional>
#include <memory>

#include "components/gateway_client/portway_api.h"
#include "components/gateway_client/portway_enums.h"
#include "platform/loop.h"

namespace Portway {

class PORTWAY_API ITImer {
public:
    virtual ~ITImer();
    virtual void TimeElapsed(std::int32_t TimerID);
};

class PORTWAY_API TimerObj : public std::enable_shared_from_this<TimerObj> {
public:
    explicit TimerObj(platform::Loop& loop);
    ~TimerObj();
    TimerObj(const TimerObj&) = delete;
    TimerObj& operator=(const TimerObj&) = delete;

    QorvTimerStatus Status() const { return status_; }
    void Status(QorvTimerStatus value) { status_ = value; }

    // The timer id, or 0 when the timer is armed already.
    std::int32_t InitTimer(std::int32_t Interval_ms, std::shared_ptr<ITImer> NotificationObj = nullptr);

    // The TimeElapsed event.
    void OnTimeElapsed(std::function<void(std::int32_t TimerID)> handler) { timeElapsed_ = std::move(handler); }
    void RaiseTimeElapsed(std::int32_t TimerID);

    platform::Loop& loop() { return loop_; }

private:
    platform::Loop& loop_;
    QorvTimerStatus status_ = tmrReady;
    std::int32_t timerId_ = 0;
    std::function<void(std::int32_t)> timeElapsed_;
};

}  // namespace Portway
