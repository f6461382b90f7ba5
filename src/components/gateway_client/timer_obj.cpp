/*
 * Wraps one mdlTimer arming at a time in an object; the pending record there holds the object and
 * sets its status back to ready when the timer falls due.
 */
#include "components/gateway_client/timer_obj.h"

#include "components/gateway_client/mdl_timer.h"

namespace Portway {

ITImer::~ITImer() = default;
void ITImer::TimeElapsed(std::int32_t) {}

TimerObj::TimerObj(platform::Loop& loop) : loop_(loop) {}

TimerObj::~TimerObj() {
    if (status_ == TmrWaiting && timerId_ != 0) mdlTimer::StopApiTimer(timerId_);
}

std::int32_t TimerObj::InitTimer(std::int32_t Interval_ms, std::shared_ptr<ITImer> NotificationObj) {
    if (status_ == TmrWaiting) return 0;
    status_ = TmrWaiting;
    // The pending record shares ownership, so this object must already be held by a shared_ptr.
    timerId_ = mdlTimer::StartApiTimer(Interval_ms, shared_from_this(), std::move(NotificationObj));
    return timerId_;
}

void TimerObj::RaiseTimeElapsed(std::int32_t TimerID) {
    auto handler = timeElapsed_;  // survives a handler that replaces itself
    if (handler) handler(TimerID);
}

}  // namespace Portway
