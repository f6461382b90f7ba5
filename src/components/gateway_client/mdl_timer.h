#pragma once
// The timers behind TimerObj and the library-wide list of pending ones. Each
// arming fires at most once, on the loop that armed it; ids are unique
// within the process.

#include <cstdint>
#include <memory>

#include "components/gateway_client/portway_api.h"

namespace Portway {

class TimerObj;
class ITImer;

namespace mdlTimer {

PORTWAY_API std::int32_t StartApiTimer(std::int32_t Interval_ms, const std::shared_ptr<TimerObj>& Timer,
                                       std::shared_ptr<ITImer> NotificationObj);
PORTWAY_API void StopApiTimer(std::int32_t TimerID);
// What runs when a timer falls due.
PORTWAY_API void ApiTimerProc(std::int32_t TimerID);
// The number of pending timers.
PORTWAY_API std::size_t PendingTimerCount();

}  // namespace mdlTimer
}  // namespace Portway
